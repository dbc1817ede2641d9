#pragma once
class MainWindow;

// What the program does once its event loop has returned with `ret`, in this order: stop a
// running interpretation task (waiting at most about a second), save the settings and the
// history, stop the worker's event loop, and log the exit line. The worker thread itself ends with the window.
void shut_down(MainWindow& window, int ret);
