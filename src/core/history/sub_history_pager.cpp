/*
 * Holds the paging and follow-the-bottom state of the history view and answers the scroll bar
 * numbers the hub forwards. Page 0 is the newest; pre_page moves to older pages and next_page back
 * towards newer ones, and render reads the page from the shared history and sets both buttons from
 * it.
 */
#include "core/history/sub_history_pager.h"

#include "core/history/sub_history_html.h"

#include <deque>

bool should_auto_scroll_subtitle_bar(int value, int minimum, int maximum)
{
    if (maximum == 0)
        return true;
    if (minimum == maximum)
        return false;
    // Example: range 0..1000 with value 970 leaves 30/1000 = 3 % below, so the view follows; value
    // 950 leaves 5 % and it does not.
    return double(maximum - value) / double(maximum - minimum) < 0.04;
}

std::string Sub_history_pager::render(bool interpretation_running)
{
    std::deque<Subtitle_info> lines;
    bool is_last = false;
    history_.get_page(page_, lines, is_last);
    next_enabled_ = page_ != 0;
    pre_enabled_ = !is_last;
    return sub_history_html(lines, page_ == 0 && interpretation_running);
}

bool Sub_history_pager::pre_page()
{
    // page_size × (page_ + 1) sentences fill the pages up to the current one; once that reaches
    // the total, there is no older page.
    if (Sub_history_pages::page_size * (page_ + 1) >= history_.total()) {
        pre_enabled_ = false;
        return false;
    }
    ++page_;
    return true;
}

bool Sub_history_pager::next_page()
{
    if (page_ == 0) {
        next_enabled_ = false;
        return false;
    }
    --page_;
    return true;
}

void Sub_history_pager::show_latest()
{
    page_ = 0;
    auto_scroll_ = true;
}

bool Sub_history_pager::sentence_added(int value, int minimum, int maximum)
{
    if (page_ != 0)
        return false;
    auto_scroll_ = should_auto_scroll_subtitle_bar(value, minimum, maximum);
    return true;
}

bool Sub_history_pager::range_changed()
{
    if (!auto_scroll_)
        return false;
    auto_scroll_ = false;
    return true;
}

bool Sub_history_pager::value_changed(int value, int maximum)
{
    if (!auto_scroll_ || value >= maximum)
        return false;
    auto_scroll_ = false;
    return true;
}
