/*
 * Plans and runs a comparison of two images of one area, each a program file or the controller.
 * planComparison loads the file sides, gathers every problem and fixes the length each controller
 * side reads; it sends nothing. compareSources then reads the controller sides through save, A
 * before B, adding their counts into one result and stopping at the first read that does not end
 * Saved, and finally compares the two byte arrays. compareVerdict and compareLiveNote word the
 * result for the operator.
 */
#include "engine/CompareSources.h"

#include "engine/LiveMemory.h"
#include "engine/ProgramFiles.h"

#include <algorithm>

namespace engine {

bool isControllerWord(const QString& word) {
    // The match is exact and case-sensitive, so "PLC" is taken as a file name.
    return word == QLatin1String("plc");
}

QStringList ComparePlan::files() const {
    QStringList paths;
    for (const CompareSide* side : {&a, &b})
        if (!side->controller) paths << side->path;
    return paths;
}

namespace {

CompareSide loadSide(platform::Files& files, const QString& word, const MemoryArea& area,
                     const QString& folder) {
    CompareSide side;
    // A controller side holds no path and no bytes until compareSources reads it.
    if (isControllerWord(word)) {
        side.controller = true;
        return side;
    }
    side.path = namedFilePath(word, area.extension, folder);
    const Image image = loadImageFile(files, side.path, area);
    if (!image.ok()) {
        side.problem = image.problem;
        return side;
    }
    // Upload's closing 0 is no byte of the file.
    side.bytes = image.bytes.left(image.length);
    return side;
}

// A controller side read with the other side's length: a short file is not
// compared with the rest of the area.
std::int32_t readLengthOf(const ComparePlan& plan, std::optional<std::int32_t> length) {
    // Order matters: no controller side reads 0, a given length wins, two controller sides read
    // the whole area limit, and otherwise the file's size is read, e.g. a 40-byte file gives a
    // 40-byte read.
    if (!plan.readsController()) return 0;
    if (length) return *length;
    if (plan.a.controller && plan.b.controller) return plan.area.limit;
    const CompareSide& file = plan.a.controller ? plan.b : plan.a;
    return static_cast<std::int32_t>(file.bytes.size());
}

// Counts each byte read by its place in the whole of the reads.
class ShiftedListener : public SaveListener {
  public:
    ShiftedListener(SaveListener& listener, std::int32_t before)
        : listener(listener), before(before) {}
    // E.g. with 40 bytes already read for A, B's first byte is reported as 40.
    void byteRead(std::int32_t offset) override { listener.byteRead(before + offset); }

  private:
    SaveListener& listener;
    std::int32_t before;
};

QString sideWords(const CompareResult& result, const CompareSide& side) {
    if (!side.controller) return side.path;
    // Only the B side, when A is also the controller, reads "the PLC read again", giving "The PLC
    // and the PLC read again".
    return &side == &result.b && result.a.controller ? QStringLiteral("the PLC read again")
                                                     : QStringLiteral("the PLC");
}

} // namespace

ComparePlan planComparison(platform::Files& files, const CompareRequest& request) {
    ComparePlan plan;
    plan.area = uploadArea(request.area, request.dw512);
    plan.a = loadSide(files, request.a, plan.area, request.folder);
    plan.b = loadSide(files, request.b, plan.area, request.folder);
    for (const CompareSide* side : {&plan.a, &plan.b})
        if (!side->problem.isEmpty()) plan.problems << side->problem;
    if (request.length)
        if (const QString problem = saveLengthProblem(*request.length, plan.area);
            !problem.isEmpty())
            plan.problems << problem;
    // readLength is set only for a plan without problems; it stays 0 otherwise.
    if (plan.ok()) plan.readLength = readLengthOf(plan, request.length);
    return plan;
}

CompareResult compareSources(Link* link, const ComparePlan& plan, SaveListener& listener,
                             const Steps& steps) {
    CompareResult result;
    result.a = plan.a;
    result.b = plan.b;
    // A plan with problems, or one that reads the controller without a link, fails before anything
    // is sent.
    if (!plan.ok() || (plan.readsController() && !link)) {
        result.end = CompareEnd::Failed;
        return result;
    }
    for (CompareSide* side : {&result.a, &result.b}) {
        if (!side->controller) continue;
        // The offset is the count read so far, so B's progress continues from A's total.
        ShiftedListener shifted(listener, result.read);
        const SaveResult got = save(*link, plan.area, plan.readLength, shifted, steps);
        result.read += got.read;
        result.reReads += got.reReads;
        result.doubtfulReplies += got.doubtfulReplies;
        result.noisyReplies += got.noisyReplies;
        // Each read overwrites the status, so the result keeps the last one's.
        result.status = got.status;
        switch (got.end) {
        case SaveEnd::Saved:
            // Only Saved goes on to the next side; any other end returns at once, leaving B unread
            // and the comparison empty.
            side->bytes = got.bytes;
            continue;
        case SaveEnd::Doubtful:
            result.end = CompareEnd::Doubtful;
            return result;
        case SaveEnd::Stopped:
            result.end = CompareEnd::Stopped;
            return result;
        case SaveEnd::Empty: // not with a length given
        case SaveEnd::Failed:
            result.end = CompareEnd::Failed;
            return result;
        }
    }
    result.comparison = compareImages(result.a.bytes, result.b.bytes, plan.area, plan.area.dw512);
    return result;
}

QString compareVerdict(const CompareResult& result) {
    if (result.end != CompareEnd::Compared) return {};
    QString sides =
        QStringLiteral("%1 and %2").arg(sideWords(result, result.a), sideWords(result, result.b));
    // Raises the first letter so "the PLC and old.plx" becomes "The PLC and old.plx".
    sides[0] = sides[0].toUpper(); // a sentence, whichever side comes first
    const Comparison& c = result.comparison;
    if (c.equal()) return sides + QStringLiteral(" are the same");
    if (result.differs()) {
        // Positions past the area's end count as program bytes: 2 differences and 1 past gives
        // "differ in 3 program bytes".
        const std::int32_t n = c.programDifferences + c.pastArea;
        return sides + QStringLiteral(" differ in %1 program %2")
                           .arg(n)
                           .arg(QLatin1String(n == 1 ? "byte" : "bytes"));
    }
    // Reached only when every run is live and nothing lay past the area's end.
    return sides + QStringLiteral(" differ only in live memory");
}

QString compareLiveNote(const CompareResult& result) {
    const Comparison& c = result.comparison;
    if (result.end != CompareEnd::Compared || c.liveDifferences == 0) return {};
    std::vector<LiveRegion> regions;
    // Each live region is named once, found by its run's first address; a run whose first address
    // liveRegionAt does not place adds none.
    for (const CompareRun& run : c.runs)
        if (run.live)
            if (const auto region = liveRegionAt(c.dw512, run.first);
                region && std::find(regions.begin(), regions.end(), *region) == regions.end())
                regions.push_back(*region);
    QStringList words;
    for (const LiveRegion& region : regions)
        words << region.words;
    const QString where =
        words.size() < 2 ? words.join(QString())
                         : QStringList(words.mid(0, words.size() - 1)).join(QStringLiteral(", ")) +
                               QStringLiteral(" and ") + words.last();
    return QStringLiteral("%1 %2 in %3, which the controller rewrites while it runs")
        .arg(c.liveDifferences)
        .arg(QLatin1String(c.liveDifferences == 1 ? "difference" : "differences"))
        .arg(where);
}

} // namespace engine
