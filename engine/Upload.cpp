#include "engine/Upload.h"

#include "engine/Link.h"

#include <algorithm>
#include <array>

namespace transfer {

UploadResult upload(plc::Link& link, const Image& image, const MemoryArea& area,
                    UploadListener& listener, const Steps& steps) {
    UploadResult result;
    const std::int32_t length = image.length;
    link.resync();
    std::int32_t offset = 0;
    for (;;) {
        if (!steps.between()) {
            result.end = TransferEnd::Stopped;
            return result;
        }
        if (link.commFailed()) {
            result.end = TransferEnd::Failed;
            return result;
        }
        std::array<std::uint8_t, 5> block{};
        for (std::int32_t k = 0; k < 5 && offset + k < length; ++k)
            block[static_cast<size_t>(k)] = static_cast<std::uint8_t>(image.bytes.at(offset + k));
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + offset));
        if (link.writeBlock(address, block.data()).ok())
            result.written = std::min(offset + 5, length);
        listener.blockWritten(offset);
        offset += 5;
        if (offset >= length) {
            if (link.commFailed()) result.end = TransferEnd::Failed;
            return result;
        }
    }
}

} // namespace transfer
