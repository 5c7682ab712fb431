#include "engine/Save.h"

#include "engine/Link.h"

namespace engine {

QString saveLengthProblem(std::int32_t length, const MemoryArea& area) {
    if (length < 1) return QStringLiteral("A file of %1 bytes can't be uploaded.").arg(length);
    if (length > area.limit)
        return QStringLiteral("%1 bytes run past the %2 at %3, which holds %4 bytes.")
            .arg(length)
            .arg(area.name, QStringLiteral("H") + QString::number(area.base, 16).toUpper())
            .arg(area.limit);
    return {};
}

std::int32_t saveReadLength(std::optional<std::int32_t> length, const MemoryArea& area) {
    return length.value_or(area.limit);
}

SaveResult save(Link& link, const MemoryArea& area, std::optional<std::int32_t> length,
                SaveListener& listener, const Steps& steps) {
    SaveResult result;
    const std::int32_t count = saveReadLength(length, area);
    if (!saveLengthProblem(count, area).isEmpty()) {
        result.end = SaveEnd::Failed;
        return result;
    }
    const auto command = link.beginCommand();
    auto ended = [&](SaveEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        if (end != SaveEnd::Saved) result.bytes.clear();
        return result;
    };
    const ExchangeStatus burst = link.resync().status;
    result.bytes.reserve(count);
    std::int32_t lastNonZero = -1;
    while (result.read < count) {
        if (!steps.between()) return ended(SaveEnd::Stopped);
        if (burst != ExchangeStatus::Ok) return ended(SaveEnd::Failed, burst);
        const auto address =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(area.base + result.read));
        const Exchange got = link.readByte(address);
        if (!got.ok()) return ended(steps.gone() ? SaveEnd::Stopped : SaveEnd::Failed, got.status);
        if (command.doubtfulReplies() > 0) return ended(SaveEnd::Doubtful);
        if (got.reply != 0) lastNonZero = result.read;
        result.bytes.append(static_cast<char>(got.reply));
        listener.byteRead(result.read);
        ++result.read;
    }
    if (!length) {
        if (lastNonZero < 0) return ended(SaveEnd::Empty);
        result.bytes.truncate(lastNonZero + 1);
    }
    return ended(SaveEnd::Saved);
}

} // namespace engine
