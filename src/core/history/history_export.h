#pragma once
// The interpretation history as a file to take away: a plain-text transcript or SubRip
// subtitles, for a range of days.
#include "core/history/subtitle_history.h"

#include <cstddef>
#include <string>

enum class Export_content { bilingual, source_only, translation_only };
enum class Export_format { plain_text, srt };

struct History_export {
    std::string bytes;             // UTF-8, lines ended by "\n"
    std::size_t sentences = 0;     // sentences written
    std::size_t without_time = 0;  // left out of SubRip subtitles: no time was recorded
};

// The sentences of the days from `first_date` to `last_date` ("%Y-%m-%d", both included), in
// order. A sentence with nothing to show for `content` is left out; a line break inside a
// sentence becomes a space, so every sentence stays one line.
//
// Plain text: a heading line per date (a blank line before every heading but the first), then
// per sentence its line, prefixed with "HH:MM:SS " where its time is known, and for bilingual
// content its translation on the next line.
//
// SubRip: one cue per sentence with a time, numbered from 1, from its time to the next cue's time
// on the same day; the last cue of a day, and a cue whose next one is not later, lasts 4 s. The
// cue's lines are the source line, then the translation line. Every cue ends with a blank line.
History_export export_history(const Date_to_subtitle_info_queue::Day_map& days, const std::string& first_date,
                              const std::string& last_date, Export_content content, Export_format format);
