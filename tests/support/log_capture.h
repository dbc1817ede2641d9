/*
 * Easylogging++ dispatch callback that stores the text of each logged message under a mutex.
 * install() registers it and returns the registered instance, and take() hands back the lines
 * gathered so far and clears them.
 */
#pragma once
// Collects what the program logs, so tests can check the exact lines.
#include <easylogging++.h>
#include <mutex>
#include <string>
#include <vector>

class Log_capture : public el::LogDispatchCallback {
public:
    static Log_capture& install()
    {
        // The function-local static makes the registration happen only on the first call.
        static bool installed = el::Helpers::installLogDispatchCallback<Log_capture>("Log_capture");
        (void)installed;
        return *el::Helpers::logDispatchCallback<Log_capture>("Log_capture");
    }

    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }

protected:
    void handle(const el::LogDispatchData* data) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(data->logMessage()->message());
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};
