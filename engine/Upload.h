#pragma once

#include "engine/ProgramFiles.h"
#include "engine/Steps.h"

#include <cstdint>

namespace engine {
class Link;
}

namespace engine {

// Told of each block written, by its offset in the image.
class UploadListener {
  public:
    virtual ~UploadListener() = default;
    virtual void blockWritten(std::int32_t offset) = 0;
};

enum class TransferEnd { Done, Failed, Stopped };

struct UploadResult {
    TransferEnd end = TransferEnd::Done;
    std::int32_t written = 0; // bytes of the image acknowledged by the controller
    int doubtfulReplies = 0;  // acknowledges that may have been another frame's
};

// What a failure during an upload adds to its details.
QString brokenOffText(std::int32_t written, const Image& image, const MemoryArea& area);

// Sends the image to its area in acknowledged five-byte blocks, after one burst;
// positions past the end of the file go out as 0. Yields before each block. A
// failure's details say how far it got.
UploadResult upload(engine::Link& link, const Image& image, const MemoryArea& area,
                    UploadListener& listener, const Steps& steps);

} // namespace engine
