#pragma once
// A desktop whose compositing manager the test starts and ends.
#include "platform/compositing.h"

namespace platform {

class Compositing_fake : public Compositing {
public:
    explicit Compositing_fake(bool active = true) : active_(active) {}

    bool is_active() const override { return active_; }

    void set_active(bool active)
    {
        if (active == active_)
            return;
        active_ = active;
        emit changed(active_);
    }

private:
    bool active_;
};

}  // namespace platform
