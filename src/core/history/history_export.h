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
// Sessions are those the sentences carry (history_sessions.h); where none is recorded, a pause of
// more than five minutes begins one.
//
// Plain text: a heading line per date (a blank line before every heading but the first); each
// session headed by "同传开始 HH:MM:SS" (its start, with its date when it began on an earlier
// day; a blank line before it when it is not the day's first), then per sentence its line,
// prefixed with "HH:MM:SS " where its time is known, and for bilingual content its translation on
// the next line.
//
// SubRip: one cue per sentence with a time, numbered from 1. A cue's time counts from its
// session's start; sessions follow one another on the file's timeline, each from the end of the
// one before. A cue lasts until the next one starts, at most 8 s, so it does not stay through a
// pause; the last cue of a session, and a cue whose next one is not later, lasts 4 s. The cue's
// lines are the source line, then the translation line. Every cue ends with a blank line.
History_export export_history(const Date_to_subtitle_info_queue::Day_map& days, const std::string& first_date,
                              const std::string& last_date, Export_content content, Export_format format);
