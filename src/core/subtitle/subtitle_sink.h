#pragma once
// Where a pacing component delivers its output: the worker wires it to its show_subtitle signal
// and to the end of a task; tests collect it.
#include <QString>
#include <functional>

struct Subtitle_sink {
    // Put [text, trans] on screen; two empty strings blank the strip.
    std::function<void(const QString& text, const QString& trans)> show;
    // The pacing coroutine has ended.
    std::function<void()> stopped;
};
