#include "engine/Verify.h"

#include "engine/Link.h"

namespace engine {

VerifyResult verify(engine::Link& link, const Image& image, const MemoryArea& area,
                    VerifyListener& listener, const Steps& steps) {
    VerifyResult result;
    const auto command = link.beginCommand();
    const ExchangeStatus burst = link.resync().status;
    bool same = true;
    auto ended = [&](VerifyEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        return result;
    };
    const std::int32_t span = imageSpan(image, area);
    std::int32_t offset = 0;
    for (;;) {
        if (!steps.between()) return ended(VerifyEnd::Stopped);
        if (burst != ExchangeStatus::Ok) return ended(VerifyEnd::Failed, burst);
        const auto expected = static_cast<std::uint8_t>(image.bytes.at(offset));
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + offset));
        const engine::Exchange got = link.readByte(address);
        if (!got.ok())
            return ended(steps.gone() ? VerifyEnd::Stopped : VerifyEnd::Failed, got.status);
        if (got.reply != expected) {
            same = false;
            listener.difference(offset, expected, got.reply);
        }
        listener.byteCompared(offset);
        result.compared = ++offset;
        if (offset == span) return ended(same ? VerifyEnd::Verified : VerifyEnd::Differs);
    }
}

} // namespace engine
