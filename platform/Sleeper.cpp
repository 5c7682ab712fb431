#include "platform/Sleeper.h"

#include <QThread>
#include <chrono>

namespace platform {

qint64 Sleeper::nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ThreadSleeper::sleepMs(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace platform
