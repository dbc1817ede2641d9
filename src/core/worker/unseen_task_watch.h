#pragma once
// The interpretation watch. A running interpretation keeps consuming the user's minutes, so when
// neither the strip nor the hub's interpretation page is on screen for a while, it is stopped.
// It belongs to the program, not to a window: the strip can be closed while the hub has never
// been built, and the watch must start then too. The windows are asked through the probes.
#include <QObject>
#include <QTimer>
#include <functional>

class Unseen_task_watch : public QObject {
    Q_OBJECT
public:
    struct Probes {
        std::function<bool()> task_running;
        std::function<bool()> strip_visible;
        // The hub is on screen (and, for the second, showing its interpretation page).
        std::function<bool()> hub_visible_on_interpretation_page;
        // Stops the task with the given message for the strip.
        std::function<void(const char*)> stop_task;
    };

    // What is happening when detect() is called.
    enum Kind { anything_else = 0, hub_closing = 1, strip_closing = 2 };

    static constexpr int default_interval_ms = 150000;

    explicit Unseen_task_watch(Probes probes, QObject* parent = nullptr);

    // Starts the watch when a task runs and nobody can see it (the window being closed counts
    // as gone).
    void detect(int kind);
    // Someone sees the interpretation: the watch stops.
    void declare();
    void set_interval(int ms) { timer_.setInterval(ms); }
    bool is_running() const { return timer_.isActive(); }

private:
    void expired();

    Probes probes_;
    QTimer timer_;
};
