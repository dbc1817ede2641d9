#pragma once
// The start-up's steps in the log, each with the time since the process started, so that a slow
// start can be taken apart from the log alone: "start-up 123.4 ms: <step>".
class QWidget;

void log_startup_step(const char* step);

// Logs `step` when `window` is first drawn on the screen (its first expose), once; a window
// not yet shown is watched from its first show on.
void log_when_first_exposed(QWidget* window, const char* step);
