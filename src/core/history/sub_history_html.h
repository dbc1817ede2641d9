#pragma once
// The interpretation page's history label as rich text.
#include "core/history/subtitle_history.h"

#include <deque>
#include <string>

// HTML of one history page (as given by Date_to_subtitle_info_queue::get_page). `recognising`
// appends the "识别中…" line that tells the user the newest page is still growing; pass it only
// for page 0 while interpretation runs.
std::string sub_history_html(const std::deque<Subtitle_info>& lines, bool recognising);
