#pragma once

#include "engine/LiveMemory.h"
#include "engine/Outcome.h"
#include "engine/ProgramFiles.h"
#include "engine/Steps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Link;
}

namespace engine {

// Told as each byte of the area comes in, by its offset.
class SaveListener {
  public:
    virtual ~SaveListener() = default;
    virtual void byteRead(std::int32_t offset) = 0;
};

enum class SaveEnd {
    Saved,    // bytes holds the file
    Empty,    // the area holds only zeros outside live memory: nothing to put back
    Doubtful, // a byte stayed doubtful: its replies may have been other frames'
    Failed,
    Stopped,
};

struct SaveResult : LinkOutcome {
    SaveEnd end = SaveEnd::Saved;
    QByteArray bytes;      // the file's bytes; empty unless Saved
    std::int32_t read = 0; // bytes read from the area
    // Live memory (which the controller rewrites) read but not put in the file:
    // past the program, when no length was given. Address order.
    std::vector<LiveRegion> liveLeftOut;
    // Live memory the file holds: the program runs past it, or the length asked
    // covers it. Address order; empty unless Saved.
    std::vector<LiveRegion> liveKept;
    int reReads = 0; // reads made again because a reply was doubtful
};

// Why `length` bytes can't be saved from the area (upload would refuse such a
// file); empty when they can.
QString saveLengthProblem(std::int32_t length, const MemoryArea& area);

// How many bytes a save reads: `length`, or the whole area.
std::int32_t saveReadLength(std::optional<std::int32_t> length, const MemoryArea& area);

// Reads the area byte by byte, after one burst, into a file that upload puts
// back as it was: exactly `length` bytes, or the area up to its last non-zero
// byte outside live memory (the program). Cutting there loses nothing of the
// program, since upload writes zeros past a file's end (its closing 0 and the
// rest of its last block), where zeros stand already; the live memory past it is
// the controller's own and is named in liveLeftOut. A file of the whole area goes
// back to its last byte and no further. Without a length the whole area is read:
// a program may hold zeros anywhere, so its end shows only at the area's.
// A doubtful byte is read again (readSettled); one that stays doubtful ends the
// read: a copy that may hold another frame's byte is no copy. A length
// saveLengthProblem refuses sends nothing. Yields before each byte.
SaveResult save(Link& link, const MemoryArea& area, std::optional<std::int32_t> length,
                SaveListener& listener, const Steps& steps);

} // namespace engine
