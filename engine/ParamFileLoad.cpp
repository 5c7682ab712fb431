#include "engine/ParamFileLoad.h"

#include "engine/ParamWrite.h"
#include "engine/ProgramFiles.h"
#include "platform/Files.h"

namespace engine {

ParamFileLoad loadParamFile(platform::Files& files, const QString& path) {
    ParamFileLoad load;
    load.facts.file = path;
    const platform::FileBytes read = files.readFile(path, largestParamFile);
    if (read.problem == platform::FileProblem::TooLarge) {
        load.refusal =
            QStringLiteral("is longer than %1 bytes: no parameters file").arg(largestParamFile);
        return load;
    }
    if (read.problem != platform::FileProblem::None) {
        load.refusal = fileProblemText(read.problem);
        return load;
    }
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

} // namespace engine
