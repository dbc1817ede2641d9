#include "core/history/history_export.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int last_cue_seconds = 4;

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

std::string srt_time(int seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d,000", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

struct Cue {
    int start;
    std::vector<std::string> lines;
};

void add_day_of_cues(const std::vector<Cue>& cues, History_export& out)
{
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const int start = cues[i].start;
        const bool next_is_later = i + 1 < cues.size() && cues[i + 1].start > start;
        const int end = next_is_later ? cues[i + 1].start : start + last_cue_seconds;
        ++out.sentences;
        out.bytes += std::to_string(out.sentences) + "\n" + srt_time(start) + " --> " + srt_time(end) + "\n";
        for (const std::string& line : cues[i].lines)
            out.bytes += line + "\n";
        out.bytes += "\n";
    }
}

// Seconds since midnight of a "HH:MM:SS" time; -1 for anything else (the file is outside input).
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
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}  // namespace

History_export export_history(const Date_to_subtitle_info_queue::Day_map& days, const std::string& first_date,
                              const std::string& last_date, Export_content content, Export_format format)
{
    History_export out;
    for (auto day = days.lower_bound(first_date); day != days.end() && day->first <= last_date; ++day) {
        if (day->first.empty())
            continue;  // never saved; a damaged file's stray key
        if (format == Export_format::srt) {
            std::vector<Cue> cues;
            for (const Subtitle_info& info : day->second) {
                std::vector<std::string> lines = lines_of(info, content);
                if (lines.empty())
                    continue;
                const int start = seconds_of_day(info.time);
                if (start < 0)
                    ++out.without_time;
                else
                    cues.push_back(Cue{start, std::move(lines)});
            }
            add_day_of_cues(cues, out);
            continue;
        }

        std::string block;
        for (const Subtitle_info& info : day->second) {
            const std::vector<std::string> lines = lines_of(info, content);
            if (lines.empty())
                continue;
            ++out.sentences;
            const std::string prefix = seconds_of_day(info.time) < 0 ? std::string() : info.time + " ";
            block += prefix + lines[0] + "\n";
            for (std::size_t i = 1; i < lines.size(); ++i)
                block += lines[i] + "\n";
        }
        if (block.empty())
            continue;
        if (!out.bytes.empty())
            out.bytes += "\n";
        out.bytes += one_line(day->first) + "\n" + block;
    }
    return out;
}
