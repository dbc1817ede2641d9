#pragma once
// The hub's own tests drive its widgets by name; everyone else goes through its operations.
#include "gui/hub/aggregate_form.h"
#include "ui_aggregate_form.h"

class Hub_test_access {
public:
    static Ui::Aggregate_form* ui(Aggregate_form* hub) { return hub->ui; }
    static QButtonGroup* lang_group(Aggregate_form* hub) { return hub->lang_group_; }
    static QButtonGroup* show_type_group(Aggregate_form* hub) { return hub->show_type_group_; }
    static const QIcon& logged_in_icon(Aggregate_form* hub) { return hub->logged_in_icon_; }
    static const QIcon& logged_out_icon(Aggregate_form* hub) { return hub->logged_out_icon_; }
};
