/*
 * Two ways to stage the desktop that a selection test acts on. Each one hands out the platform
 * objects a hook takes and keeps only QPointer handles to them, which go null once the hook
 * deletes those objects. The fake drives the scripted mouse and selection directly, so every event
 * has happened by the time the call returns. The X11 one drives the real server with xdotool and
 * makes a new xclip process own PRIMARY for each selection, then waits up to event_timeout_ms for
 * the matching signal from the taken objects. Environment changes and the xclip processes last
 * until the desktop is destroyed.
 */
#include "selection_desktop.h"

#include "platform/fake/selection_fake.h"
#include "wait_for.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <list>

namespace {

class Fake_desktop : public Selection_desktop {
public:
    std::string missing() const override { return {}; }
    std::unique_ptr<platform::Global_mouse> take_mouse() override
    {
        auto m = std::make_unique<platform::Fake_global_mouse>();
        mouse_ = m.get();
        // The failure is applied when the mouse is made, because the contract test calls
        // make_unavailable before the hook takes its mouse; make_unavailable also covers a mouse
        // taken earlier.
        if (!failure_.isEmpty())
            m->fail_start_with(failure_);
        return m;
    }
    std::unique_ptr<platform::Text_selection> take_selection() override
    {
        auto s = std::make_unique<platform::Fake_text_selection>();
        selection_ = s.get();
        return s;
    }
    void make_unavailable() override
    {
        failure_ = "not an X11 session";
        if (mouse_)
            mouse_->fail_start_with(failure_);
    }
    bool drag(QPoint from, QPoint to, const std::function<void()>& during) override
    {
        // Without a started mouse nothing is sent and false comes back, which is how a drag looks
        // to a hook that is not listening.
        if (!mouse_ || !mouse_->is_started())
            return false;
        mouse_->press(from);
        // Passing through the midpoint, (410, 320) for a drag from (300, 300) to (520, 340), gives
        // the drag movement between the press and the release.
        mouse_->move((from + to) / 2);
        mouse_->move(to);
        if (during)
            during();
        mouse_->release(to);
        return true;
    }
    bool click(QPoint at) override
    {
        if (!mouse_ || !mouse_->is_started())
            return false;
        mouse_->press(at);
        mouse_->release(at);
        return true;
    }
    bool select(const QString& text) override
    {
        // Uses the selection from the last take_selection, so that call must come first.
        selection_->select(text);
        return true;
    }

private:
    QPointer<platform::Fake_global_mouse> mouse_;
    QPointer<platform::Fake_text_selection> selection_;
    QString failure_;
};

class X11_desktop : public Selection_desktop {
public:
    ~X11_desktop() override
    {
        // Each xclip keeps serving PRIMARY until it ends, so every holder is killed before the
        // next test's hook starts.
        for (QProcess& p : holders_) {
            p.kill();
            p.waitForFinished(2000);
        }
        // The selection's owner went away; let that news arrive before the next test's hook.
        if (!holders_.empty())
            wait_for([] { return false; }, 200);
        // Unset only when this desktop set it, so a WAYLAND_DISPLAY from outside is left alone.
        if (wayland_set_)
            qunsetenv("WAYLAND_DISPLAY");
    }
    std::string missing() const override
    {
        // Needs Qt on the xcb platform and both tools on the PATH; the first gap found is returned
        // as the reason to skip.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return "no X server (run through scripts/with-test-env.sh)";
        for (const char* tool : {"xdotool", "xclip"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return std::string(tool) + " is not installed";
        }
        return {};
    }
    std::unique_ptr<platform::Global_mouse> take_mouse() override
    {
        auto m = platform::desktop_global_mouse();
        mouse_ = m.get();
        return m;
    }
    std::unique_ptr<platform::Text_selection> take_selection() override
    {
        auto s = platform::desktop_text_selection();
        selection_ = s.get();
        return s;
    }
    void make_unavailable() override
    {
        // Setting WAYLAND_DISPLAY is how this desktop makes installing fail; the destructor takes
        // it away again.
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        wayland_set_ = true;
    }
    bool drag(QPoint from, QPoint to, const std::function<void()>& during) override
    {
        // Positioning before the press waits for no signal.
        xdotool({"mousemove", num(from.x()), num(from.y())});
        // Every step runs even when one went unseen, so the button never stays down.
        bool seen = act(&platform::Global_mouse::left_button_pressed, {"mousedown", "1"});
        // A movement right after a button event always arrives on its own.
        seen = act(&platform::Global_mouse::mouse_moved, {"mousemove", num(to.x()), num(to.y())}) && seen;
        if (during)
            during();
        return act(&platform::Global_mouse::left_button_released, {"mouseup", "1"}) && seen;
    }
    bool click(QPoint at) override
    {
        xdotool({"mousemove", num(at.x()), num(at.y())});
        // xdotool's click presses and releases in one run; waiting for the release covers both.
        return act(&platform::Global_mouse::left_button_released, {"click", "1"});
    }
    bool select(const QString& text) override
    {
        // xclip keeps serving the selection until another program takes it over.
        QSignalSpy changed(selection_.data(), &platform::Text_selection::changed);
        // The spy above exists before xclip starts, so a quick change is not missed; the list
        // keeps each QProcess at one address while more are added.
        holders_.emplace_back();
        QProcess& holder = holders_.back();
        holder.start("xclip", {"-selection", "primary", "-quiet"});
        if (!holder.waitForStarted(5000))
            return false;
        holder.write(text.toUtf8());
        // Closing the write channel ends xclip's input, so it holds the full text.
        holder.closeWriteChannel();
        return wait_for([&] { return !changed.isEmpty(); }, event_timeout_ms);
    }

private:
    static QString num(int v) { return QString::number(v); }
    static void xdotool(const QStringList& args) { QProcess::execute("xdotool", args); }
    // Runs xdotool and waits until the mouse object has emitted `signal`.
    bool act(void (platform::Global_mouse::*signal)(QPoint), const QStringList& args)
    {
        if (!mouse_)
            return false;
        // The spy exists before xdotool runs, so a signal emitted during the run is counted.
        QSignalSpy seen(mouse_.data(), signal);
        xdotool(args);
        return wait_for([&] { return !seen.isEmpty(); }, event_timeout_ms);
    }

    QPointer<platform::Global_mouse> mouse_;
    QPointer<platform::Text_selection> selection_;
    std::list<QProcess> holders_;
    bool wayland_set_ = false;
};

}  // namespace

std::unique_ptr<Selection_desktop> make_fake_desktop()
{
    return std::make_unique<Fake_desktop>();
}

std::unique_ptr<Selection_desktop> make_x11_desktop()
{
    return std::make_unique<X11_desktop>();
}
