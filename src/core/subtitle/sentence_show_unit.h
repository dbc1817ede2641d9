#pragma once
// One queued subtitle unit: a piece of a source sentence with its share of the translation.
#include <QString>

struct Sentence_show_unit {
    // When the unit began to count as displayed, in seconds of the pacing clock; 0 while queued.
    double start_time = 0.0;
    QString text;
    QString trans;
    // Put on screen, as the head of a display or merged into one.
    bool shown = false;
    // Put on screen as the head of a display; the sentence queue times such units longer.
    bool group_head = false;
};
