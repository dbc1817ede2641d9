#pragma once
// The subtitle history kept on disk, in an SQLite database (sub_history.sqlite in the per-user
// data folder, owner-only) with a full-text index of every sentence. What it costs follows the
// work at hand, not the size of the archive: a new sentence is one row written at once, a page is
// one indexed query, finding asks the index, and nothing of the archive is held in memory.
//
// A sentence is on disk as soon as add() returns, so a crash of the program loses nothing; the
// operating system is asked to put it on the medium (against a power cut) within a second, once
// for whatever arrived in that second.
//
// An existing sub_history.json (the history of earlier versions) is taken over when the store is
// first opened, on a thread of its own and in steps, each committed with how far it got (an exit
// part way goes on at the next start); the file stays until the take-over is complete and is then
// removed. The same format is what export and import use (Date_to_subtitle_info_queue).
#include "core/history/subtitle_history.h"

#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class Sub_history_store : public Sub_history_pages {
public:
    static constexpr std::size_t default_find_limit = 200;

    // A history in memory only, until open().
    Sub_history_store();
    ~Sub_history_store() override;
    Sub_history_store(const Sub_history_store&) = delete;
    Sub_history_store& operator=(const Sub_history_store&) = delete;

    // Opens (or creates) the database in `data_dir` and takes over a sub_history.json found
    // there. An empty `data_dir`, or a folder that cannot be used, keeps the history in memory;
    // failures are written to standard error (the history is a convenience, never a reason not
    // to start). Call once, before anything is added.
    void open(const QString& data_dir);
    // True when the history is kept in a file.
    bool is_on_disk() const { return on_disk_; }
    // The take-over of an old history file is under way; `on_taken_over` is called (on this
    // object's thread) when it has ended, so that the view shows the older sentences.
    bool is_taking_over() const;
    void set_on_taken_over(std::function<void()> on_taken_over) { on_taken_over_ = std::move(on_taken_over); }
    void wait_for_take_over();

    // An interpretation session starts now (a task started); the sentences that follow are its.
    // Without one, a sentence that comes more than session_gap_seconds after the one before
    // begins a session of its own.
    void begin_session();
    void begin_session_at(const std::string& date, const std::string& time);

    // Appends a finished sentence under today's local date and the local time.
    void add(const std::string& text, const std::string& trans);
    // Same at the given date ("%Y-%m-%d") and time ("HH:MM:SS").
    void add_at(const std::string& date, const std::string& time, const std::string& text,
                const std::string& trans);

    void get_page(unsigned long long page, std::deque<Subtitle_info>& out, bool& is_last) const override;
    unsigned long long total() const override;

    // The newest `limit` sentences whose text or translation contains `needle` (ignoring the case
    // of Latin letters), newest first, each day's block headed by a date line. `more` tells that
    // older ones were left out. An empty needle finds nothing.
    std::deque<Subtitle_info> find(const QString& needle, std::size_t limit = default_find_limit,
                                   bool* more = nullptr) const;

    // The sentences of the days from `first_date` to `last_date` (both included), in order; the
    // first sentence of every session among them carries the session's start.
    Date_to_subtitle_info_queue::Day_map days(const std::string& first_date, const std::string& last_date) const;
    // The same as a history in memory (to be written as sub_history.json).
    Date_to_subtitle_info_queue range(const std::string& first_date, const std::string& last_date) const;

    // Adds the sentences of `history` that are not in the store yet (same day, time, text and
    // translation), with their sessions. Returns how many were added.
    std::size_t import(const Date_to_subtitle_info_queue& history);

    // Puts what has been added on the storage medium now (a task's end, the exit).
    void sync();

    // The database's file in `data_dir`.
    static QString file_path(const QString& data_dir);

private:
    struct Insert_plan {
        bool skip_known = false;             // leave out sentences the store holds
        std::size_t skip_first = 0;          // sentences of the file done by an earlier start
        std::size_t chunk = 0;               // commit every `chunk` sentences; 0: one transaction
        const std::atomic<bool>* stop = nullptr;
        const char* progress_key = nullptr;  // meta key for how far it got
        std::size_t* added = nullptr;
    };
    struct Take_over {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
    };

    bool connect_to(const QString& path);
    bool create_schema();
    void take_over_json(const QString& data_dir);
    static void take_over_file(const QString& db_path, const QString& json_path, const std::atomic<bool>& stop);
    static void take_over_into(QSqlDatabase& db, const QString& json_path, const std::atomic<bool>& stop);
    static bool insert_history(QSqlDatabase& db, const Date_to_subtitle_info_queue& history, const Insert_plan& plan);
    void insert_sentence(const std::string& date, const std::string& time, const std::string& text,
                         const std::string& trans, long long session);
    std::deque<Subtitle_info> rows_to_found(const std::string& where, const QVariantList& values,
                                            std::size_t limit, bool* more) const;
    void sync_soon();

    QString connection_;
    QSqlDatabase db_;
    bool on_disk_ = false;
    bool has_word_index_ = false;
    mutable std::optional<unsigned long long> total_;  // counted when first asked
    long long session_ = 0;     // the session new sentences belong to; 0 before the first
    bool session_begun_ = false;  // a task began the current session (no splitting at gaps)
    long long last_clock_ = -1;   // history_clock of the newest sentence
    QTimer sync_timer_;
    std::function<void()> on_taken_over_;
    std::unique_ptr<Take_over> take_over_;
};
