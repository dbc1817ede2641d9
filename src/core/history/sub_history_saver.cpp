/*
 * Saves the history to sub_history.json, either on a single pool thread once a one-shot timer
 * started by a change runs out, or at once on the calling thread. Each save is numbered when its
 * copy is taken, and one shared Writer under a mutex drops any copy numbered at or below the last
 * one written, so the file never goes back to an older copy.
 */
#include "core/history/sub_history_saver.h"

#include <mutex>

struct Sub_history_saver::Writer {
    std::mutex mutex;
    unsigned long long written = 0;  // number of the copy last written

    void write(const Date_to_subtitle_info_queue& copy, unsigned long long number, const QString& data_dir)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Example: when save_now writes copy 3 while background copy 2 still waits for the lock,
        // copy 2 is dropped once it gets it.
        if (number <= written)
            return;
        copy.save_to_jstr_file(data_dir);
        written = number;
    }
};

Sub_history_saver::Sub_history_saver(const Date_to_subtitle_info_queue& history, const QString& data_dir,
                                     QObject* parent)
    : QObject(parent), history_(history), data_dir_(data_dir), writer_(std::make_shared<Writer>())
{
    timer_.setSingleShot(true);
    timer_.setInterval(default_period_ms);
    connect(&timer_, &QTimer::timeout, this, &Sub_history_saver::save_in_background);
    pool_.setMaxThreadCount(1);
}

Sub_history_saver::~Sub_history_saver()
{
    pool_.waitForDone();
}

void Sub_history_saver::changed()
{
    if (!timer_.isActive())
        timer_.start();
}

void Sub_history_saver::save_now()
{
    timer_.stop();
    writer_->write(history_, ++taken_, data_dir_);
}

void Sub_history_saver::save_in_background()
{
    if (data_dir_.isEmpty())
        return;
    // The copy is taken here, on the history's own thread; only the writing moves away.
    auto copy = std::make_shared<const Date_to_subtitle_info_queue>(history_);
    const unsigned long long number = ++taken_;
    // The lambda holds the writer through its shared pointer, so the writer outlives the saver for
    // as long as a queued save needs it.
    pool_.start([writer = writer_, copy, number, data_dir = data_dir_] { writer->write(*copy, number, data_dir); });
}
