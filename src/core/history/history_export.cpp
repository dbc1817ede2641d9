#include "core/history/history_export.h"

#include "core/history/history_sessions.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr long long last_cue_seconds = 4;
constexpr long long max_cue_seconds = 8;

std::string one_line(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    bool in_break = false;
    for (const char c : s) {
        if (c == '\n' || c == '\r') {
            if (!in_break)
                out += ' ';
            in_break = true;
            continue;
        }
        in_break = false;
        out += c;
    }
    return out;
}

// The lines a sentence shows for `content`, empty ones left out.
std::vector<std::string> lines_of(const Subtitle_info& info, Export_content content)
{
    std::vector<std::string> lines;
    if (content != Export_content::translation_only && !info.text.empty())
        lines.push_back(one_line(info.text));
    if (content != Export_content::source_only && !info.trans.empty())
        lines.push_back(one_line(info.trans));
    return lines;
}

std::string srt_time(long long seconds)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld,000", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

struct Cue {
    long long start;  // seconds from the session's start
    std::vector<std::string> lines;
};

// A session's cues on the file's timeline from `offset` on; returns where its last cue ends.
long long add_session_of_cues(const std::vector<Cue>& cues, long long offset, History_export& out)
{
    long long end = offset;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const long long start = offset + cues[i].start;
        const bool next_is_later = i + 1 < cues.size() && cues[i + 1].start > cues[i].start;
        // A cue gives way to the next one, but it does not stay on through a pause.
        end = next_is_later ? std::min(offset + cues[i + 1].start, start + max_cue_seconds) : start + last_cue_seconds;
        ++out.sentences;
        out.bytes += std::to_string(out.sentences) + "\n" + srt_time(start) + " --> " + srt_time(end) + "\n";
        for (const std::string& line : cues[i].lines)
            out.bytes += line + "\n";
        out.bytes += "\n";
    }
    return end;
}

bool has_marks_in(const Date_to_subtitle_info_queue::Day_map& days, const std::string& first_date,
                  const std::string& last_date)
{
    for (auto day = days.lower_bound(first_date); day != days.end() && day->first <= last_date; ++day)
        for (const Subtitle_info& info : day->second)
            if (!info.session_start.empty())
                return true;
    return false;
}

// The heading of a session in a transcript: its start time, with the date when it began on an
// earlier day than the one it is listed under.
std::string session_heading(const std::string& start, const std::string& day)
{
    const std::string time = stamp_time(start);
    if (time.empty())
        return std::string();  // sentences of earlier versions without times: nothing to say
    return "同传开始 " + (stamp_date(start) == day ? time : one_line(start));
}

}  // namespace

History_export export_history(const Date_to_subtitle_info_queue::Day_map& days, const std::string& first_date,
                              const std::string& last_date, Export_content content, Export_format format)
{
    History_export out;
    Session_splitter splitter(has_marks_in(days, first_date, last_date));

    // SubRip: one timeline for the file; each session's cues count from the session's start,
    // and a session follows the one before it.
    std::vector<Cue> cues;
    long long session_clock = -1;
    long long offset = 0;
    auto close_session = [&] {
        if (!cues.empty())
            offset = add_session_of_cues(cues, offset, out);
        cues.clear();
    };

    std::string block;                   // plain text of the day being read
    std::optional<std::string> heading;  // a session's start not yet written
    auto close_day = [&](const std::string& date) {
        if (block.empty())
            return;
        if (!out.bytes.empty())
            out.bytes += "\n";
        out.bytes += one_line(date) + "\n" + block;
        block.clear();
    };

    for (auto day = days.lower_bound(first_date); day != days.end() && day->first <= last_date; ++day) {
        const std::string& date = day->first;
        if (date.empty())
            continue;  // never saved; a damaged file's stray key
        for (const Subtitle_info& info : day->second) {
            const Session_splitter::Place place = splitter.next(date, info);
            if (place.begins) {
                close_session();
                session_clock = history_clock(stamp_date(place.session_start), stamp_time(place.session_start));
                heading = place.session_start;
            }
            std::vector<std::string> lines = lines_of(info, content);
            if (lines.empty())
                continue;

            if (format == Export_format::srt) {
                const long long clock = history_clock(date, info.time);
                if (clock < 0 || session_clock < 0) {
                    ++out.without_time;
                    continue;
                }
                cues.push_back(Cue{std::max(0LL, clock - session_clock), std::move(lines)});
                continue;
            }

            if (heading) {
                const std::string line = session_heading(*heading, date);
                // A second session of the day stands apart from the first.
                if (!line.empty())
                    block += (block.empty() ? "" : "\n") + line + "\n";
                heading.reset();
            }
            ++out.sentences;
            const std::string prefix = seconds_of_day(info.time) < 0 ? std::string() : info.time + " ";
            block += prefix + lines[0] + "\n";
            for (std::size_t i = 1; i < lines.size(); ++i)
                block += lines[i] + "\n";
        }
        close_day(date);
    }
    close_session();
    return out;
}
