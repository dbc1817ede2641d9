#pragma once
// The large viewer of the screenshot page: the translated or the original picture as large as
// the screen allows (and never smaller than the page showed it), scaled to the window as it is
// resized or maximised, with a bar below the picture holding the button that switches between
// the two pictures.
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

    // The size of the page's picture area: the view opens at least that large.
    void set_least_size(const QSize& size) { least_size_ = size; }
    void show(Image_show_type type);
    void update_image_view(Image_show_type type, bool from_state_change);
    void update_toggle_btn_title();
    Image_show_type show_type() const { return show_type_; }

    // Small pictures are enlarged at most this many times to fill the screen.
    static constexpr int max_enlargement = 4;

public slots:
    void toggle_btn__clicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QPixmap& shown_pixmap() const;
    // The window's size for the picture: as large as the screen's free area allows.
    QSize opening_size() const;
    void fit_picture();

    const QPixmap& untranslated_;
    const QPixmap& translated_;
    Image_show_type show_type_ = Image_show_type::translated;
    QSize least_size_;
    QScrollArea* scroll_ = nullptr;
    QLabel* picture_ = nullptr;
    QWidget* bar_ = nullptr;
    QPushButton* toggle_btn_ = nullptr;
};
