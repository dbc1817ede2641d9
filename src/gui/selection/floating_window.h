#pragma once
// The floating launcher: a small always-on-top strip docked at the right edge of the screen,
// with the logo (brings up the hub), screenshot translation and a menu. It can be dragged.
#include <QDialog>
#include <QPoint>
#include <QRect>

class Context_menu_on_floating_window;

namespace Ui {
class Floating_window;
}

class Floating_window : public QDialog {
    Q_OBJECT
public:
    explicit Floating_window(QWidget* parent = nullptr);
    ~Floating_window() override;

    // The available area of the subtitle strip's screen; the menu stays inside it.
    void set_screen_rect(const QRect& rect) { screen_rect_ = rect; }
    const QRect& screen_rect() const { return screen_rect_; }
    Context_menu_on_floating_window* context_menu() const { return context_menu_; }
    // The menu's selection-translation entry shows whether the feature is on.
    void set_selection_translation_icon(bool on);
    void close_context_menu();
    // Translucent with a compositing manager; opaque and cut to the same shape without one. The
    // menu follows.
    void set_compositing(bool active);

signals:
    void btn_xy_clicked();
    void btn_screen_capture_clicked();

public slots:
    void show_context_menu();
    void context_menu_closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply_look();

    Ui::Floating_window* ui;
    QRect screen_rect_;
    QPoint drag_offset_;
    Context_menu_on_floating_window* context_menu_;
    bool compositing_ = true;
};
