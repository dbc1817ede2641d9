/*
 * Writes timed start-up log lines, including one line when a window first reaches the screen. A
 * widget that already has a native window gets a First_expose filter on it. Otherwise a First_show
 * filter waits for the first show, hands the now-existing handle to First_expose, and removes
 * itself. Each filter is parented to what it watches and deletes itself when done.
 */
#include "app/startup_steps.h"

#include "platform/process_age.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <easylogging++.h>
#include <iomanip>

void log_startup_step(const char* step)
{
    LOG(INFO) << "start-up " << std::fixed << std::setprecision(1) << process_age_ms() << " ms: " << step;
}

namespace {

class First_expose : public QObject {
public:
    First_expose(QWindow* window, const char* step) : QObject(window), step_(step) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An expose with isExposed false means the window left the screen, so only a real exposure
        // counts. done_ prevents a second line before deleteLater takes effect.
        if (!done_ && event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            done_ = true;
            log_startup_step(step_);
            deleteLater();
        }
        return false;
    }

private:
    const char* step_;
    bool done_ = false;
};

// A widget without a native window yet gets one when it is first shown.
class First_show : public QObject {
public:
    First_show(QWidget* widget, const char* step) : QObject(widget), step_(step) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // A widget that still has no native window after showing loses the watch, and no line
            // is logged.
            if (QWindow* handle = static_cast<QWidget*>(watched)->windowHandle())
                new First_expose(handle, step_);
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    const char* step_;
};

}  // namespace

void log_when_first_exposed(QWidget* window, const char* step)
{
    if (QWindow* handle = window->windowHandle())
        new First_expose(handle, step);
    else
        new First_show(window, step);
}
