// The page's widgets and their wiring.
#include "gui/screenshot/screenshot_page.h"

#include "core/worker/audio_worker.h"
#include "gui/screenshot/big_view_of_image.h"
#include "core/screenshot/image_rules.h"
#include "gui/screenshot/screenshot_resources.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <initializer_list>

namespace {

const char k_big_button_style[] =
    "QPushButton { font-size: 18px; color: #00B977; border: 1px solid #00B977; border-radius: 17.47px; "
    "background-color: white; }\nQPushButton:disabled { color: #99E3C9; border-color: #99E3C9; }";
const char k_small_button_style[] =
    "QPushButton { font-size: 12px; color: #00B977; border: none; }\nQPushButton:disabled { color: #99E3C9; }";
const char k_combo_style[] =
    "QComboBox { border: 1px solid #00B977; border-radius: 4px; padding: 2px 10px; color: #00B977; }\n"
    "QComboBox::drop-down { border: none; width: 20px; }\n"
    "QComboBox::down-arrow { image: url(\":/icon2/下拉@2x.png\"); width: 10px; height: 10px; }";
// Borderless and transparent, for the expand button that sits over the picture.
const char k_expand_style[] = "* {border:0px none #9b9b9b;background-color:rgba(0,0,0,0%);}";

// Shared setup for the page's buttons. `name` becomes the object name, and the style is read as
// UTF-8.
QPushButton* page_button(const char* name, const QString& text, const QString& icon, const char* style,
                         QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(icon));
    b->setStyleSheet(QString::fromUtf8(style));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* big_button(const char* name, const QString& text, const QString& icon, QWidget* parent)
{
    QPushButton* b = page_button(name, text, icon, k_big_button_style, parent);
    // The top-row buttons never shrink below 150x36.
    b->setMinimumSize(150, 36);
    b->setIconSize(QSize(18, 18));
    return b;
}

}  // namespace

Screenshot_page::Screenshot_page(Audio_worker_thr* worker, QWidget* parent) : QWidget(parent), worker_(worker)
{
    init_screenshot_resources();
    setObjectName(QStringLiteral("screenshot_page"));
    build_widgets();
    // Built after build_widgets and before connect_widgets, and given the two pixmap members.
    big_view_ = new Big_view_of_image(untranslated_pixmap_, translated_pixmap_, this);
    connect_widgets();
    // Nothing to view, save, copy, export or edit before the first result.
    enable_buttons_after_image_capture_or_translate();
}

Screenshot_page::~Screenshot_page() = default;

