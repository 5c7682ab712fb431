#pragma once

#include "tests/support/SimProcess.h"

#include <chrono>
#include <string>
#include <vector>

// What crossed the line, read from the simulator's trace, one entry per event:
// a frame as "04 00 04 00 00 00 00 FF FF -> A5" (the simulator's note left off),
// a resync burst as "burst", anything else as the trace has it.
//
// The link empties its input after each write; on a loaded machine a reply that
// comes before that clear is lost and the link sends the burst and the frame
// again. Unless every attempt is asked for, such a retry is folded into one
// entry with the later attempt's reply, so that a test which does not check
// retries sees the same trace on a busy machine as on a quiet one. Tests that do
// check retries make them on purpose and ask for every attempt, or use the wide
// turnaround below.
std::vector<std::string> wireTrace(const SimProcess& sim, bool everyAttempt = false);

// The frames of wireTrace alone.
std::vector<std::string> sentFrames(const SimProcess& sim, bool everyAttempt = false);

// The same, once at least count frames are listed (or the timeout has passed).
std::vector<std::string> waitForFrames(const SimProcess& sim, std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The frame bytes of an entry, without the reply: "04 00 04 00 00 00 00 FF FF".
std::string frameBytes(const std::string& entry);

// For tests that do not count retries: the controller answers some 20 ms after
// a frame, well after the input clear and well before a 50 ms wait ends, and
// three attempts give a simulator starved by a loaded machine 300 ms to answer.
inline constexpr const char* loadedTurnaroundUs = "20000";
inline constexpr int loadedReplyDelayMs = 50;

// For tests that count attempts, answered frames or retries, where a retry the
// scheduler made would change the outcome: the controller answers 50 ms after a
// frame, so the reply comes long after the input clear that follows the write
// and long before a 150 ms wait ends, at either speed, with some 50 ms to spare
// on each side for a loaded machine.
inline constexpr const char* wideTurnaroundUs = "50000";
inline constexpr int wideReplyDelayMs = 150;
