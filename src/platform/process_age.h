#pragma once
// How long ago the operating system started this process (its exec), in milliseconds: the
// start-up lines of the log count from there, so they include loading the libraries before main.
// Negative when it cannot be told.
double process_age_ms();
