// The interpretation page: its controls and the subtitle history shown page by page.
#include "gui/hub/aggregate_form.h"

#include "core/files/dialog_folders.h"
#include "core/history/history_import.h"
#include "core/history/sub_history_html.h"
#include "core/worker/audio_worker.h"
#include "gui/hub/history_export_dialog.h"
#include "ui_aggregate_form.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Picks one of three wordings from the counts. Nothing read plus an error gives only the error;
// all read sentences new gives one count; otherwise both counts show. For example, read 10 and
// added 7 reports 10 read, 7 of them new.
QString import_message(const History_import& result, const QString& path)
{
    if (result.read == 0 && !result.error.empty())
        return QString("无法读取“%1”：%2").arg(path, QString::fromStdString(result.error));
    QString text = result.added == result.read
                       ? QString("已导入 %1 句。").arg(result.added)
                       : QString("读到 %1 句，其中 %2 句是新的，已导入；其余已在记录中。").arg(result.read).arg(result.added);
    // An error after some sentences were read does not hide the counts; it adds a note that the
    // rest of the file was not imported.
    if (!result.error.empty())
        text += "\n文件在读到一半时出错，其后的内容没有导入。";
    return text;
}

// The row of buttons holding `widget`, however deep in `layout`.
QBoxLayout* row_holding(QLayout* layout, QWidget* widget)
{
    // Items that are widgets or spacers have no layout, so their branch of the depth-first search
    // ends here.
    if (!layout)
        return nullptr;
    // indexOf sees only this layout's direct items. If the holder is not a box layout, the cast
    // yields null and the search stops with no row.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* row = row_holding(layout->itemAt(i)->layout(), widget))
            return row;
    return nullptr;
}

}  // namespace

void Aggregate_form::init_for_sub_history()
{
    ui->label_sub_history_->setTextFormat(Qt::RichText);
    ui->label_sub_history_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The view is filled when the interpretation page first shows it.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, [this](int index) {
        // history_in_view() stays false until history() has made the pager. The first visit to the
        // interpretation page therefore opens the store and fills the view.
        if (index == page_tongchuan && !history_in_view())
            show_latest_subtitles();
    });

    connect(ui->btn_sub_pre_page_, &QPushButton::clicked, this, &Aggregate_form::pre_sub_page);
    connect(ui->btn_sub_next_page_, &QPushButton::clicked, this, &Aggregate_form::next_sub_page);
    connect(ui->edit_sub_history_find_, &QLineEdit::textChanged, this, &Aggregate_form::find_in_sub_history);
    connect(ui->btn_sub_export_, &QPushButton::clicked, this, &Aggregate_form::export_sub_history);
    // Import sits beside export, in the export button's own look.
    auto* btn_import = new QPushButton("导入", ui->btn_sub_export_->parentWidget());
    btn_import->setObjectName("btn_sub_import_");
    btn_import->setMinimumSize(ui->btn_sub_export_->minimumSize());
    btn_import->setCursor(Qt::PointingHandCursor);
    btn_import->setStyleSheet(ui->btn_sub_export_->styleSheet());
    btn_import->setToolTip("从同传记录文件 (.json) 导入");
    if (QBoxLayout* row = row_holding(ui->btn_sub_export_->parentWidget()->layout(), ui->btn_sub_export_))
        row->insertWidget(row->indexOf(ui->btn_sub_export_) + 1, btn_import);
    connect(btn_import, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, "导入同传记录", dialog_folder(File_kind::document), "同传记录 (*.json)");
        if (path.isEmpty())
            return;
        remember_dialog_folder(path);
        // history() opens the store if it is not open yet, so importing also makes the history
        // view follow from then on.
        const History_import result = import_history_file(history(), path);
        QMessageBox::information(this, "导入同传记录", import_message(result, path));
        render_sub_history();
    });
    connect(sub_bar(), &QScrollBar::rangeChanged, this, &Aggregate_form::subtitle_scroll_range_changed);
    connect(sub_bar(), &QScrollBar::valueChanged, this, &Aggregate_form::subtitle_scroll_value_changed);

    connect(ui->toggle_subtitle_frame_, &QCheckBox::stateChanged, this, &Aggregate_form::toggle_subtitle_frame);
}

