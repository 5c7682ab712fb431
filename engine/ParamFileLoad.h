#pragma once

#include "engine/History.h"
#include "engine/ParamFile.h"

#include <QString>
#include <vector>

namespace platform {
class Files;
}

namespace engine {

struct ParamWriteResult;

// A parameters file read from disk and checked whole, before anything is sent.
struct ParamFileLoad {
    ParamFile file;
    // Why nothing may be sent, after the file's path: "does not exist", "is
    // refused: ..."; empty when the file can be written as it is.
    QString refusal;
    HistoryEntry facts; // the file, and the SHA-256 of its bytes once read
    bool ok() const { return refusal.isEmpty(); }
};
ParamFileLoad loadParamFile(platform::Files& files, const QString& path);

// What the history keeps of the file's parameters written: the facts of the
// load, the writes acknowledged, the doubt and the result word.
HistoryEntry paramFileEntry(HistoryEntry facts, const ParamWriteResult& result);

// The same as a line for each parameter written, in the file's order, with its
// number and value ("differs" for one read back otherwise), and for the write
// that went out unacknowledged, with the run's error word. A run that wrote
// nothing keeps paramFileEntry's one line.
std::vector<HistoryEntry> paramFileEntries(const HistoryEntry& facts,
                                           const std::vector<ParamValue>& values,
                                           const ParamWriteResult& result);

} // namespace engine
