#pragma once

#include <QtGlobal>

namespace platform {

// Blocks the calling thread without handling window events; and the steady
// clock the link times its replies by.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int ms) = 0;
    // Microseconds on a steady clock (from an unspecified start).
    virtual qint64 nowUs();
};

class ThreadSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override;
};

} // namespace platform
