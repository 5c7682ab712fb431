/*
 * Wraps save with the file side: saveToFile judges the target, reads the area only when that
 * target may be written, and writes the bytes only when the read ended Saved and no stop came.
 * Every path goes through finished, which fills the history entry, adding the hash and byte count
 * only for a saved file, and takes its result word from saveFileWord.
 */
#include "engine/SaveFile.h"

#include "engine/Link.h"
#include "platform/Files.h"

namespace engine {

SaveTarget checkSaveTarget(platform::Files& files, const SaveRequest& request) {
    return checkSaveTarget(files, request.path, request.name, request.folder, request.tracePath,
                           request.portDevice);
}

namespace {

SaveFileResult finished(SaveFileResult result, const SaveRequest& request) {
    result.entry.command = QStringLiteral("save");
    result.entry.area = areaWord(request.area);
    result.entry.file = request.path;
    result.entry.doubtful = result.doubtfulReplies;
    if (result.end == SaveFileEnd::Saved) {
        result.entry.sha256 = sha256Hex(result.bytes);
        result.entry.bytes = result.bytes.size();
    }
    result.entry.result = saveFileWord(result);
    return result;
}

// Stopped breaks out of the switch, so a value outside the listed cases also maps to Stopped.
SaveFileEnd endOf(SaveEnd end) {
    switch (end) {
    case SaveEnd::Saved:
        return SaveFileEnd::Saved;
    case SaveEnd::Empty:
        return SaveFileEnd::Empty;
    case SaveEnd::Doubtful:
        return SaveFileEnd::Doubtful;
    case SaveEnd::Failed:
        return SaveFileEnd::Failed;
    case SaveEnd::Stopped:
        break;
    }
    return SaveFileEnd::Stopped;
}

} // namespace

SaveFileResult saveToFile(Link& link, platform::Files& files, const SaveRequest& request,
                          SaveListener& listener, const Steps& steps) {
    SaveFileResult result;
    result.area = uploadArea(request.area, request.dw512);
    // The total is set before any check, so a refused or existing target still reports how many
    // bytes the save meant to read.
    result.total = saveReadLength(request.length, result.area);
    const SaveTarget target = checkSaveTarget(files, request);
    if (target.check.verdict == platform::NewFileCheck::Verdict::Refused) {
        result.end = SaveFileEnd::Refused;
        result.problem = target.refusal;
        return finished(result, request);
    }
    if (target.check.verdict == platform::NewFileCheck::Verdict::Exists && !request.replace) {
        result.end = SaveFileEnd::Exists;
        return finished(result, request);
    }
    SaveResult read = save(link, result.area, request.length, listener, steps);
    // Copies the link outcome fields from the read; the read's bytes are held back until the write
    // succeeds.
    static_cast<LinkOutcome&>(result) = read;
    result.read = read.read;
    result.liveLeftOut = read.liveLeftOut;
    result.liveKept = read.liveKept;
    result.reReads = read.reReads;
    result.end = endOf(read.end);
    // A stop seen after the last byte still writes nothing: the operator said stop.
    if (result.end == SaveFileEnd::Saved && steps.gone()) result.end = SaveFileEnd::Stopped;
    if (result.end != SaveFileEnd::Saved) return finished(result, request);
    // The same list of forbidden targets goes to the write, with replace only as the request
    // asked, so the target is judged again at the moment of writing.
    if (const QString why =
            files.writeNew(request.path, read.bytes, request.replace, target.others);
        !why.isEmpty()) {
        result.end = SaveFileEnd::NotWritten;
        result.problem = why;
        return finished(result, request);
    }
    result.bytes = read.bytes;
    return finished(result, request);
}

// Saved, Doubtful and Failed take the link's own word from resultWord; every other end has a fixed
// word.
QString saveFileWord(const SaveFileResult& result) {
    switch (result.end) {
    case SaveFileEnd::Refused:
    case SaveFileEnd::Exists:
        return QStringLiteral("bad input");
    case SaveFileEnd::Empty:
        return QStringLiteral("nothing to save");
    case SaveFileEnd::NotWritten:
        return QStringLiteral("not written");
    case SaveFileEnd::Stopped:
        return QStringLiteral("interrupted");
    case SaveFileEnd::Saved:
    case SaveFileEnd::Doubtful:
    case SaveFileEnd::Failed:
        break;
    }
    return resultWord(result);
}

} // namespace engine
