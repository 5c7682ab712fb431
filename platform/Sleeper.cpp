/*
 * Provides the steady microsecond clock, and a sleep cut into waitSliceMs pieces that checks for
 * Ctrl-C between them.
 */
#include "platform/Sleeper.h"

#include "platform/Interrupt.h"
#include "platform/Waiting.h"

#include <QThread>
#include <algorithm>
#include <chrono>

namespace platform {

qint64 Sleeper::nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ThreadSleeper::sleepMs(int ms) {
    // Zero or negative sleeps return at once.
    if (ms <= 0) return;
    const qint64 end = nowUs() + qint64{ms} * 1000;
    // Each pass recomputes the time left from the clock, so a slice that oversleeps shortens the
    // next one rather than adding up.
    for (qint64 left = end - nowUs(); left > 0 && !interrupted(); left = end - nowUs())
        QThread::usleep(static_cast<unsigned long>(std::min<qint64>(left, waitSliceMs * 1000)));
}

bool ThreadSleeper::interrupted() const {
    return interruptRequested();
}

} // namespace platform
