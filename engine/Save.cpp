/*
 * Copies a memory area off the controller into a file's bytes: save checks the length, resyncs
 * once, then reads address by address through readSettled, letting a re-read correct the byte
 * before. Without a length it reads the whole area, cuts at the program's end and records the live
 * regions it left out or kept. The ended lambda copies the command's outcome into the result and
 * empties the bytes on every end but Saved.
 */
#include "engine/Save.h"

#include "engine/Link.h"
#include "engine/SettledRead.h"

#include <algorithm>

namespace engine {

QString saveLengthProblem(std::int32_t length, const MemoryArea& area) {
    if (length < 1) return QStringLiteral("A file of %1 bytes can't be uploaded.").arg(length);
    // A length equal to the limit passes; one more names the area, its base in hex after an H, and
    // its size.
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

namespace {

// The program's length in bytes read from the area: up to its last non-zero byte
// outside live memory; 0 when there is none.
std::int32_t programLength(const QByteArray& bytes, const MemoryArea& area) {
    // Scans from the end: for 10 bytes whose last non-zero byte outside live memory is at index 6,
    // the length is 7.
    for (auto i = static_cast<std::int32_t>(bytes.size()) - 1; i >= 0; --i)
        if (bytes.at(i) != 0 && !liveRegionAt(area.dw512, area.base + i)) return i + 1;
    return 0;
}

} // namespace

SaveResult save(Link& link, const MemoryArea& area, std::optional<std::int32_t> length,
                SaveListener& listener, const Steps& steps) {
    SaveResult result;
    const std::int32_t count = saveReadLength(length, area);
    // A refused length returns before the command is begun or the link resynced, so the outcome
    // fields keep their defaults.
    if (!saveLengthProblem(count, area).isEmpty()) {
        result.end = SaveEnd::Failed;
        return result;
    }
    auto command = link.beginCommand();
    auto ended = [&](SaveEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        if (end != SaveEnd::Saved) {
            result.bytes.clear();
            result.liveKept.clear();
        }
        return result;
    };
    // The burst's status is judged only inside the loop, after steps.between, so a stop asked
    // before the first byte still ends as Stopped; the length check guarantees at least one pass.
    const ExchangeStatus burst = link.resync().status;
    result.bytes.reserve(count);
    while (result.read < count) {
        if (!steps.between()) return ended(SaveEnd::Stopped);
        if (burst != ExchangeStatus::Ok) return ended(SaveEnd::Failed, burst);
        const SettledRead got =
            readSettled(link, command, area.base + result.read, result.read > 0);
        result.reReads += got.reReads;
        if (!got.got.ok())
            return ended(steps.gone() ? SaveEnd::Stopped : SaveEnd::Failed, got.got.status);
        if (got.doubtful) return ended(SaveEnd::Doubtful);
        if (got.previous) result.bytes[result.read - 1] = static_cast<char>(*got.previous);
        result.bytes.append(static_cast<char>(got.got.reply));
        listener.byteRead(result.read);
        ++result.read;
    }
    if (!length) {
        const std::int32_t program = programLength(result.bytes, area);
        // Only what the file would have held is told: live memory of zeros left
        // out changes nothing.
        for (const LiveRegion& region : liveRegionsIn(area, program, count - program)) {
            // Clamped so that a region straddling the program's end is judged only by its bytes
            // past the program.
            const std::int32_t from = std::max(region.first - area.base, program);
            const std::int32_t to = std::min(region.end - area.base, count);
            for (std::int32_t i = from; i < to; ++i)
                if (result.bytes.at(i) != 0) {
                    result.liveLeftOut.push_back(region);
                    break;
                }
        }
        if (program == 0) return ended(SaveEnd::Empty);
        result.bytes.truncate(program);
    }
    result.liveKept = liveRegionsIn(area, 0, static_cast<std::int32_t>(result.bytes.size()));
    return ended(SaveEnd::Saved);
}

} // namespace engine
