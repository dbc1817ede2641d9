#pragma once
// Runs the calling thread's event loop until `done()` holds or `timeout_ms` passes. Signals
// from the worker thread are connected queued to lambdas in the test thread and collected
// there, so nothing is shared across threads unguarded.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <typename Pred>
bool wait_for(Pred done, int timeout_ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
