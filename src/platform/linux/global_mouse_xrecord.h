#pragma once
// Global mouse events from the X server's RECORD extension. The recording runs on a thread of
// its own over two connections of its own (the extension needs one to control the recording and
// one that receives it); each event is posted to this object's thread.
#include "platform/global_mouse.h"

#include <thread>

namespace platform {

class Xrecord_global_mouse : public Global_mouse {
    Q_OBJECT
public:
    using Global_mouse::Global_mouse;
    ~Xrecord_global_mouse() override;

    QString start() override;
    void stop() override;
    bool is_started() const override { return thread_.joinable(); }

    // Called on the recording thread for each event the server reports.
    void on_device_event(int type, int button, QPoint root_point);

private:
    void record();
    void close_connections();

    void* control_ = nullptr;  // Display*
    void* data_ = nullptr;     // Display*, used by the recording thread only while it runs
    unsigned long context_ = 0;
    int wake_[2] = {-1, -1};  // a byte written to wake_[1] ends the recording thread
    std::thread thread_;
    bool last_was_motion_ = false;  // recording thread only
};

}  // namespace platform
