/*
 * Keeps the history in memory as a map from a local date key to that day's sentences, capped at
 * max_total by dropping the oldest sentence, and reads it back as pages or search results. The
 * code treats the map's first day as the oldest and its last as the newest. get_page and find both
 * walk the days newest first and put a date line ahead of each day's sentences they return.
 */
#include "core/history/subtitle_history.h"

#include <ctime>

namespace {

std::string format_local(const std::tm& local, const char* format)
{
    // 16 bytes hold "%Y-%m-%d" (10 characters) or "%H:%M:%S" (8) with the terminator.
    char buf[16];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

std::tm local_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's tm instead of shared static storage.
    localtime_r(&now, &local);
    return local;
}

bool contains_ignoring_case(const std::string& haystack, const QString& needle)
{
    return QString::fromStdString(haystack).contains(needle, Qt::CaseInsensitive);
}

}  // namespace

std::string local_date_key()
{
    return format_local(local_now(), "%Y-%m-%d");
}

// The total is counted once from the given days, so later adds only need to step it.
Date_to_subtitle_info_queue::Date_to_subtitle_info_queue(Day_map days) : days_(std::move(days))
{
    for (const auto& day : days_)
        total_ += day.second.size();
}

void Date_to_subtitle_info_queue::add(const std::string& text, const std::string& trans)
{
    // One reading of the clock, so a sentence finished at midnight gets the date of its time.
    const std::tm local = local_now();
    add_on_date(format_local(local, "%Y-%m-%d"), text, trans, format_local(local, "%H:%M:%S"));
}

void Date_to_subtitle_info_queue::add_on_date(const std::string& date_key, const std::string& text,
                                              const std::string& trans, const std::string& time,
                                              const std::string& session_start)
{
    Subtitle_info info{text, trans, false, time};
    info.session_start = session_start;
    days_[date_key].push_back(std::move(info));
    ++total_;
    if (total_ <= max_total)
        return;

    // One sentence in, one out: the oldest goes, and its day with it once the day is empty.
    auto oldest = days_.begin();
    if (oldest->second.empty()) {
        days_.erase(oldest);
        return;
    }
    oldest->second.pop_front();
    --total_;
    if (oldest->second.empty())
        days_.erase(oldest);
}

void Date_to_subtitle_info_queue::get_page(unsigned long long page, std::deque<Subtitle_info>& out,
                                           bool& is_last) const
{
    out.clear();
    is_last = false;
    // Page p covers the newest-first indexes from p × page_size up to (p + 1) × page_size − 1.
    const unsigned long long first = page * page_size;
    const unsigned long long end = first + page_size;

    // index counts sentences newest first over all days: 0 is the last sentence of the newest day.
    unsigned long long index = 0;
    unsigned long long taken = 0;
    for (auto day = days_.rbegin(); day != days_.rend() && taken < page_size; ++day) {
        const std::string& date = day->first;
        const std::deque<Subtitle_info>& infos = day->second;
        if (date.empty() || infos.empty())
            continue;
        // A day that ends before the page's first index is skipped whole by adding its size.
        if (index + infos.size() <= first) {
            index += infos.size();
            continue;
        }
        const bool is_oldest_day = date == days_.begin()->first;
        unsigned long long taken_here = 0;
        for (auto info = infos.rbegin(); info != infos.rend(); ++info, ++index) {
            if (index >= first && index < end) {
                // The walk runs newest first, so pushing to the front leaves the page in
                // oldest-first order.
                out.push_front(*info);
                ++taken;
                ++taken_here;
            }
            // The page is the last one when the walk reaches the first sentence of the oldest day
            // before the page fills up or on its final place.
            if (is_oldest_day && std::next(info) == infos.rend())
                is_last = true;
            if (taken == page_size)
                break;
        }
        // Pushed to the front after the day's sentences, the date line ends up above them, and
        // only for days that gave the page a sentence.
        if (taken_here > 0)
            out.push_front(Subtitle_info{date, "", true});
    }
    // A page past the end holds nothing and reports itself as the last.
    if (out.empty())
        is_last = true;
}

std::deque<Subtitle_info> Date_to_subtitle_info_queue::find(const QString& needle) const
{
    std::deque<Subtitle_info> found;
    if (needle.isEmpty())
        return found;
    for (auto day = days_.rbegin(); day != days_.rend(); ++day) {
        bool heading_added = false;
        for (auto info = day->second.rbegin(); info != day->second.rend(); ++info) {
            if (!contains_ignoring_case(info->text, needle) && !contains_ignoring_case(info->trans, needle))
                continue;
            if (!heading_added) {
                // The heading is added only with the day's first match, so days without a match
                // leave no empty date line.
                found.push_back(Subtitle_info{day->first, "", true});
                heading_added = true;
            }
            found.push_back(*info);
        }
    }
    return found;
}
