// The subtitle strip: how subtitles and messages are shown, and its appearance settings.
#include "gui/strip/window1.h"

#include "gui/style/program_style.h"
#include "ui_subtitle_window.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QIcon>
#include <QSpacerItem>
#include <QStringList>
#include <algorithm>

namespace {
const char* const greeting = "岚音同传为您服务";
// A line of each script the strip shows: with fallback fonts, Chinese and Latin text can lie
// on lines of different heights, and the reserved room must hold the taller.
const char* const probe_line = "岚音Ag";

// The room a subtitle line needs around its text, as QLabel reckons it for plain text that is
// aligned left and centred vertically.
QSize label_extra(const QLabel* label)
{
    const QMargins cm = label->contentsMargins();
    const int margins = 2 * label->margin();
    return QSize(margins + std::max(label->indent(), 0) + cm.left() + cm.right(), margins + cm.top() + cm.bottom());
}

// Height of `label` holding `lines` lines of text when it is `width` wide.
int label_height_for_lines(const QLabel* label, int width, int lines)
{
    const QSize extra = label_extra(label);
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << probe_line;
    const QRect bounds(0, 0, std::max(width - extra.width(), 1), 100000);
    return QFontMetrics(label->font()).boundingRect(bounds, Qt::TextWordWrap, text.join('\n')).height() +
           extra.height();
}
}  // namespace

void MainWindow::set_label_point_size(int size)
{
    for (QLabel* label : {ui->subtitle_label, ui->subtitle_label_trans}) {
        QFont font = label->font();
        font.setPointSize(size);
        label->setFont(font);
    }
}

