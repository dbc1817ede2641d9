// The hub's side of selection translation (the feature itself runs without the hub): the text
// page's switch, and the text page opened from the popup with the selection.
#include "gui/hub/aggregate_form.h"

#include "gui/hub/text_trans_page.h"
#include "ui_aggregate_form.h"

#include <QSignalBlocker>

void Aggregate_form::init_for_selection()
{
    connect(ui->toggle_sel_trans_, &QCheckBox::toggled, this, &Aggregate_form::selection_switch_flipped);
}

void Aggregate_form::show_selection_switch(bool on)
{
    const QSignalBlocker blocker(ui->toggle_sel_trans_);
    ui->toggle_sel_trans_->setChecked(on);
}

void Aggregate_form::show_selection_unavailable(const QString& message)
{
    ui->label_display_trans_->setText(message);
}

void Aggregate_form::open_text_page_with(const QString& selection)
{
    btn_page_text_trans_clicked();
    // The selection goes along: the page shows it and its translation.
    if (!selection.isEmpty()) {
        ui->input_text_to_trans_->setText(selection);
        text_trans_page_->trans_input_text();
    }
    show();
    activateWindow();
    raise();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}
