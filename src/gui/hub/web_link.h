#pragma once
// Links in the program's texts (help page, membership page, update notice) go to the desktop's
// browser only when they are web addresses: a text that came from a server must not be able to
// open local files or run other URL handlers.
#include <QString>

class QLabel;
class QUrl;

bool is_web_link(const QUrl& url);

// Opens `link` with the desktop's URL handler when it is an http or https address; returns
// whether it did.
bool open_web_link(const QString& link);

// Makes `label`'s links go through open_web_link instead of opening by themselves.
void route_links_through_web_check(QLabel* label);
