/*
 * Waits in slices of at most waitSliceMs, checking done, the deadline and an interrupt before each
 * slice.
 */
#include "platform/Waiting.h"

#include "platform/Interrupt.h"

#include <QElapsedTimer>
#include <algorithm>

namespace platform {

int waitUntil(int ms, const std::function<bool()>& done, const std::function<bool(int)>& block) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done()) return static_cast<int>(clock.elapsed());
        const qint64 left = ms - clock.elapsed();
        if (left <= 0 || interruptRequested()) return -1;
        // A block that finds nothing left to wait on still gets one last look at done, so what
        // arrived just before the end counts as success.
        if (!block(static_cast<int>(std::min<qint64>(left, waitSliceMs))))
            return done() ? static_cast<int>(clock.elapsed()) : -1;
    }
}

} // namespace platform