void Screenshot_page::build_widgets()
{
    edit_icon_ = QIcon(QStringLiteral(":/icon2/编辑原文@2x.png"));
    done_icon_ = QIcon(QStringLiteral("://icon2/完成2x.png"));

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setSpacing(14);
    page_layout->setContentsMargins(24, 24, 24, 18);

    // Top row: where pictures come from, and the direction.
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    btn_screen_capture_ = big_button("btn_screen_capture_", QStringLiteral("   开始截图"),
                                     QStringLiteral(":/icon2/截图@3x.png"), this);
    btn_open_image_ = big_button("btn_open_image_", QStringLiteral("   上传图片"),
                                 QStringLiteral(":/icon2/上传@3x.png"), this);
    combo_image_transtype_ = new QComboBox(this);
    combo_image_transtype_->setObjectName(QStringLiteral("combo_image_transtype_"));
    combo_image_transtype_->setMinimumSize(90, 30);
    combo_image_transtype_->setStyleSheet(QString::fromUtf8(k_combo_style));
    // current_trans_type maps the index, not the label, through image_trans_type, so reordering
    // these items changes the direction that is sent.
    combo_image_transtype_->addItems(
        {QStringLiteral("英中"), QStringLiteral("中英"), QStringLiteral("日中"), QStringLiteral("中日")});
    top->addWidget(btn_screen_capture_);
    top->addWidget(btn_open_image_);
    top->addStretch();
    top->addWidget(combo_image_transtype_);
    page_layout->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setSpacing(20);

    // Left: the picture and its buttons.
    widget_for_image_show_ = new QWidget(this);
    widget_for_image_show_->setObjectName(QStringLiteral("widget_for_image_show_"));
    auto* show_layout = new QVBoxLayout(widget_for_image_show_);
    show_layout->setSpacing(8);
    show_layout->setContentsMargins(0, 0, 0, 0);
    label_shot_image_ = new QLabel(QStringLiteral("还未上传图片"), widget_for_image_show_);
    label_shot_image_->setObjectName(QStringLiteral("label_shot_image_"));
    // An Ignored size policy lets the label shrink below its pixmap's size, so the layout decides
    // its size rather than the picture.
    label_shot_image_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label_shot_image_->setAutoFillBackground(true);
    label_shot_image_->setStyleSheet(
        QStringLiteral("border: 1px solid #DADADA; font-size: 18px; color: #999999;"));
    // Plain text, so error messages shown here are never read as markup.
    label_shot_image_->setTextFormat(Qt::PlainText);
    label_shot_image_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_shot_image_->setWordWrap(true);
    label_shot_image_->setBackgroundRole(QPalette::Base);
    // Stretch 1 gives the picture all the height left over by its button row.
    show_layout->addWidget(label_shot_image_, 1);
    auto* picture_buttons = new QHBoxLayout;
    btn_image_show_type_ = page_button("btn_image_show_type_", QStringLiteral("  查看原图"),
                                       QStringLiteral(":/icon2/隐藏看看@2x.png"), k_small_button_style, this);
    btn_save_image_ = page_button("btn_save_image_", QStringLiteral("  保存图片"), QStringLiteral(":/icon2/保存@2x.png"),
                                  k_small_button_style, this);
    picture_buttons->addWidget(btn_image_show_type_);
    picture_buttons->addStretch();
    picture_buttons->addWidget(btn_save_image_);
    show_layout->addLayout(picture_buttons);
    // With the text column's stretch of 2 below, the picture takes three fifths of the body's
    // width: about 600 of 1000 pixels after spacing.
    body->addWidget(widget_for_image_show_, 3);

    // Right: the bilingual text and its buttons.
    auto* text_layout = new QVBoxLayout;
    text_layout->setSpacing(8);
    img_text_editor_ = new QTextEdit(this);
    img_text_editor_->setObjectName(QStringLiteral("img_text_editor_"));
    img_text_editor_->setReadOnly(true);
    // Pasted text arrives plain, so the editor keeps only characters.
    img_text_editor_->setAcceptRichText(false);
    img_text_editor_->setPlaceholderText(QStringLiteral("双语对照"));
    text_layout->addWidget(img_text_editor_, 1);
    auto* text_buttons = new QHBoxLayout;
    btn_edit_image_text_ = page_button("btn_edit_image_text_", QStringLiteral("  编辑原文"),
                                       QStringLiteral(":/icon2/编辑原文@2x.png"), k_small_button_style, this);
    btn_copy_image_text_ = page_button("btn_copy_image_text_", QStringLiteral("  复制全文"),
                                       QStringLiteral(":/icon2/复制-添加句子到生词本@3x.png"), k_small_button_style, this);
    btn_export_image_text_ = page_button("btn_export_image_text_", QStringLiteral("  导出文档"),
                                         QStringLiteral(":/icon2/导出@3x.png"), k_small_button_style, this);
    text_buttons->addWidget(btn_edit_image_text_);
    text_buttons->addStretch();
    text_buttons->addWidget(btn_copy_image_text_);
    text_buttons->addWidget(btn_export_image_text_);
    text_layout->addLayout(text_buttons);
    body->addLayout(text_layout, 2);
    page_layout->addLayout(body, 1);

    // Over the picture's top-right corner, while a result is shown.
    btn_show_big_image_ = new QPushButton(widget_for_image_show_);
    btn_show_big_image_->setObjectName(QStringLiteral("btn_show_big_image_"));
    btn_show_big_image_->setFixedSize(28, 28);
    btn_show_big_image_->setIcon(QIcon(QStringLiteral("://icon2/expand-green1.svg")));
    btn_show_big_image_->setIconSize(QSize(27, 27));
    btn_show_big_image_->setStyleSheet(QString::fromUtf8(k_expand_style));
    btn_show_big_image_->setCursor(Qt::PointingHandCursor);
    btn_show_big_image_->hide();
    btn_show_big_image_->setEnabled(false);

    // Starts with an empty editor and the "双语对照" placeholder.
    show_editor_view(QString(), QStringLiteral("双语对照"));
}

