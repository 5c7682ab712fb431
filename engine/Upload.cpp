#include "engine/Upload.h"

#include "engine/Link.h"

#include <algorithm>
#include <array>

namespace engine {

QString brokenOffText(std::int32_t written, const Image& image, const MemoryArea& area) {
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
    bool failed = !link.resync().ok();
    auto ended = [&](TransferEnd end) {
        result.end = end;
        result.doubtfulReplies = command.doubtfulReplies();
        return result;
    };
    std::int32_t offset = 0;
    for (;;) {
        if (!steps.between()) return ended(TransferEnd::Stopped);
        if (failed) return ended(TransferEnd::Failed);
        std::array<std::uint8_t, 5> block{};
        for (std::int32_t k = 0; k < 5 && offset + k < length; ++k)
            block[static_cast<size_t>(k)] = static_cast<std::uint8_t>(image.bytes.at(offset + k));
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + offset));
        failed = !link.writeBlock(address, block.data()).ok();
        if (!failed) result.written = std::min(offset + 5, length);
        listener.blockWritten(offset);
        offset += 5;
        if (offset >= length) return ended(failed ? TransferEnd::Failed : TransferEnd::Done);
    }
}

} // namespace engine
