#pragma once
// The desktop a selection test acts on: the scripted fake, or the X server the tests run on,
// driven with xdotool (mouse) and xclip (another program holding the selection). Each action
// returns once the hook's platform objects have seen it, so the order of mouse events and
// selection changes the hook sees is the order the test gave.
#include "platform/global_mouse.h"
#include "platform/text_selection.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class Selection_desktop {
public:
    virtual ~Selection_desktop() = default;
    // Why this desktop cannot be used here; empty when it can.
    virtual std::string missing() const = 0;
    // The platform objects for one hook; the desktop keeps watching them.
    virtual std::unique_ptr<platform::Global_mouse> take_mouse() = 0;
    virtual std::unique_ptr<platform::Text_selection> take_selection() = 0;
    // From now on installing fails as it does on a desktop without X11.
    virtual void make_unavailable() = 0;

    // Left press at `from`, movement to `to`, `during()` while the button is held, release at
    // `to`. False when the hook's side did not see the events (it is not listening).
    virtual bool drag(QPoint from, QPoint to, const std::function<void()>& during = {}) = 0;
    virtual bool click(QPoint at) = 0;
    // Another program selects `text`.
    virtual bool select(const QString& text) = 0;
    // How long an action waits for its events.
    int event_timeout_ms = 5000;
};

std::unique_ptr<Selection_desktop> make_fake_desktop();
std::unique_ptr<Selection_desktop> make_x11_desktop();
