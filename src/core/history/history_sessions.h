#pragma once
// Where interpretation sessions begin. A session is one run of the interpretation, from its start
// to its stop; its sentences share one timeline (the subtitles' times count from its start). New
// sentences know their session; sentences of files written before sessions were kept are split
// where they fall silent for longer than session_gap_seconds.
#include "core/history/subtitle_history.h"

#include <string>

constexpr long long session_gap_seconds = 5 * 60;

// Seconds since midnight of a "HH:MM:SS" time; -1 for anything else (files are outside input).
int seconds_of_day(const std::string& time);

// Seconds on one running clock for a "%Y-%m-%d" date and a "HH:MM:SS" time, so that gaps across
// midnight count right; -1 when either is malformed.
long long history_clock(const std::string& date, const std::string& time);

// "%Y-%m-%d HH:MM:SS", the form a session's start is kept in.
std::string session_stamp(const std::string& date, const std::string& time);
// The date and the time of a session stamp; empty strings when it is malformed.
std::string stamp_date(const std::string& stamp);
std::string stamp_time(const std::string& stamp);

// Walks sentences in order and tells which session each belongs to. When the sentences carry
// their sessions' starts (`marked`), those and only those begin sessions; otherwise a sentence
// begins one when it is the first, when it came more than session_gap_seconds after the one
// before (or earlier than it), or, where a time is missing on either side, when it has a time or
// its day has changed.
class Session_splitter {
public:
    explicit Session_splitter(bool marked) : marked_(marked) {}

    // The start stamp of the session `info` (of `date`) belongs to, and whether it begins one.
    // A sentence that begins an unmarked session starts it at its own time (its date alone when
    // it has no time).
    struct Place {
        std::string session_start;
        bool begins = false;
    };
    Place next(const std::string& date, const Subtitle_info& info);

private:
    bool marked_;
    bool first_ = true;
    std::string date_;
    long long clock_ = -1;
    std::string start_;
};

// True when any sentence of `days` carries the start of its session.
bool has_session_marks(const Date_to_subtitle_info_queue::Day_map& days);
