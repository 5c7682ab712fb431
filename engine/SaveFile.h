#pragma once

#include "engine/History.h"
#include "engine/LiveMemory.h"
#include "engine/Outcome.h"
#include "engine/Save.h"
#include "engine/SaveTarget.h"
#include "engine/Steps.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class Files;
}

namespace engine {
class Link;
}

namespace engine {

// A save as a face asks for it: which area, how much, into which file, and what
// the file may never be.
struct SaveRequest {
    int area = 0; // 0 program, 1 opanel, 2 pmetre
    bool dw512 = false;
    std::optional<std::int32_t> length = {}; // none: up to the area's last non-zero byte
    QString path = {};
    QString name = {};   // the program the file belongs to: its other files are never the target
    QString folder = {}; // the program folder, ending in its separator
    QString tracePath = {};
    QString portDevice = {};
    bool replace = false; // a file already there is replaced only when asked
};

enum class SaveFileEnd {
    Saved,
    Refused,    // the target may never be written: problem says why; nothing was read
    Exists,     // a file is there and replace was not asked; nothing was read
    Empty,      // the area holds only zeros
    Doubtful,   // a reply may have been another frame's
    Failed,     // the link gave up
    Stopped,    // the operator stopped it, or its owner went away
    NotWritten, // every byte came, the file could not be written: problem says why
};

struct SaveFileResult : LinkOutcome {
    SaveFileEnd end = SaveFileEnd::Saved;
    MemoryArea area;
    std::int32_t read = 0;  // bytes read from the area
    std::int32_t total = 0; // bytes the save meant to read
    QByteArray bytes;       // the file written; empty unless Saved
    QString problem;
    std::vector<LiveRegion> liveLeftOut; // as save() tells them
    std::vector<LiveRegion> liveKept;
    int reReads = 0;
    // What the history keeps: command, area, file, its SHA-256, bytes, doubt and
    // result word; the face adds when, where and who.
    HistoryEntry entry;
};

// The target judged for the request, before the port is opened or the operator
// is asked to replace a file.
SaveTarget checkSaveTarget(platform::Files& files, const SaveRequest& request);

// Reads the area (save) and writes the file, only when every byte came beyond
// doubt and the operation was not stopped meanwhile: a stop after the last byte
// still writes nothing. The target is judged again first, and the file is written
// so that it never replaces one it may not (a file that appeared meanwhile stays).
SaveFileResult saveToFile(Link& link, platform::Files& files, const SaveRequest& request,
                          SaveListener& listener, const Steps& steps);

// The result's word for scripts and the history: "ok", "nothing to save", "not
// written", "interrupted", "bad input", or the link's error word.
QString saveFileWord(const SaveFileResult& result);

} // namespace engine
