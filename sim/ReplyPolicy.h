#pragma once

#include "sim/Controller.h"
#include "sim/Options.h"

namespace sim {

inline constexpr std::uint8_t kGarbageByte = 0x5A;

// The bytes to put on the line for one frame; empty means no reply.
struct Answer {
    Bytes bytes;
    std::string note;
    bool held = false; // goes only when the next frame has come
};

// Applies the fault options to what the controller wants to answer.
class ReplyPolicy {
  public:
    explicit ReplyPolicy(const Faults& faults) : faults_(faults) {}

    Answer shape(const Outcome& outcome);
    // The held answer has gone out.
    void released() { holding_ = false; }

    bool silent() const { return faults_.silent; }
    void toggleSilent() { faults_.silent = !faults_.silent; }
    int lateMs() const { return faults_.lateMs; }
    // True once the frame that should be the last one before hang-up has been answered.
    bool hangupDue() const { return faults_.hangupAfter > 0 && answered_ >= faults_.hangupAfter; }

  private:
    Faults faults_;
    int due_ = 0;
    int answered_ = 0;
    bool holding_ = false; // an answer waits for the next frame, which is never held
};

} // namespace sim
