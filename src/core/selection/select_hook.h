#pragma once
// Notices text the user selects in any program: a drag with the left button (press, movement,
// release) followed by a change of the desktop's text selection. The selection is read, never
// copied through the clipboard, so what the user copied stays where it is.
//
// One request at a time: after a drag the hook waits up to `selection_wait_ms` for the selection
// to change (a change during the drag counts too, as most programs set the selection while the
// text is being dragged over); releases meanwhile are only reported through `mouse_up`. A click
// without movement never starts a request.
//
// Without a global mouse (a Wayland desktop shows no program the pointer over other programs'
// windows) the selection itself is the trigger: once it has stopped changing for
// `selection_settle_ms` it is read, waiting up to `selection_wait_ms` after the change for a
// program that announces its selection before it can hand it over. The text is reported at the
// place the application object names, as the release point is unknown; the same text again
// within `repeat_quiet_ms` is not reported twice (programs announce their selection again when
// they get the focus back).
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace platform {
class Global_mouse;
class Text_selection;
}  // namespace platform

class Select_hook : public QObject {
    Q_OBJECT
public:
    static constexpr int selection_wait_ms = 1000;
    static constexpr int selection_settle_ms = 300;
    static constexpr int repeat_quiet_ms = 5000;
    // Shown to the user when the desktop cannot offer selection translation.
    static const QString unavailable_text;

    // `mouse` may be null: the selection alone then starts a report.
    Select_hook(std::unique_ptr<platform::Global_mouse> mouse,
                std::unique_ptr<platform::Text_selection> selection, QObject* parent = nullptr,
                int wait_ms = selection_wait_ms);
    ~Select_hook() override;

    // Starts noticing selections. On a desktop that cannot offer them (no X11 session, no
    // selection) nothing is installed, `unavailable` is emitted and false returned.
    bool install();
    void uninstall();
    bool is_installed() const { return installed_; }
    // Whether a drag of the mouse (rather than the selection alone) starts a report.
    bool follows_the_mouse() const { return mouse_ != nullptr; }
    // Where a report goes when the pointer's place is unknown (no global mouse).
    void set_place_without_pointer(std::function<QPoint()> place) { place_without_pointer_ = std::move(place); }
    // The text selected now, whether or not the hook is installed.
    QString current_selection() const;

signals:
    // `point` is where the left button went up.
    void selected_text_available(QString selection, QPoint point);
    // Every release of the left button while installed.
    void mouse_up(QPoint point);
    // `message` is the user's text; the reason behind it has been logged.
    void unavailable(QString message);

private slots:
    void left_button_pressed(QPoint point);
    void mouse_moved();
    void left_button_released(QPoint point);
    void selection_changed();
    void request_selection();
    void get_selection();
    void give_up_waiting();
    void read_settled_selection();

private:
    void finish_request();
    void selection_changed_without_mouse();

    std::unique_ptr<platform::Global_mouse> mouse_;
    std::unique_ptr<platform::Text_selection> selection_;
    bool moved_ = false;
    bool installed_ = false;
    QPoint press_point_;
    QPoint release_point_;
    bool busy_ = false;               // a request waits for the selection
    bool changed_since_press_ = false;
    QTimer* wait_timer_ = nullptr;     // single-shot, bounds the wait for the selection

    // Without a global mouse.
    std::function<QPoint()> place_without_pointer_;
    QTimer* settle_timer_ = nullptr;   // single-shot: the selection has stopped changing
    QElapsedTimer since_change_;       // since the last change of the selection
    QString last_reported_;
    QElapsedTimer since_report_;
};