void MainWindow::init_lines_layout()
{
    // Room above, between and below the lines; arrange_lines() sizes it. The menu keeps its
    // own height, each line gets exactly what its text needs, and the rest goes to the gaps in
    // equal parts.
    auto* box = static_cast<QBoxLayout*>(layout());
    ui->menu_widget_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top_gap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    middle_gap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    bottom_gap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    box->insertSpacerItem(box->indexOf(ui->subtitle_label), top_gap_);
    box->insertSpacerItem(box->indexOf(ui->subtitle_label_trans), middle_gap_);
    box->addSpacerItem(bottom_gap_);
    for (QSpacerItem* gap : {top_gap_, middle_gap_, bottom_gap_})
        box->setStretch(box->indexOf(gap), 1);
    for (QLabel* label : {ui->subtitle_label, ui->subtitle_label_trans}) {
        label->setMinimumHeight(0);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Each line is exactly as high as its text, so the vertical alignment only decides
        // whether the label's indent is also put above the text (it is, for top alignment), which
        // would make the gaps uneven.
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void MainWindow::arrange_lines()
{
    // The strip's height follows the font size and the show type only: it reserves three lines
    // for both languages (one of them may wrap to a second line) and two for one language. Only
    // text longer than that makes it grow.
    ensurePolished();
    const int w = width();
    const int min_gap = label_height_for_lines(ui->subtitle_label, w, 1) / 4;

    int content = 0;
    int filled = 0;
    int shown = 0;
    for (QLabel* label : {ui->subtitle_label, ui->subtitle_label_trans}) {
        if (!label->isVisibleTo(this))
            continue;
        ++shown;
        // A label's height for a width never falls below its minimum: the fixed height of the
        // previous text is undone first.
        label->setMinimumHeight(0);
        label->setMaximumHeight(QWIDGETSIZE_MAX);
        const int h = label->text().isEmpty() ? 0 : label->heightForWidth(w);
        label->setFixedHeight(h);
        content += h;
        if (h > 0)
            ++filled;
    }
    // One line of text is centred; two get the same gap above, between and below them.
    const bool two = filled == 2;
    middle_gap_->changeSize(0, two ? min_gap : 0, QSizePolicy::Minimum,
                            two ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    for (QSpacerItem* gap : {top_gap_, bottom_gap_})
        gap->changeSize(0, min_gap, QSizePolicy::Minimum, QSizePolicy::Expanding);

    const int reserved =
        shown == 2 ? label_height_for_lines(ui->subtitle_label, w, 2) +
                         label_height_for_lines(ui->subtitle_label_trans, w, 1) + 3 * min_gap
                   : label_height_for_lines(ui->subtitle_label, w, 2) + 2 * min_gap;
    const int lines_area = std::max(reserved, content + (two ? 3 : 2) * min_gap);
    layout()->invalidate();
    // A strip on the screen grows and shrinks upwards: docked above the bottom edge, a larger
    // font must not push its lower line off the screen.
    const int bottom = geometry().bottom();
    resize(w, ui->menu_widget_->sizeHint().height() + lines_area);
    if (isVisible() && height() != bottom - y() + 1)
        move(x(), std::max(screen_rect_.top(), bottom - height() + 1));
    // Laid out now rather than at the next turn of the event loop: with an unchanged height no
    // resize would trigger it.
    layout()->activate();
}

void MainWindow::show_subtitle(QList<QString> subtitle_pair)
{
    if (subtitle_pair.isEmpty())
        ui->subtitle_label->clear();
    else
        ui->subtitle_label->setText(subtitle_pair[0]);
    if (subtitle_pair.size() < 2)
        ui->subtitle_label_trans->clear();
    else
        ui->subtitle_label_trans->setText(subtitle_pair[1]);

    const int size = settings_.sub_font_size();
    if (size != ui->subtitle_label->font().pointSize())
        set_label_point_size(size);
    arrange_lines();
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
    arrange_lines();
}

void MainWindow::change_subtitle_font_size()
{
    QString source = ui->subtitle_label->text();
    if (source.isEmpty())
        source = greeting;
    QString trans = ui->subtitle_label_trans->text();
    if (trans.isEmpty() && settings_.show_type_id() == 3)
        trans = greeting;
    if (source == greeting && trans == greeting)
        trans.clear();
    show_subtitle({source, trans});
}

void MainWindow::apply_show_type(int id)
{
    if (isVisible() && settings_.sub_font_size() != ui->subtitle_label_trans->font().pointSize()) {
        ui->subtitle_label->clear();
        ui->subtitle_label_trans->clear();
    }

    if (id < 1 || id > 3)
        return;
    ui->subtitle_label->setVisible(id != 3);
    ui->subtitle_label_trans->setVisible(id != 2);
    arrange_lines();
}

void MainWindow::set_compositing(bool active)
{
    compositing_ = active;
    change_background_opacity();
}

void MainWindow::change_background_opacity()
{
    const bool light = settings_.light_background();
    const QString v = QString::number(compositing_ ? settings_.background_opacity() : 100);

    setStyleSheet(QString("QDialog, QDialog > QLabel, QDialog > .QWidget, QDialog > .QWidget > QWidget { ") +
                  (light ? "background-color: rgba(255,255,255," : "background-color: rgba(0,0,0,") + v + "%); }");

    const QString transparent_parts =
        QString(light ? "*{ color: rgb(0, 0, 0); background-color: rgba(0,0,0,0%) }"
                      : "*{ color: rgb(255, 255, 255); background-color: rgba(0,0,0,0%) }") +
        " QPushButton{ background-color: transparent; border: none; }" +
        " QPushButton:focus{ border: 1px solid rgb(0, 185, 119); border-radius: 3px; }";
    for (QWidget* w : {static_cast<QWidget*>(ui->subtitle_label), static_cast<QWidget*>(ui->subtitle_label_trans),
                       ui->menu_widget_, static_cast<QWidget*>(ui->label_3),
                       static_cast<QWidget*>(ui->label_sound_src_)})
        w->setStyleSheet(transparent_parts);

    // While a task runs the selectors are disabled: faded text and arrow on a grey ground, so they
    // do not look as if they could still be changed. The arrow is ours in both states: the
    // style's own stays dark when its selector is disabled.
    const QString combo =
        light ? "QComboBox { color: rgb(0, 0, 0); background-color: rgba(255,255,255,20%) } "
                "QComboBox:disabled { color: rgba(0,0,0,35%); background-color: rgba(128,128,128,35%) } "
                "QComboBox::drop-down { border: none; width: 18px } "
                "QComboBox::down-arrow { image: url(:/icon/combo-arrow.png) } "
                "QComboBox::down-arrow:disabled { image: url(:/icon/combo-arrow-disabled.png) } "
                "QComboBox:focus { border: 1px solid rgb(0, 185, 119) }"
              : "QComboBox { color: rgb(255, 255, 255); background-color: rgba(0,0,0,20%) } "
                "QComboBox:disabled { color: rgba(255,255,255,35%); background-color: rgba(128,128,128,35%) } "
                "QComboBox::drop-down { border: none; width: 18px } "
                "QComboBox::down-arrow { image: url(:/icon/combo-arrow-white.png) } "
                "QComboBox::down-arrow:disabled { image: url(:/icon/combo-arrow-disabled-white.png) } "
                "QComboBox:focus { border: 1px solid rgb(0, 185, 119) }";
    ui->lang_combo_->setStyleSheet(combo + " " + selector_list_style());
    ui->sound_src_->setStyleSheet(combo + " " + selector_list_style());
    make_list_readable(ui->lang_combo_);
    make_list_readable(ui->sound_src_);

    ui->toggle_btn->setStyleSheet(QString("QPushButton { background-color: transparent; border: none; ") +
                                  (light ? "color: rgb(0, 0, 0); }" : "color: rgb(255, 255, 255); }") +
                                  " QPushButton:focus { border: 1px solid rgb(0, 185, 119); border-radius: 3px; }");
    ui->label->setStyleSheet("color: rgba(0,185,119,100%); background-color: rgba(255,255,255," + v + "%) ");
    ui->minimize_btn->setIcon(QIcon(light ? ":/icon/minimize.svg" : ":/icon/minimize-white.svg"));
    ui->close_btn->setIcon(QIcon(":/icon/version2/misuse.png"));
}

