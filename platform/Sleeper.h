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
    // Whether the operator asked to stop (Ctrl-C): a sleep ends early then, and
    // the link sends nothing more.
    virtual bool interrupted() const { return false; }
};

// Sleeps in short slices, so that Ctrl-C ends a sleep at once.
class ThreadSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override;
    bool interrupted() const override;
};

} // namespace platform
