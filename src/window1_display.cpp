// The subtitle strip: how subtitles and messages are shown, and its appearance settings.
#include "window1.h"

#include "hub/aggregate_form.h"
#include "ui_subtitle_window.h"

#include <QIcon>
#include <QLayout>
#include <algorithm>

namespace {
// Put in place of empty lines when the font size changes, so the new size is visible at once.
const char* const greeting = "岚音同传为您服务";
// Messages are set smaller than subtitles; the next subtitle restores the chosen size.
constexpr int message_point_size = 15;
}  // namespace

// Sets the same point size on both lines. Each font is copied, changed and set back, because
// QWidget::font returns a copy.
void MainWindow::set_label_point_size(int size)
{
    for (QLabel* label : {ui->subtitle_label, ui->subtitle_label_trans}) {
        QFont font = label->font();
        font.setPointSize(size);
        label->setFont(font);
    }
}

void MainWindow::shrink_to_fit()
{
    // The form's own minimum height (100) is less than the menu and two lines need, so a plain
    // resize to a tiny height would squeeze the lines over each other. The lines' layout says
    // what they need at this width, wrapped text included.
    QLayout* lines = layout();
    lines->activate();
    // With wrapped text the height for this width can exceed the plain minimum; e.g. a minimum of
    // 80 and a height-for-width of 110 give needed = 110.
    int needed = lines->totalMinimumSize().height();
    if (lines->hasHeightForWidth())
        needed = std::max(needed, lines->totalHeightForWidth(width()));
    // Going through a tall height first means the last resize always changes the size, so Qt lays
    // the lines out again even when the height already equals needed.
    resize(width(), 1000);
    resize(width(), needed);
}

void MainWindow::show_subtitle(QList<QString> subtitle_pair)
{
    // An empty list clears both lines, and a single element clears only the translation; elements
    // past the second are ignored.
    if (subtitle_pair.isEmpty())
        ui->subtitle_label->clear();
    else
        ui->subtitle_label->setText(subtitle_pair[0]);
    if (subtitle_pair.size() < 2)
        ui->subtitle_label_trans->clear();
    else
        ui->subtitle_label_trans->setText(subtitle_pair[1]);

    // The size is reapplied only when it differs. For example, after show_msg has dropped the
    // lines to 15 points, the next subtitle brings back the chosen size.
    const int size = hub_->subtitle_font_size();
    if (size != ui->subtitle_label->font().pointSize())
        set_label_point_size(size);
    shrink_to_fit();
    hub_->declare_tc_status();
}

void MainWindow::show_msg(const QString& msg)
{
    // Whether a line is shown is the show type's choice, also while the strip itself is hidden.
    if (ui->subtitle_label->isVisibleTo(this)) {
        ui->subtitle_label->setText(msg);
        ui->subtitle_label_trans->clear();
    } else if (ui->subtitle_label_trans->isVisibleTo(this)) {
        ui->subtitle_label_trans->setText(msg);
        ui->subtitle_label->clear();
    }
    // This only ever shrinks the text: a size already at or below 15 is left as it is.
    if (ui->subtitle_label->font().pointSize() > message_point_size)
        set_label_point_size(message_point_size);
    shrink_to_fit();
}

void MainWindow::change_subtitle_font_size(int)
{
    // The new size is not taken from the argument; show_subtitle reads it from the hub. Empty
    // lines are filled with the greeting, and the translation line gets it only for show type 3.
    QString source = ui->subtitle_label->text();
    if (source.isEmpty())
        source = greeting;
    QString trans = ui->subtitle_label_trans->text();
    if (trans.isEmpty() && hub_->show_type() == 3)
        trans = greeting;
    // When both lines would hold the greeting, the translation is cleared so the greeting appears
    // once.
    if (source == greeting && trans == greeting)
        trans.clear();
    show_subtitle({source, trans});
}

