#pragma once

#include "engine/Outcome.h"
#include "engine/ProgramFiles.h"
#include "engine/Steps.h"

#include <cstdint>

namespace engine {
class Link;
}

namespace engine {

// Told as each block of the file goes out, by its offset in the image: every
// byte before it has been acknowledged. Told before the exchange, so that a
// failure told meanwhile meets the same figure as the result's `written`.
class UploadListener {
  public:
    virtual ~UploadListener() = default;
    virtual void sendingBlock(std::int32_t offset) = 0;
};

enum class TransferEnd { Done, Failed, Stopped };

struct UploadResult : LinkOutcome {
    TransferEnd end = TransferEnd::Done;
    std::int32_t written = 0; // bytes of the image acknowledged by the controller
};

// What a failure during an upload adds to its details.
QString brokenOffText(std::int32_t written, const Image& image, const MemoryArea& area);

// Sends the image to its area in acknowledged five-byte blocks, after one burst;
// positions past the end of the file go out as 0, and a file that fills its last
// block gets one more block of zeros, so that the program's closing 0 is
// written. Nothing is written past the area: its last block ends at the area's
// last byte, repeating bytes of the block before it, and a file that fills the
// area has no closing 0 (imageSpan). The zeros past the closing 0 never go into
// live memory (LiveMemory.h): that last block goes back to end at the closing 0,
// likewise. Yields before each block of the file. A
// failure's details say how far it got.
UploadResult upload(engine::Link& link, const Image& image, const MemoryArea& area,
                    UploadListener& listener, const Steps& steps);

} // namespace engine
