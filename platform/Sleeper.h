#pragma once

namespace platform {

// Blocks the calling thread without handling window events.
class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int ms) = 0;
};

class ThreadSleeper : public Sleeper {
  public:
    void sleepMs(int ms) override;
};

} // namespace platform