void Screenshot_page::connect_widgets()
{
    // The button only emits the signal; the hub runs the capture and calls back
    // prepare_for_capture and the capture_* methods.
    connect(btn_screen_capture_, &QPushButton::clicked, this, &Screenshot_page::screen_capture_requested);
    connect(btn_open_image_, &QPushButton::clicked, this, &Screenshot_page::btn_open_image_clicked);
    connect(btn_image_show_type_, &QPushButton::clicked, this, &Screenshot_page::btn_image_show_type_clicked);
    connect(btn_save_image_, &QPushButton::clicked, this, &Screenshot_page::save_image);
    connect(btn_copy_image_text_, &QPushButton::clicked, this, &Screenshot_page::copy_image_text_to_clipboard);
    connect(btn_export_image_text_, &QPushButton::clicked, this, &Screenshot_page::export_image_text);
    connect(btn_edit_image_text_, &QPushButton::clicked, this, &Screenshot_page::toggle_image_text_edit);
    connect(btn_show_big_image_, &QPushButton::clicked, this, &Screenshot_page::btn_show_big_image_clicked);
    // QOverload picks the int overload of currentIndexChanged.
    connect(combo_image_transtype_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Screenshot_page::combo_image_transtype_currentIndexChanged);
    // Routes the picture label's events through this page's eventFilter.
    label_shot_image_->installEventFilter(this);

    // Queued connections deliver the worker's replies through this page's event loop, so the slots
    // touch widgets on the page's thread whichever thread emitted them.
    connect(worker_, &Audio_worker_thr::when_image_trans_return, this, &Screenshot_page::when_image_trans_return,
            Qt::QueuedConnection);
    connect(worker_, &Audio_worker_thr::when_translate_text_for_image_return, this,
            &Screenshot_page::when_translate_text_for_image_return, Qt::QueuedConnection);
    connect(worker_, &Audio_worker_thr::need_to_login, this, &Screenshot_page::text_translation_needs_login,
            Qt::QueuedConnection);
}

void Screenshot_page::disable_buttons_before_image_capture_or_translate()
{
    // Locks all eight controls, the direction combo included. The expand button and the large
    // viewer are left as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_screen_capture_, btn_open_image_, btn_image_show_type_,
                                                       btn_save_image_, btn_edit_image_text_, btn_copy_image_text_,
                                                       btn_export_image_text_, combo_image_transtype_})
        w->setEnabled(false);
}

void Screenshot_page::enable_buttons_after_image_capture_or_translate()
{
    // The top row comes back unconditionally.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_screen_capture_, btn_open_image_, combo_image_transtype_})
        w->setEnabled(true);
    // The picture's buttons act on a result; before one (or after an error) they wait.
    for (QWidget* w : {btn_image_show_type_, btn_save_image_})
        w->setEnabled(image_state_ == result_shown);
    // The text buttons come back only when neither translation is in flight.
    if (!image_trans_in_flight_ && !text_trans_in_flight_)
        enable_buttons_after_image_text_translate();
}

void Screenshot_page::disable_buttons_before_image_text_translate()
{
    // Only the three text buttons are locked, so the picture and the top row stay usable during a
    // text re-translation.
    for (QWidget* w : {btn_edit_image_text_, btn_copy_image_text_, btn_export_image_text_})
        w->setEnabled(false);
}

void Screenshot_page::enable_buttons_after_image_text_translate()
{
    // While an image translation runs, the text buttons stay locked even after a text reply.
    if (image_trans_in_flight_)
        return;
    for (QWidget* w : {btn_edit_image_text_, btn_copy_image_text_, btn_export_image_text_})
        w->setEnabled(image_state_ == result_shown);
}

std::string Screenshot_page::current_trans_type() const
{
    return image_trans_type(combo_image_transtype_->currentIndex());
}
