/*
 * Reads a parameters file from disk and checks it before anything is written, then turns a write's
 * result into history entries. loadParamFile fills facts with the path and, once the bytes are
 * read, their SHA-256, so history can name the exact file even when its content is refused.
 * paramFileEntry sums up a run in one entry. paramFileEntries splits the run into one entry per
 * parameter sent, deriving each line's result from the whole run's.
 */
#include "engine/ParamFileLoad.h"

#include "engine/ParamWrite.h"
#include "engine/ProgramFiles.h"
#include "platform/Files.h"

#include <algorithm>

namespace engine {

ParamFileLoad loadParamFile(platform::Files& files, const QString& path) {
    ParamFileLoad load;
    load.facts.file = path;
    const platform::FileBytes read = files.readFile(path, largestParamFile);
    // A file that is too large gets its own wording, because it can name the limit, which the
    // general "is too large" text does not.
    if (read.problem == platform::FileProblem::TooLarge) {
        load.refusal =
            QStringLiteral("is longer than %1 bytes: no parameters file").arg(largestParamFile);
        return load;
    }
    if (read.problem != platform::FileProblem::None) {
        load.refusal = fileProblemText(read.problem);
        return load;
    }
    // The hash is taken before parsing, so a refused file still records which bytes were refused.
    load.facts.sha256 = sha256Hex(read.bytes);
    load.file = readParamFile(read.bytes);
    if (!load.file.ok()) load.refusal = QStringLiteral("is refused: ") + load.file.problem;
    return load;
}

HistoryEntry paramFileEntry(HistoryEntry facts, const ParamWriteResult& result) {
    facts.bytes = result.written;
    facts.doubtful = result.doubtfulReplies;
    facts.result = result.end == TransferEnd::Stopped ? QStringLiteral("interrupted")
                                                      : resultWord(result, result.differs());
    return facts;
}

std::vector<HistoryEntry> paramFileEntries(const HistoryEntry& facts,
                                           const std::vector<ParamValue>& values,
                                           const ParamWriteResult& result) {
    const HistoryEntry whole = paramFileEntry(facts, result);
    // Counts the acknowledged writes plus the one that went out unacknowledged. With written 2 and
    // a write left unacknowledged, lines are made for values 0, 1 and 2.
    const auto sent = static_cast<std::size_t>(result.written) + (result.unacknowledged ? 1 : 0);
    if (sent == 0) return {whole};
    std::vector<HistoryEntry> lines;
    // The bound on values.size() keeps a result that counts more writes than the list holds from
    // indexing past it.
    for (std::size_t i = 0; i < sent && i < values.size(); ++i) {
        const ParamValue& param = values[i];
        HistoryEntry line = facts;
        line.parameter = param.number;
        line.value = param.value;
        line.doubtful = whole.doubtful;
        const bool differs =
            std::any_of(result.differences.begin(), result.differences.end(),
                        [&](const ParamValue& got) { return got.number == param.number; });
        const bool acknowledged = i < static_cast<std::size_t>(result.written);
        // A write that was not acknowledged takes the run's word. One listed in differences says
        // "differs". Any other one, in a run whose word is "differs" because of other parameters,
        // says "ok"; otherwise it takes the run's word.
        line.result = !acknowledged ? whole.result
                      : differs     ? QStringLiteral("differs")
                                : (whole.result == QLatin1String("differs") ? QStringLiteral("ok")
                                                                            : whole.result);
        lines.push_back(line);
    }
    return lines;
}

} // namespace engine
