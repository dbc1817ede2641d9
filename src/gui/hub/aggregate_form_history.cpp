// The interpretation page: its controls and the subtitle history shown page by page.
#include "gui/hub/aggregate_form.h"

#include "core/worker/audio_worker.h"
#include "gui/hub/history_export_dialog.h"
#include "core/history/sub_history_html.h"
#include "ui_aggregate_form.h"

#include <QIcon>
#include <QScrollBar>
#include <QTimer>

void Aggregate_form::init_for_sub_history()
{
    ui->label_sub_history_->setTextFormat(Qt::RichText);
    ui->label_sub_history_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(worker_, &Audio_worker_thr::show_sub_in_history, this, &Aggregate_form::show_sub_in_history,
            Qt::QueuedConnection);
    connect(ui->btn_sub_pre_page_, &QPushButton::clicked, this, &Aggregate_form::pre_sub_page);
    connect(ui->btn_sub_next_page_, &QPushButton::clicked, this, &Aggregate_form::next_sub_page);
    connect(ui->edit_sub_history_find_, &QLineEdit::textChanged, this, &Aggregate_form::find_in_sub_history);
    connect(ui->btn_sub_export_, &QPushButton::clicked, this, &Aggregate_form::export_sub_history);
    connect(sub_bar(), &QScrollBar::rangeChanged, this, &Aggregate_form::subtitle_scroll_range_changed);
    connect(sub_bar(), &QScrollBar::valueChanged, this, &Aggregate_form::subtitle_scroll_value_changed);
    // What a finished task added survives a crash of the program afterwards.
    connect(worker_, &Audio_worker_thr::task_stopped, this, &Aggregate_form::save_sub_history);

    tc_watch_timer_ = new QTimer(this);
    tc_watch_timer_->setSingleShot(true);
    tc_watch_timer_->setInterval(150000);
    connect(tc_watch_timer_, &QTimer::timeout, this, &Aggregate_form::stop_tc);

    connect(ui->toggle_subtitle_frame_, &QCheckBox::stateChanged, this, &Aggregate_form::toggle_subtitle_frame);
}

void Aggregate_form::show_task_running(bool running)
{
    task_running_ = running;
    const QIcon icon(running ? ":/icon/version3/stop.png" : ":/icon/version3/start.png");
    ui->btn_toggle_tc_->setIcon(icon);
    ui->btn_toggle_tc_->setToolTip(running ? "停止" : "开始语音翻译");
    ui->btn_toggle_tc_->setText(running ? "停止同传" : "开始同传");
    ui->lang_combo_->setEnabled(!running);
    ui->sound_src_->setEnabled(!running);
    if (running)
        show_latest_subtitles();
    else
        render_sub_history();
}

QScrollBar* Aggregate_form::sub_bar() const
{
    return ui->subtitle_scroll_area_->verticalScrollBar();
}

void Aggregate_form::render_sub_history()
{
    if (!sub_history_filter_.isEmpty()) {
        // Pages and "识别中…" belong to the paged view.
        const std::deque<Subtitle_info> found = sub_history_.find(sub_history_filter_);
        ui->label_sub_history_->setText(found.empty() ? QString("<p style=\"color: #999999;\">没有找到</p>")
                                                      : QString::fromStdString(sub_history_html(found, false)));
        ui->btn_sub_pre_page_->setEnabled(false);
        ui->btn_sub_next_page_->setEnabled(false);
        return;
    }
    ui->label_sub_history_->setText(QString::fromStdString(sub_pager_.render(task_running_)));
    ui->btn_sub_pre_page_->setEnabled(sub_pager_.pre_enabled());
    ui->btn_sub_next_page_->setEnabled(sub_pager_.next_enabled());
}

void Aggregate_form::find_in_sub_history(const QString& text)
{
    sub_history_filter_ = text;
    if (sub_history_filter_.isEmpty())
        sub_pager_.show_latest();
    render_sub_history();
    // Newest first while finding; the paged view follows its newest line at the bottom.
    QScrollBar* bar = sub_bar();
    bar->setValue(sub_history_filter_.isEmpty() ? bar->maximum() : 0);
}

void Aggregate_form::export_sub_history()
{
    auto* dialog = findChild<History_export_dialog*>();
    if (!dialog) {
        dialog = new History_export_dialog(sub_history_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

void Aggregate_form::show_sub_in_history(const QString& text, const QString& trans)
{
    sub_history_.add(text.toStdString(), trans.toStdString());
    sub_saver_.changed();
    if (!sub_history_filter_.isEmpty()) {
        render_sub_history();
        return;
    }
    QScrollBar* bar = sub_bar();
    if (!sub_pager_.sentence_added(bar->value(), bar->minimum(), bar->maximum()))
        return;
    render_sub_history();
    if (sub_pager_.pins_to_bottom(bar->value(), bar->maximum()))
        bar->setValue(bar->maximum());
}

void Aggregate_form::pre_sub_page()
{
    if (sub_pager_.pre_page())
        render_sub_history();
    else
        ui->btn_sub_pre_page_->setEnabled(false);
}

void Aggregate_form::next_sub_page()
{
    if (sub_pager_.next_page())
        render_sub_history();
    else
        ui->btn_sub_next_page_->setEnabled(false);
}

void Aggregate_form::show_latest_subtitles()
{
    sub_pager_.show_latest();
    render_sub_history();
}

bool Aggregate_form::should_auto_scroll_subtitle_bar() const
{
    const QScrollBar* bar = sub_bar();
    return ::should_auto_scroll_subtitle_bar(bar->value(), bar->minimum(), bar->maximum());
}

void Aggregate_form::subtitle_scroll_range_changed(int, int max)
{
    if (sub_history_filter_.isEmpty() && sub_pager_.range_changed())
        sub_bar()->setValue(max);
}

void Aggregate_form::subtitle_scroll_value_changed(int value)
{
    QScrollBar* bar = sub_bar();
    if (sub_history_filter_.isEmpty() && sub_pager_.value_changed(value, bar->maximum()))
        bar->setValue(bar->maximum());
}

void Aggregate_form::save_sub_history()
{
    sub_saver_.save_now();
}
