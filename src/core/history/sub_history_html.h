#pragma once
// The interpretation page's history label as rich text.
#include "core/history/subtitle_history.h"

#include <QString>

#include <deque>
#include <string>

// HTML of one history page (as given by Sub_history_pages::get_page) or of found sentences. A
// sentence that begins a session is preceded by a rule and the session's start. `recognising`
// appends the "识别中…" line that tells the user the newest page is still growing; pass it only
// for page 0 while interpretation runs. A non-empty `marked` is highlighted wherever it occurs in
// a sentence or its translation, ignoring case.
std::string sub_history_html(const std::deque<Subtitle_info>& lines, bool recognising,
                             const QString& marked = QString());
