/*
 * Reads an area back byte by byte over the link and compares each byte with the image, counting
 * differences in program memory apart from those in live memory. Each read goes through
 * readSettled. A byte's value is held until the next read is done, since that read may give a
 * newer value for it. compareHeld then compares the held byte, tells the listener and advances
 * result.compared.
 */
#include "engine/Verify.h"

#include "engine/Link.h"
#include "engine/SettledRead.h"

#include <optional>

namespace engine {

VerifyResult verify(engine::Link& link, const Image& image, const MemoryArea& area,
                    VerifyListener& listener, const Steps& steps) {
    VerifyResult result;
    auto command = link.beginCommand();
    const ExchangeStatus burst = link.resync().status;
    // A byte is compared once the next one's read is done: bytes waiting before
    // that read may send this one's read again.
    std::optional<std::uint8_t> held;
    auto compareHeld = [&] {
        if (!held) return;
        const std::int32_t offset = result.compared;
        const auto expected = static_cast<std::uint8_t>(image.bytes.at(offset));
        if (*held != expected) {
            // A difference inside a live region is counted apart and never makes the end Differs.
            // Consecutive bytes in the same region list that region once.
            if (const auto live = liveRegionAt(area.dw512, area.base + offset)) {
                ++result.liveDifferences;
                if (result.liveDiffering.empty() || !(result.liveDiffering.back() == *live))
                    result.liveDiffering.push_back(*live);
                listener.liveDifference(offset, expected, *held, *live);
            } else {
                if (result.programDifferences == 0) result.firstDifference = area.base + offset;
                ++result.programDifferences;
                listener.difference(offset, expected, *held);
            }
        }
        listener.byteCompared(offset);
        result.compared = offset + 1;
        held.reset();
    };
    auto ended = [&](VerifyEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        // The last held byte is compared before the result is built, even on a failure or a stop.
        compareHeld();
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        if (end == VerifyEnd::Verified && result.programDifferences > 0) end = VerifyEnd::Differs;
        result.end = end;
        return result;
    };
    const std::int32_t span = imageSpan(image, area);
    for (std::int32_t offset = 0; offset < span; ++offset) {
        // The burst's status is checked only after the yield, so a stop before the first read wins
        // over a failed burst.
        if (!steps.between()) return ended(VerifyEnd::Stopped);
        if (burst != ExchangeStatus::Ok) return ended(VerifyEnd::Failed, burst);
        const SettledRead got = readSettled(link, command, area.base + offset, offset > 0);
        result.reReads += got.reReads;
        if (!got.got.ok())
            return ended(steps.gone() ? VerifyEnd::Stopped : VerifyEnd::Failed, got.got.status);
        if (got.previous) held = *got.previous;
        compareHeld();
        held = got.got.reply;
    }
    return ended(VerifyEnd::Verified);
}

} // namespace engine
