#pragma once

#include "engine/Compare.h"
#include "engine/MemoryAreas.h"
#include "engine/Outcome.h"
#include "engine/Save.h"
#include "engine/Steps.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace engine {
class Link;
}

// A comparison of two images of one area, each a program file or the area as
// the controller holds it now: the files are checked before anything is sent,
// then each controller side is read, then the two are compared.
namespace engine {

// The word that stands for the controller's area instead of a file: "plc".
bool isControllerWord(const QString& word);

struct CompareRequest {
    int area = 0; // 0 program, 1 opanel, 2 pmetre
    bool dw512 = false;
    QString a; // a name, a path, or "plc"
    QString b;
    QString folder; // of names without a path separator; ends in its separator
    // Bytes read from the controller; none: as many as the other side's file, or
    // the whole area when both sides are the controller.
    std::optional<std::int32_t> length;
};

struct CompareSide {
    bool controller = false;
    QString path;     // the file's; empty for the controller
    QByteArray bytes; // the file's bytes (without upload's closing 0), or those read
    QString problem;  // why the file can't be compared; empty when it can
    // "plc" or the file's path, as the JSON names a side.
    QString shown() const { return controller ? QStringLiteral("plc") : path; }
};

struct ComparePlan {
    MemoryArea area;
    CompareSide a;
    CompareSide b;
    // Bytes read for each controller side; 0 when there is none.
    std::int32_t readLength = 0;
    // Why nothing can be compared, a sentence each; empty when all is well.
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
    bool readsController() const { return a.controller || b.controller; }
    // How many bytes are read from the controller in all.
    std::int32_t totalRead() const {
        return readLength * ((a.controller ? 1 : 0) + (b.controller ? 1 : 0));
    }
    // The files, which nothing the comparison writes (a trace) may be.
    QStringList files() const;
};

// Loads each file side as upload would take it: a missing, unreadable or empty
// file, or one longer than the area, is a problem, and so is a length the area
// can't hold. Sends nothing.
ComparePlan planComparison(platform::Files& files, const CompareRequest& request);

enum class CompareEnd {
    Compared,
    Doubtful, // a byte read stayed doubtful: nothing is claimed
    Failed,
    Stopped,
};

struct CompareResult : LinkOutcome {
    CompareEnd end = CompareEnd::Compared;
    CompareSide a; // as planned, a controller side with its bytes once read
    CompareSide b;
    Comparison comparison; // empty unless Compared
    std::int32_t read = 0; // bytes read from the controller, both sides together
    int reReads = 0;
    // Whether it found a difference outside live memory.
    bool differs() const {
        return end == CompareEnd::Compared &&
               (comparison.programDifferences > 0 || comparison.pastArea > 0);
    }
};

// Reads each controller side (A first) with save's byte-by-byte read of an exact
// length, its doubtful bytes read again, then compares the two. `link` may be
// null for a plan that reads nothing. The listener is told each byte read, by its
// place in the plan's total.
CompareResult compareSources(Link* link, const ComparePlan& plan, SaveListener& listener,
                             const Steps& steps);

// The verdict for the operator: "A and B are the same", "... differ in 3 program
// bytes" or "... differ only in live memory"; empty unless Compared.
QString compareVerdict(const CompareResult& result);
// "3 differences in the LCD screens, which the controller rewrites while it runs";
// empty when none lie in live memory.
QString compareLiveNote(const CompareResult& result);

} // namespace engine
