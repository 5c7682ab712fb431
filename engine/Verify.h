#pragma once

#include "engine/Outcome.h"
#include "engine/ProgramFiles.h"
#include "engine/Steps.h"

#include <cstdint>

namespace engine {
class Link;
}

namespace engine {

// Told of each byte compared, and of each difference: its offset in the image,
// the file's byte and the controller's.
class VerifyListener {
  public:
    virtual ~VerifyListener() = default;
    virtual void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) = 0;
    virtual void byteCompared(std::int32_t offset) = 0;
};

enum class VerifyEnd { Verified, Differs, Failed, Stopped };

struct VerifyResult : LinkOutcome {
    VerifyEnd end = VerifyEnd::Verified;
    std::int32_t compared = 0;
};

// Reads the area back byte by byte over the image and its trailing 0 (length + 1
// positions; the file alone when it fills the area: imageSpan), after one burst.
// Yields before each byte.
VerifyResult verify(engine::Link& link, const Image& image, const MemoryArea& area,
                    VerifyListener& listener, const Steps& steps);

} // namespace engine
