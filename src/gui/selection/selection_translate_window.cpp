/*
 * Fills the selection-translation popup from its form and forwards its buttons, switch and links
 * as signals. The caller shows the selection with show_translating, then show_result or
 * show_failure, and places the popup with move_inside. Every hide emits stop_dict_reading.
 */
#include "gui/selection/selection_translate_window.h"

#include "core/selection/selection_placement.h"
#include "gui/selection/selection_resources.h"
#include "ui_selection_translate_window.h"

namespace {

// %1 takes the selection after HTML escaping.
const char* const origin_text_html =
    "<html>\t<head>\t\t<meta charset=\"UTF-8\">\t</head>\t<body>\t\t<span style=\"font-size: 12pt; "
    "color:#01BA78; \" >\t\t\t%1\t\t</span>\t</body></html>";

}  // namespace

Selection_translate_window::Selection_translate_window(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), ui(new Ui::Selection_translate_window)
{
    init_selection_resources();
    ui->setupUi(this);
    // The read button stays hidden until a result allows reading.
    ui->btn_read_->hide();
    connect(ui->btn_read_, &QPushButton::clicked, this, &Selection_translate_window::read_clicked);
    connect(ui->btn_show_text_trans_page_, &QPushButton::clicked, this,
            &Selection_translate_window::show_text_trans_page_clicked);
    connect(ui->toggle_sel_trans_, &QCheckBox::stateChanged, this, &Selection_translate_window::switch_state_changed);
    connect(ui->translation_, &QLabel::linkActivated, this, &Selection_translate_window::link_activated);
}

Selection_translate_window::~Selection_translate_window()
{
    delete ui;
}

void Selection_translate_window::show_translating(const QString& selection)
{
    // Escaping makes markup in the selection show as plain text.
    ui->label_origin_text_->setText(QString(origin_text_html).arg(selection.toHtmlEscaped()));
    ui->translation_->setText("正在翻译, 请稍等.");
    ui->btn_read_->hide();
}

void Selection_translate_window::show_result(const QString& html, bool can_read)
{
    ui->translation_->setText(html);
    ui->btn_read_->setVisible(can_read);
    // The popup is resized to fit the result; show_failure keeps its current size.
    adjustSize();
    repaint();
}

void Selection_translate_window::show_failure(const QString& error)
{
    ui->translation_->setText("翻译出错: " + error);
    ui->btn_read_->hide();
    repaint();
}

void Selection_translate_window::set_read_button_active(bool active)
{
    ui->btn_read_->setIcon(QIcon(active ? "://icon2/pron-active.png" : "://icon2/pron.png"));
    // The button is disabled while a reading plays.
    ui->btn_read_->setEnabled(!active);
}

void Selection_translate_window::set_switch_checked(bool on)
{
    ui->toggle_sel_trans_->setChecked(on);
}

bool Selection_translate_window::is_switch_checked() const
{
    return ui->toggle_sel_trans_->isChecked();
}

void Selection_translate_window::move_inside(QPoint at, const QRect& available)
{
    // The popup is resized first so that the placement uses the size its content needs.
    adjustSize();
    move(popup_position(at, frameGeometry().size(), available));
}

void Selection_translate_window::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    emit stop_dict_reading();
}
