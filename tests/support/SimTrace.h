#pragma once

#include "tests/support/SimProcess.h"

#include <chrono>
#include <string>
#include <vector>

// What the link put on the line, read from the simulator's trace: one entry per
// frame, "04 00 04 00 00 00 00 FF FF -> A5" (the simulator's note left off).
// A frame sent again straight after a resync burst is the link retrying a reply
// that a busy machine took too long to pick up: it is listed once, with the
// reply of the later attempt, unless every attempt is asked for.
std::vector<std::string> sentFrames(const SimProcess& sim, bool everyAttempt = false);

// The same, once at least count frames are listed (or the timeout has passed).
std::vector<std::string> waitForFrames(const SimProcess& sim, std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The frame bytes of an entry, without the reply: "04 00 04 00 00 00 00 FF FF".
std::string frameBytes(const std::string& entry);
