/*
 * Reads and sets the serial driver's flags through TIOCGSERIAL and TIOCSSERIAL on Linux. Elsewhere
 * the driver reads nothing, sets nothing and has no flag bit, so engage and restore change
 * nothing.
 */
#include "platform/LowLatency.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace platform {

LowLatency::Driver LowLatency::systemDriver() {
#ifdef Q_OS_LINUX
    return {[](int fd) -> std::optional<int> {
                serial_struct s{};
                if (::ioctl(fd, TIOCGSERIAL, &s) != 0) return std::nullopt;
                return s.flags;
            },
            [](int fd, int flags) {
                serial_struct s{};
                if (::ioctl(fd, TIOCGSERIAL, &s) != 0) return false;
                s.flags = flags;
                return ::ioctl(fd, TIOCSSERIAL, &s) == 0;
            }};
#else
    return {[](int) -> std::optional<int> { return std::nullopt; }, [](int, int) { return false; }};
#endif
}

int LowLatency::flag() {
#ifdef Q_OS_LINUX
    return ASYNC_LOW_LATENCY;
#else
    return 0;
#endif
}

void LowLatency::engage(int fd) {
    flagsBefore.reset();
    const auto flags = driver.flags(fd);
    // Nothing is remembered when the flags can't be read, the platform has no such bit, or the bit
    // is already on, so restore then leaves the device alone.
    if (!flags || flag() == 0 || (*flags & flag())) return;
    // flagsBefore is set only when the driver accepted the change.
    if (driver.setFlags(fd, *flags | flag())) flagsBefore = *flags;
}

void LowLatency::restore(int fd) {
    if (!flagsBefore) return;
    const auto flags = driver.flags(fd);
    // Only our bit goes back; anything else changed meanwhile stays.
    if (flags) driver.setFlags(fd, (*flags & ~flag()) | (*flagsBefore & flag()));
    flagsBefore.reset();
}

} // namespace platform
