#include "engine/Upload.h"

#include "engine/Link.h"
#include "engine/LiveMemory.h"

#include <algorithm>
#include <array>

namespace engine {

QString brokenOffText(std::int32_t written, const Image& image, const MemoryArea& area) {
    const QString at =
        QStringLiteral("H") + QString::number(area.base + image.length, 16).toUpper();
    if (written >= image.length)
        return QStringLiteral("The upload wrote all %1 bytes but broke off before the 0 that ends "
                              "the program at %2. Upload again.")
            .arg(image.length)
            .arg(at);
    return QStringLiteral("The upload broke off after %1 of %2 bytes: the %3 at %4 now holds a "
                          "partial program. Verify it, or upload again.")
        .arg(written)
        .arg(image.length)
        .arg(area.name, QStringLiteral("H") + QString::number(area.base, 16).toUpper());
}

UploadResult upload(engine::Link& link, const Image& image, const MemoryArea& area,
                    UploadListener& listener, const Steps& steps) {
    UploadResult result;
    const std::int32_t length = image.length;
    // A failure from here on leaves the area half written: say so with it.
    const auto command =
        link.beginCommand([&] { return QStringList{brokenOffText(result.written, image, area)}; });
    auto ended = [&](TransferEnd end, ExchangeStatus status) {
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        return result;
    };
    ExchangeStatus status = link.resync().status;
    // Offsets 0, 5, ... up to the block that holds the file's closing 0 (or its
    // last byte, when the file fills the area). No area is a whole number of
    // blocks: the last block goes back to end at the area's last byte, never past
    // it, its first bytes repeating ones already written.
    const std::int32_t span = imageSpan(image, area);
    for (std::int32_t offset = 0; offset < span || offset == 0; offset += 5) {
        const bool ofTheFile = offset < length || length == 0;
        if (ofTheFile && !steps.between()) return ended(TransferEnd::Stopped, ExchangeStatus::Ok);
        if (status != ExchangeStatus::Ok) return ended(TransferEnd::Failed, status);
        std::int32_t at = std::max(0, std::min(offset, area.limit - 5));
        // Nor does the padding past the closing 0 go into live memory, where the
        // controller keeps its own: the block goes back to end at the closing 0.
        if (at + 5 > span && !liveRegionsIn(area, span, at + 5 - span).empty())
            at = std::max(0, span - 5);
        std::array<std::uint8_t, 5> block{};
        for (std::int32_t k = 0; k < 5 && at + k < length; ++k)
            block[static_cast<size_t>(k)] = static_cast<std::uint8_t>(image.bytes.at(at + k));
        const auto address = static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + at));
        if (ofTheFile) listener.sendingBlock(at);
        status = link.writeBlock(address, block).status;
        if (status == ExchangeStatus::Ok) result.written = std::min(at + 5, length);
    }
    if (status == ExchangeStatus::Ok) return ended(TransferEnd::Done, status);
    // A block cut short by the operator is a stop, not a failure.
    return ended(steps.gone() ? TransferEnd::Stopped : TransferEnd::Failed, status);
}

} // namespace engine
