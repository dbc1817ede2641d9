#pragma once
// The full-screen capture overlay: it shows a dimmed grab of the screen with a hint, lets the
// user drag a region, move it and resize it by its handles, and ends with the translate (confirm)
// or a cancel button, or Escape. The hub owns one and reuses it for every capture.
#include "core/screenshot/selection_geometry.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// Paints `text` in white, centred horizontally, a little above the middle of `pixmap`.
void paint_text(QPixmap& pixmap, const QString& text);

class ScreenShot : public QWidget {
    Q_OBJECT
public:
    explicit ScreenShot(QWidget* parent = nullptr);

    // Clears the last capture's selection and state before the next one.
    void reset();
    // Grabs the screen the overlay is on (else the primary one) and shows the overlay over it.
    // Without any screen the overlay closes and reports a cancel.
    void takeSnap();
    // The same with a grab made elsewhere (`grab` keeps its device-pixel ratio); `screen` is
    // the geometry of the screen it shows.
    void take_snap_from(const QImage& grab, const QRect& screen);

    // The selected part of the grab, in logical pixels whatever the screen's scale.
    QImage get_selected_image() const;
    bool is_confirmed() const { return confirmed_; }
    const screenshot::Selection_geometry& geometry_state() const { return geometry_; }

signals:
    // After the overlay's own handling of its buttons (and Escape): confirmed_ is already set.
    void capture_canceled();
    void capture_confirmed();

public slots:
    void on_clickCancelBtn();
    void onclickConfirmBtn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool setBackground(const QImage& grab, const QRect& screen);
    void show_over_screen();
    void showSelectedSizeLabel();
    // Places and shows the buttons for the current gesture.
    void update_controls();
    void closeAll();

    QImage grab_;
    QPixmap dimmed_;
    QRect screen_geometry_;
    screenshot::Selection_geometry geometry_;
    bool confirmed_ = false;

    QPushButton* cancel_btn_ = nullptr;
    QPushButton* confirm_btn_ = nullptr;
    QPushButton* big_cancel_btn_ = nullptr;
    QLabel* size_label_ = nullptr;
};
