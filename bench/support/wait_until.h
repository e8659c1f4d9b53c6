// Turning the event loop from a benchmark until something a page loads or starts is there.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace velkor::bench {

// Turns the event loop until `done` holds or `limitMs` passed; whether it holds.
template <class Done>
bool waitUntil(Done done, int limitMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace velkor::bench
