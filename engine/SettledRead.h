#pragma once

#include "engine/LinkListener.h"

#include <cstdint>
#include <optional>

namespace engine {

class CommandScope;
class Link;

// How often a doubtful byte is read again before its doubt stays.
constexpr int maxReReads = 3;

// One byte of a command that reads memory byte by byte.
struct SettledRead {
    Exchange got; // the read taken: its status, and its value when Ok
    // The byte read before it, read again: bytes waiting before this byte's
    // frame made that one's value doubtful.
    std::optional<std::uint8_t> previous;
    int reReads = 0;       // reads beyond the first, of this byte and the one before
    bool doubtful = false; // no read settled it: the command's doubt keeps it
};

// Reads the byte at `address`. A read that makes the command's doubt grow is
// made again once the link has settled its exchange, up to maxReReads times,
// and the first read without doubt is taken; when the doubt came from bytes
// waiting before the frame, the byte before (at address - 1, when `hasPrevious`)
// is read again the same way. Once every doubted value has been read again
// without doubt, the doubt is taken back from the command: it counts only
// doubt that stayed, once for each value taken with it.
SettledRead readSettled(Link& link, CommandScope& command, std::int32_t address, bool hasPrevious);

} // namespace engine
