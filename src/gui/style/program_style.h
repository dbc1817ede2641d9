#pragma once
// Rules every window of the program shares, set once on the application: the lists of the
// selectors (whatever colour the selector's own text has on its translucent or green style) and
// tooltips (which otherwise take their colours from the translucent window under the pointer)
// read dark on light on every desktop.
#include <QString>

QString program_style_sheet();

// The selectors' lists alone. A window whose own style sheet colours every descendant ("*")
// repeats it in its selectors' sheets: a widget's ancestors' sheets take precedence over the
// application's.
QString selector_list_style();

class QComboBox;
// The list of `combo` reads dark on light whatever the selector's own colours: the rules are
// the list's own style sheet, which no ancestor's rule outweighs.
void make_list_readable(QComboBox* combo);
