#pragma once
// Keeps sub_history.json close to the history the hub holds, so that a crash or a power cut
// during a long interpretation loses at most one period of sentences (30 s by default). After a
// sentence arrives, a copy of the history is written within the period on a thread of its own,
// away from the windows. Every save, these and the immediate ones (a task's end, the exit), goes
// through one writer in the order the copies were taken, so an older copy never replaces a newer
// file; each one is the history's atomic save (a new file renamed over the old).
#include "core/history/subtitle_history.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>

class Sub_history_saver : public QObject {
    Q_OBJECT
public:
    static constexpr int default_period_ms = 30000;

    // `history` must outlive this object. An empty `data_dir` saves nothing.
    Sub_history_saver(const Date_to_subtitle_info_queue& history, const QString& data_dir,
                      QObject* parent = nullptr);
    // Waits for a save in progress.
    ~Sub_history_saver() override;

    // Something new is in the history: it reaches the file within the period.
    void changed();
    // Writes the history now, on the calling thread, once a save in progress is done.
    void save_now();

    // How long a new sentence may wait for the file. Tests shorten it.
    void set_period_ms(int ms) { timer_.setInterval(ms); }
    int period_ms() const { return timer_.interval(); }
    // True from a change until a save that includes it has been handed to the writer.
    bool save_pending() const { return timer_.isActive(); }
    // Blocks until the background saves handed over so far are on disk.
    void wait_for_background_saves() { pool_.waitForDone(); }

private:
    struct Writer;
    void save_in_background();

    const Date_to_subtitle_info_queue& history_;
    const QString data_dir_;
    std::shared_ptr<Writer> writer_;
    unsigned long long taken_ = 0;  // copies taken so far; the number orders the saves
    QTimer timer_;
    QThreadPool pool_;  // one thread; destroyed first, so it waits for its save
};
