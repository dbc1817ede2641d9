#pragma once
// The dated history of finished interpretation sentences shown on the hub's interpretation page.
#include <QByteArray>
#include <QString>

#include <deque>
#include <map>
#include <string>
#include <utility>

// One line of the history. Stored sentences never have is_date_line set; paging inserts the
// date headings with is_date_line true, the date in text and an empty trans.
struct Subtitle_info {
    Subtitle_info() = default;
    Subtitle_info(std::string text_, std::string trans_, bool is_date_line_ = false, std::string time_ = {})
        : text(std::move(text_)), trans(std::move(trans_)), is_date_line(is_date_line_), time(std::move(time_))
    {
    }

    std::string text;   // recognised sentence, UTF-8
    std::string trans;  // its translation, UTF-8
    bool is_date_line = false;
    std::string time;   // local time it was finished, "HH:MM:SS"; empty where not recorded
    // Set on a sentence that begins an interpretation session: the session's start,
    // "%Y-%m-%d HH:MM:SS" (a session starts before its first sentence is finished).
    std::string session_start;

    bool operator==(const Subtitle_info& o) const
    {
        return text == o.text && trans == o.trans && is_date_line == o.is_date_line && time == o.time &&
               session_start == o.session_start;
    }
};

// What the history view pages through: the archive on disk or a history in memory.
class Sub_history_pages {
public:
    static constexpr unsigned long long page_size = 50;

    virtual ~Sub_history_pages() = default;
    // Page 0 is the newest. `out` is in chronological order, each day's block headed by a date
    // line; is_last tells that the page reaches the oldest stored sentence.
    virtual void get_page(unsigned long long page, std::deque<Subtitle_info>& out, bool& is_last) const = 0;
    virtual unsigned long long total() const = 0;
};

// A history in memory, as sub_history.json holds it: what is imported and exported.
class Date_to_subtitle_info_queue : public Sub_history_pages {
public:
    // Keys are local dates as "%Y-%m-%d", so the map's order is chronological.
    using Day_map = std::map<std::string, std::deque<Subtitle_info>>;

    static constexpr unsigned long long max_total = 1000;

    Date_to_subtitle_info_queue() = default;
    // Holds `days` as they are, however many sentences (an export of the archive).
    explicit Date_to_subtitle_info_queue(Day_map days);

    // Appends a finished sentence under today's local date, with the local time.
    void add(const std::string& text, const std::string& trans);
    // Same, under the given date key and time ("HH:MM:SS", or empty for none); the clock-free
    // form of add. A non-empty session_start marks the sentence as its session's first.
    void add_on_date(const std::string& date_key, const std::string& text, const std::string& trans,
                     const std::string& time = std::string(), const std::string& session_start = std::string());

    void get_page(unsigned long long page, std::deque<Subtitle_info>& out, bool& is_last) const override;

    // The sentences whose text or translation contains `needle`, ignoring case, newest first,
    // each day's block headed by a date line. An empty needle finds nothing.
    std::deque<Subtitle_info> find(const QString& needle) const;

    // The file is sub_history.json directly in data_dir; an empty data_dir loads and saves nothing.
    // Failures are written to standard error and otherwise ignored: the history is a convenience.
    void load_from_jstr_file(const QString& data_dir);
    void save_to_jstr_file(const QString& data_dir) const;
    // The file's content. Loading replaces what is in memory; on a fault part way it keeps every
    // sentence before it and throws std::exception.
    void load_from_json(const QByteArray& bytes);
    std::string to_json() const;

    unsigned long long total() const override { return total_; }
    const Day_map& days() const { return days_; }

private:
    Day_map days_;
    unsigned long long total_ = 0;
};

// Today's local date as "%Y-%m-%d".
std::string local_date_key();

// Path of the history file inside data_dir.
QString sub_history_file_path(const QString& data_dir);
