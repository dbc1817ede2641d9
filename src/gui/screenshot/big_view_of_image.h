#pragma once
// The large viewer of the screenshot page: the translated or the original picture at up to
// nearly the screen's size (or full size when maximised), with a button to switch between them.
#include "core/screenshot/image_show_type.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPixmap;
class QPushButton;
class QScrollArea;

class Big_view_of_image : public QDialog {
    Q_OBJECT
public:
    // The pixmaps belong to the page and are read each time the view is updated.
    Big_view_of_image(const QPixmap& untranslated, const QPixmap& translated, QWidget* parent = nullptr);

    void show(Image_show_type type);
    void update_image_view(Image_show_type type, bool from_state_change);
    void update_toggle_btn_title();
    Image_show_type show_type() const { return show_type_; }

public slots:
    void toggle_btn__clicked();
    // Closes the view, whichever way it is closed.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QPixmap& untranslated_;
    const QPixmap& translated_;
    Image_show_type show_type_ = Image_show_type::translated;
    QSize screen_size_;
    QScrollArea* scroll_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* toggle_btn_ = nullptr;
};
