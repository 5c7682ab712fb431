#pragma once

#include <functional>
#include <optional>

namespace platform {

// The driver's low-latency mode for a serial device (Linux: ASYNC_LOW_LATENCY
// through TIOCSSERIAL; an FTDI adapter turns it into a 1 ms latency timer instead
// of 16 ms). Asked for when a port opens in the fast reply mode and given back
// when it closes; a driver that refuses is left as it is, without a word.
class LowLatency {
  public:
    // How the driver's flags are read and written; the system's by default, fakes in tests.
    struct Driver {
        std::function<std::optional<int>(int fd)> flags;
        std::function<bool(int fd, int flags)> setFlags;
    };
    static Driver systemDriver();
    // The bit that asks for low latency.
    static int flag();

    explicit LowLatency(Driver driver = systemDriver()) : driver(std::move(driver)) {}

    // Turns low latency on for the open device, remembering that it was off.
    void engage(int fd);
    // Turns it off again if engage() turned it on; call before the device closes.
    void restore(int fd);

  private:
    Driver driver;
    std::optional<int> flagsBefore; // set while ours to give back
};

} // namespace platform
