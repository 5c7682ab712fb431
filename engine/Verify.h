#pragma once

#include "engine/LiveMemory.h"
#include "engine/Outcome.h"
#include "engine/ProgramFiles.h"
#include "engine/Steps.h"

#include <cstdint>
#include <vector>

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
    // A difference in live memory, which the controller rewrites while it runs:
    // told instead of difference(), which it is unless overridden.
    virtual void liveDifference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc,
                                const LiveRegion& region) {
        static_cast<void>(region);
        difference(offset, computer, plc);
    }
    virtual void byteCompared(std::int32_t offset) = 0;
};

// Differs: a byte of the program differs. Differences in live memory alone
// leave it Verified.
enum class VerifyEnd { Verified, Differs, Failed, Stopped };

struct VerifyResult : LinkOutcome {
    VerifyEnd end = VerifyEnd::Verified;
    std::int32_t compared = 0;
    std::int32_t programDifferences = 0;   // outside live memory
    std::int32_t firstDifference = 0;      // the first of those, its address
    std::int32_t liveDifferences = 0;      // in live memory
    std::vector<LiveRegion> liveDiffering; // the live regions with differences, address order
    int reReads = 0;                       // reads made again because a reply was doubtful
};

// Reads the area back byte by byte over the image and its trailing 0 (length + 1
// positions; the file alone when it fills the area: imageSpan), after one burst.
// A doubtful byte is read again (readSettled) before it is compared; one that
// stays doubtful is compared all the same and counted in doubtfulReplies.
// Yields before each byte.
VerifyResult verify(engine::Link& link, const Image& image, const MemoryArea& area,
                    VerifyListener& listener, const Steps& steps);

} // namespace engine