void MainWindow::toggle_subtitle_show_type(int id, bool checked)
{
    // An unchecked toggle does nothing; only the id that became checked is acted on.
    if (!checked)
        return;
    // While the window is shown, lines whose font differs from the chosen subtitle size, such as a
    // message at 15 points, are emptied before the height changes.
    if (isVisible() && hub_->subtitle_font_size() != ui->subtitle_label_trans->font().pointSize()) {
        ui->subtitle_label->clear();
        ui->subtitle_label_trans->clear();
    }

    // Type 1 shows both lines at base_height_, and types 2 and 3 subtract the hidden line's
    // minimum. For example, a base of 150 and a translation minimum of 50 give 100 for type 2.
    int h = base_height_;
    switch (id) {
    case 1:
        ui->subtitle_label->setVisible(true);
        ui->subtitle_label_trans->setVisible(true);
        break;
    case 2:
        ui->subtitle_label->setVisible(true);
        ui->subtitle_label_trans->setVisible(false);
        h = base_height_ - trans_min_height_;
        break;
    case 3:
        ui->subtitle_label->setVisible(false);
        ui->subtitle_label_trans->setVisible(true);
        h = base_height_ - source_min_height_;
        break;
    // Unknown ids change neither the visibility nor the height.
    default:
        return;
    }
    resize(width(), h);
}

void MainWindow::change_background_opacity(int value)
{
    const bool light = hub_->is_light_background();
    const QString v = QString::number(value);

    // The value is the alpha percent of the dialog's layer, which also covers its direct labels
    // and plain child widgets; e.g. 60 on a light background gives rgba(255,255,255,60%).
    setStyleSheet(QString("QDialog, QDialog > QLabel, QDialog > .QWidget, QDialog > .QWidget > QWidget { ") +
                  (light ? "background-color: rgba(255,255,255," : "background-color: rgba(0,0,0,") + v + "%); }");

    // The inner widgets get a fully transparent background so only the dialog's layer shows. Text
    // is black on a light background and white on a dark one.
    const QString transparent_parts =
        QString(light ? "*{ color: rgb(0, 0, 0); background-color: rgba(0,0,0,0%) }"
                      : "*{ color: rgb(255, 255, 255); background-color: rgba(0,0,0,0%) }") +
        " QPushButton{ background-color: transparent; border: none; }";
    for (QWidget* w : {static_cast<QWidget*>(ui->subtitle_label), static_cast<QWidget*>(ui->subtitle_label_trans),
                       ui->menu_widget_, static_cast<QWidget*>(ui->label_3),
                       static_cast<QWidget*>(ui->label_sound_src_)})
        w->setStyleSheet(transparent_parts);

    // The combo boxes keep a faint 20% layer in the background's colour.
    const QString combo = light ? "color: rgb(0, 0, 0); background-color: rgba(255,255,255,20%)"
                                : "color: rgb(255, 255, 255); background-color: rgba(0,0,0,20%)";
    ui->lang_combo_->setStyleSheet(combo);
    ui->sound_src_->setStyleSheet(combo);

    ui->toggle_btn->setStyleSheet(QString("background-color: transparent; border: none;") +
                                  (light ? "color: rgb(0, 0, 0);" : "color: rgb(255, 255, 255);"));
    // This label keeps its green text in either mode; its white layer follows the same opacity as
    // the dialog.
    ui->label->setStyleSheet("color: rgba(0,185,119,100%); background-color: rgba(255,255,255," + v + "%) ");
    ui->minimize_btn->setIcon(QIcon(light ? ":/icon/minimize.svg" : ":/icon/minimize-white.svg"));
    ui->close_btn->setIcon(QIcon(":/icon/version2/misuse.png"));
}

// The argument is ignored. The hub says whether the background is light, and the current opacity
// is reapplied with the matching colours.
void MainWindow::toggle_brightness(bool)
{
    change_background_opacity(hub_->background_opacity());
}
