#pragma once
// The popup of selection translation: the selected text, its translation (or a small dictionary
// view), a read-aloud button, a way to the full text page and the feature's on/off switch.
#include <QDialog>

class QRect;

namespace Ui {
class Selection_translate_window;
}

class Selection_translate_window : public QDialog {
    Q_OBJECT
public:
    explicit Selection_translate_window(QWidget* parent = nullptr);
    ~Selection_translate_window() override;

    // A translation of `selection` has been asked for: the text and a waiting note.
    void show_translating(const QString& selection);
    // The result as rich text; `can_read` shows the read-aloud button.
    void show_result(const QString& html, bool can_read);
    void show_failure(const QString& error);
    // While a reading plays the button shows so and cannot be pressed again.
    void set_read_button_active(bool active);
    void set_switch_checked(bool on);
    bool is_switch_checked() const;
    // Opens at `at`, shifted to stay inside `available`.
    void move_inside(QPoint at, const QRect& available);

signals:
    // Emitted whenever the popup is hidden: a reading for it has no listener any more.
    void stop_dict_reading();
    void read_clicked();
    void show_text_trans_page_clicked();
    // The switch, as Qt::CheckState.
    void switch_state_changed(int state);
    void link_activated(const QString& link);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Ui::Selection_translate_window* ui;
};