void Aggregate_form::show_task_running(bool running)
{
    // Set first: render_sub_history hands task_running_ to the pager, so the calls below read the
    // new state.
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

Sub_history_store& Aggregate_form::history()
{
    // Opens the store once. The pager is made at the same moment, which is what history_in_view()
    // tests. The taken-over callback is registered only on this first call.
    if (!sub_history_) {
        sub_history_ = &open_history_();
        sub_pager_ = std::make_unique<Sub_history_pager>(*sub_history_);
        // The first start after an update takes the old history file over in the background; its
        // sentences show once they are in.
        sub_history_->set_on_taken_over([this] { render_sub_history(); });
    }
    return *sub_history_;
}

void Aggregate_form::render_sub_history()
{
    // Until the page shows it, the view is left empty (it is filled then).
    if (!history_in_view() && !(constructed_ && ui->stackedWidget->currentIndex() == page_tongchuan))
        return;
    history();
    // A non-empty filter replaces the pages with up to default_find_limit matches. Paging buttons
    // are disabled because the results have no pages.
    if (!sub_history_filter_.isEmpty()) {
        // Pages and "识别中…" belong to the paged view.
        bool more = false;
        const std::deque<Subtitle_info> found =
            sub_history_->find(sub_history_filter_, Sub_history_store::default_find_limit, &more);
        QString html = found.empty()
                           ? QString("<p style=\"color: #999999;\">没有找到</p>")
                           : QString::fromStdString(sub_history_html(found, false, sub_history_filter_));
        if (more)
            html += QString("<p style=\"color: #999999;\">只显示最新的 %1 句，请输入更多文字缩小范围。</p>")
                        .arg(Sub_history_store::default_find_limit);
        ui->label_sub_history_->setText(html);
        ui->btn_sub_pre_page_->setEnabled(false);
        ui->btn_sub_next_page_->setEnabled(false);
        return;
    }
    // Paged view: the pager's render and enable flags decide the label and both buttons.
    ui->label_sub_history_->setText(QString::fromStdString(sub_pager_->render(task_running_)));
    ui->btn_sub_pre_page_->setEnabled(sub_pager_->pre_enabled());
    ui->btn_sub_next_page_->setEnabled(sub_pager_->next_enabled());
}

void Aggregate_form::find_in_sub_history(const QString& text)
{
    sub_history_filter_ = text;
    history();
    // Clearing the filter returns the paged view to its newest page rather than the page seen
    // before finding.
    if (sub_history_filter_.isEmpty())
        sub_pager_->show_latest();
    render_sub_history();
    // Newest first while finding; the paged view follows its newest line at the bottom.
    QScrollBar* bar = sub_bar();
    // Found sentences list newest first, so the bar goes to the top; the paged view keeps its
    // newest line at the bottom.
    bar->setValue(sub_history_filter_.isEmpty() ? bar->maximum() : 0);
}

void Aggregate_form::export_sub_history()
{
    // Reuses an open dialog. With WA_DeleteOnClose, closing destroys it, and the next export
    // builds a fresh one over the store.
    auto* dialog = findChild<History_export_dialog*>();
    if (!dialog) {
        dialog = new History_export_dialog(history(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
}

void Aggregate_form::sentence_added()
{
    // Before the view has been on screen there is nothing to update; the page fills itself when
    // first shown.
    if (!history_in_view())
        return;
    if (!sub_history_filter_.isEmpty()) {
        render_sub_history();
        return;
    }
    QScrollBar* bar = sub_bar();
    // The pager judges from the scroll position whether the new sentence changes what is shown;
    // when it does not, nothing is redrawn.
    if (!sub_pager_->sentence_added(bar->value(), bar->minimum(), bar->maximum()))
        return;
    render_sub_history();
    // Only after the redraw has the bar its new maximum; the pager says whether the view should
    // stay on the newest line.
    if (sub_pager_->pins_to_bottom(bar->value(), bar->maximum()))
        bar->setValue(bar->maximum());
}

void Aggregate_form::pre_sub_page()
{
    // Without a pager or an earlier page, the button is switched off instead.
    if (sub_pager_ && sub_pager_->pre_page())
        render_sub_history();
    else
        ui->btn_sub_pre_page_->setEnabled(false);
}

void Aggregate_form::next_sub_page()
{
    if (sub_pager_ && sub_pager_->next_page())
        render_sub_history();
    else
        ui->btn_sub_next_page_->setEnabled(false);
}

void Aggregate_form::show_latest_subtitles()
{
    if (!history_in_view() && !(constructed_ && ui->stackedWidget->currentIndex() == page_tongchuan))
        return;
    history();
    sub_pager_->show_latest();
    render_sub_history();
}

bool Aggregate_form::should_auto_scroll_subtitle_bar() const
{
    const QScrollBar* bar = sub_bar();
    // The leading :: calls the free function of the same name, not this member.
    return ::should_auto_scroll_subtitle_bar(bar->value(), bar->minimum(), bar->maximum());
}

void Aggregate_form::subtitle_scroll_range_changed(int, int max)
{
    // A new range usually follows added text; while paging, the pager decides whether the bar
    // should stay pinned to the end.
    if (sub_history_filter_.isEmpty() && sub_pager_ && sub_pager_->range_changed())
        sub_bar()->setValue(max);
}

void Aggregate_form::subtitle_scroll_value_changed(int value)
{
    QScrollBar* bar = sub_bar();
    if (sub_history_filter_.isEmpty() && sub_pager_ && sub_pager_->value_changed(value, bar->maximum()))
        bar->setValue(bar->maximum());
}
