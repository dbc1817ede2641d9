#pragma once
// The floating launcher's menu: selection translation on/off, the subtitle strip, closing the
// launcher, ending the program. A popup: a click anywhere else closes it.
#include <QDialog>

namespace Ui {
class Context_menu_on_floating_window;
}

class Context_menu_on_floating_window : public QDialog {
    Q_OBJECT
public:
    explicit Context_menu_on_floating_window(QWidget* parent = nullptr);
    ~Context_menu_on_floating_window() override;

    // The entry's icon tells whether selection translation is on.
    void set_selection_translation_icon(bool on);
    // Translucent with a compositing manager; opaque and cut to the same shape without one.
    void set_compositing(bool active);

signals:
    // The menu closed, whichever way.
    void closed();
    void toggle_sel_trans_clicked();
    void show_subtitle_clicked();
    // The menu has closed itself; the launcher is to close too.
    void close_floating_win_clicked();
    // 退出: the program is to end.
    void quit_clicked();

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::Context_menu_on_floating_window* ui;
    bool compositing_ = true;
};
