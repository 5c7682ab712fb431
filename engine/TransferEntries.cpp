/*
 * Builds history entries for uploads and verifies. Both start from notBegunEntry, which takes the
 * image's facts and sets the command, the area word and the result word. Each then adds the bytes
 * reached and the count of doubtful replies from the transfer's result.
 */
#include "engine/TransferEntries.h"

#include "engine/ProgramFiles.h"
#include "engine/Upload.h"
#include "engine/Verify.h"

namespace engine {

HistoryEntry notBegunEntry(const QString& command, const QString& path, int area,
                           const Image& image, const QString& word) {
    HistoryEntry entry = imageFacts(path, image);
    entry.command = command;
    entry.area = areaWord(area);
    entry.result = word;
    return entry;
}

HistoryEntry uploadEntry(const QString& path, int area, const Image& image,
                         const UploadResult& result) {
    // A stopped upload is recorded as "interrupted" instead of by resultWord, whatever its status.
    HistoryEntry entry = notBegunEntry(
        QStringLiteral("upload"), path, area, image,
        result.end == TransferEnd::Stopped ? QStringLiteral("interrupted") : resultWord(result));
    entry.bytes = result.written;
    entry.doubtful = result.doubtfulReplies;
    return entry;
}

HistoryEntry verifyEntry(const QString& path, int area, const Image& image,
                         const VerifyResult& result) {
    // The second argument to resultWord is whether the verify found the program bytes different.
    HistoryEntry entry = notBegunEntry(QStringLiteral("verify"), path, area, image,
                                       result.end == VerifyEnd::Stopped
                                           ? QStringLiteral("interrupted")
                                           : resultWord(result, result.end == VerifyEnd::Differs));
    entry.bytes = result.compared;
    entry.doubtful = result.doubtfulReplies;
    return entry;
}

} // namespace engine
