/*
 * Turns history dates and times into one running clock and finds where sessions begin.
 * Session_splitter::next must see sentences in order, one call each; it carries the previous
 * sentence's date and clock between calls, and start_ keeps the current session's stamp for the
 * sentences after its first.
 */
#include "core/history/history_sessions.h"

#include <QDate>
#include <QString>

int seconds_of_day(const std::string& time)
{
    if (time.size() != 8 || time[2] != ':' || time[5] != ':')
        return -1;
    int parts[3];
    for (int p = 0; p < 3; ++p) {
        const char hi = time[p * 3];
        const char lo = time[p * 3 + 1];
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9')
            return -1;
        parts[p] = (hi - '0') * 10 + (lo - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    // E.g. "13:05:09" gives 13*3600 + 5*60 + 9 = 47109.
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

long long history_clock(const std::string& date, const std::string& time)
{
    const int seconds = seconds_of_day(time);
    if (seconds < 0 || date.size() != 10)
        return -1;
    const QDate day = QDate::fromString(QString::fromStdString(date), "yyyy-MM-dd");
    if (!day.isValid())
        return -1;
    // Julian days make midnight seamless: 23:59:50 then 00:00:10 the next day are 20 seconds
    // apart.
    return day.toJulianDay() * 86400 + seconds;
}

std::string session_stamp(const std::string& date, const std::string& time)
{
    return time.empty() ? date : date + " " + time;
}

std::string stamp_date(const std::string& stamp)
{
    return stamp.size() >= 10 ? stamp.substr(0, 10) : std::string();
}

std::string stamp_time(const std::string& stamp)
{
    // Only the 19-character "date time" form has a time; a bare date gives none.
    return stamp.size() == 19 && stamp[10] == ' ' ? stamp.substr(11) : std::string();
}

Session_splitter::Place Session_splitter::next(const std::string& date, const Subtitle_info& info)
{
    const long long clock = history_clock(date, info.time);
    bool begins = first_;
    if (marked_) {
        begins = begins || !info.session_start.empty();
    } else if (!begins) {
        // E.g. 10:00:00 then 10:05:01 is 301 s, over the 300 s gap, so a session begins.
        if (clock >= 0 && clock_ >= 0)
            begins = clock - clock_ > session_gap_seconds || clock < clock_;
        else  // the pause is unknown: a timed sentence after an untimed one, or a new day, begins one
            begins = clock >= 0 || date != date_;
    }
    if (begins) {
        start_ = marked_ && !info.session_start.empty() ? info.session_start
                                                         : session_stamp(date, clock >= 0 ? info.time : std::string());
    }
    first_ = false;
    date_ = date;
    // Kept even at -1, so after an untimed sentence the next comparison takes the unknown-pause
    // branch.
    clock_ = clock;
    return Place{start_, begins};
}

bool has_session_marks(const Date_to_subtitle_info_queue::Day_map& days)
{
    for (const auto& day : days)
        for (const Subtitle_info& info : day.second)
            if (!info.session_start.empty())
                return true;
    return false;
}
