#pragma once
// A desktop driven by the test: mouse events and the selected text are whatever the test says,
// delivered at once on the calling thread.
#include "platform/global_mouse.h"
#include "platform/text_selection.h"

namespace platform {

class Fake_global_mouse : public Global_mouse {
    Q_OBJECT
public:
    using Global_mouse::Global_mouse;

    QString start() override;
    void stop() override { started_ = false; }
    bool is_started() const override { return started_; }

    // A non-empty reason makes start() fail with it, as on a desktop without X11.
    void fail_start_with(const QString& reason) { failure_ = reason; }

    // Events reach the receivers only while started, as with the real desktop.
    void press(QPoint p);
    void move(QPoint p);
    void release(QPoint p);

private:
    bool started_ = false;
    QString failure_;
};

class Fake_text_selection : public Text_selection {
    Q_OBJECT
public:
    using Text_selection::Text_selection;

    bool is_available() const override { return available_; }
    QString text() const override { return text_; }
    bool is_own() const override { return own_; }

    void set_available(bool available) { available_ = available; }
    // The selection is in one of the program's own windows from now on.
    void set_own(bool own) { own_ = own; }
    // A program announces a selection it hands over only later (`text` empty), or changes it
    // without announcing it.
    void announce() { emit changed(); }
    void set_text_quietly(const QString& text) { text_ = text; }
    // Another program selects `text` (an empty text clears the selection).
    void select(const QString& text);

private:
    bool available_ = true;
    bool own_ = false;
    QString text_;
};

}  // namespace platform
