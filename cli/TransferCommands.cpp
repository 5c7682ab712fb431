// upload and verify.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/Session.h"
#include "engine/CommandVerdict.h"
#include "engine/TransferEntries.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "platform/Files.h"
#include "platform/Terminal.h"

#include <array>
#include <vector>

namespace cli {

namespace {

// The offset is the start of the block about to be sent, so the bar shows the bytes already sent,
// not counting that block.
class UploadProgress : public engine::UploadListener {
  public:
    explicit UploadProgress(ProgressBar& bar) : bar(bar) {}
    void sendingBlock(std::int32_t offset) override { bar.update(offset); }

  private:
    ProgressBar& bar;
};

// Keeps each difference as a row: the address, the computer's byte, the controller's byte and a
// live flag. The flag is 1 for a difference reported through liveDifference and 0 otherwise.
class VerifyRows : public engine::VerifyListener {
  public:
    explicit VerifyRows(ProgressBar& bar) : bar(bar) {}
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override {
        rows.push_back({offset, computer, plc, 0});
    }
    void liveDifference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc,
                        const engine::LiveRegion&) override {
        rows.push_back({offset, computer, plc, 1});
    }
    // The offset is the byte just compared, so one is added to count it done.
    void byteCompared(std::int32_t offset) override { bar.update(offset + 1); }

    std::vector<std::array<int, 4>> rows;

  private:
    ProgressBar& bar;
};

// The verdict as one JSON object, its keys in the order scripts are told. A
// comparison that never began has compared nothing.
void printVerifyJson(const engine::VerifyResult& result, std::int32_t length,
                     const std::vector<std::array<int, 4>>& rows, const Ending& end) {
    QStringList differences;
    for (const auto& row : rows)
        differences << JsonObject()
                           .add("address", row[0])
                           .add("computer", row[1])
                           .add("plc", row[2])
                           .add("live", row[3] != 0)
                           .text();
    // Only Verified and Differs count as complete; any other end gives false.
    const bool complete =
        result.end == engine::VerifyEnd::Verified || result.end == engine::VerifyEnd::Differs;
    printLine(JsonObject()
                  // A match seen in doubtful replies is no match.
                  .add("verified",
                       result.end == engine::VerifyEnd::Verified && result.doubtfulReplies == 0)
                  .add("complete", complete)
                  .add("length", length)
                  .add("compared", result.compared)
                  .addRaw("differences", jsonArray(differences))
                  .add("liveDifferences", result.liveDifferences)
                  .add("doubtful", result.doubtfulReplies)
                  .add("reReads", result.reReads)
                  .add("error", end.error)
                  .text());
}

// A row per differing byte. The header names the columns on a terminal only:
// scripts reading the pipe get the rows alone, as before.
void printDifferences(const std::vector<std::array<int, 4>>& rows) {
    // No differences print nothing at all, not even the header.
    if (rows.empty()) return;
    if (platform::stdoutIsTerminal()) printLine(QStringLiteral("address computer plc"));
    for (const auto& row : rows)
        printLine(QStringLiteral("%1 %2 %3").arg(row[0]).arg(row[1]).arg(row[2]));
}

// The object of a comparison that could not begin.
Ending verifyNotBegun(const Invocation& inv, std::int32_t length, const Ending& end) {
    // Under --json, a Failed result with nothing compared is printed, so a script gets the verify
    // object even when no comparison ran. The ending passes through unchanged.
    if (inv.json) {
        engine::VerifyResult none;
        none.end = engine::VerifyEnd::Failed;
        printVerifyJson(none, length, {}, end);
    }
    return end;
}

// Reads the image's area back and tells the verdict: the differences on
// standard output (or one JSON object), the message on standard error.
Ran compareImage(Session& session, const Invocation& inv, const QString& path,
                 const engine::Image& image, int areaOption) {
    // Upload passes the area it wrote; verify passes 0.
    const engine::MemoryArea area = engine::uploadArea(areaOption, inv.dw512);
    // The trailing 0 is compared too, when it lies inside the area.
    const std::int32_t span = engine::imageSpan(image, area);
    ProgressBar bar(span, QStringLiteral("verify"));
    VerifyRows found(bar);
    const auto result = engine::verify(session.link(), image, area, found, Session::steps());
    bar.finish(result.compared);
    const bool stopped = result.end == engine::VerifyEnd::Stopped;
    // The default code given to ending is exitDiffers for Differs and exitDone for every other
    // end.
    const Ending end =
        ending(result, stopped, result.end == engine::VerifyEnd::Differs ? exitDiffers : exitDone);
    if (inv.json)
        printVerifyJson(result, image.length, found.rows, end);
    else
        printDifferences(found.rows);
    const QString howFar = QStringLiteral("%1 of %2 bytes compared").arg(result.compared).arg(span);
    // The window's verdict texts, kept as operators know them ("Dont" included).
    if (!stopped) printErrorLine(engine::verifyMessage(result));
    if (const QString live = engine::verifyLiveNote(result); !live.isEmpty())
        printErrorLine(live.at(0).toUpper() + live.mid(1) + QLatin1Char('.'));
    if (result.end == engine::VerifyEnd::Failed)
        printErrorLine(QStringLiteral("Verify stopped: %1.").arg(howFar));
    tellDoubts(result, inv.link.replyMode);
    // The port is closed only after the rows and messages are printed.
    if (stopped) session.interruptedAfter(howFar);
    return {end, engine::verifyEntry(path, areaOption, image, result)};
}

} // namespace

// The image is loaded and checked before any session exists, so a missing or bad file ends with
// the port never opened.
Ran runUpload(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::uploadArea(inv.area, inv.dw512);
    const QString path = engine::namedFilePath(inv.name, area.extension, inv.folder);
    const engine::Image image = engine::loadImageFile(files, path, area);
    const auto notBegun = [&](const Ending& end) {
        // With --json, every upload that does not go on to compare still prints the verify-shaped
        // object. Its length is 0 when the image could not be loaded.
        return Ran(verifyNotBegun(inv, image.ok() ? image.length : 0, end),
                   engine::notBegunEntry(QStringLiteral("upload"), path, inv.area, image, {}));
    };
    if (!image.ok()) {
        printErrorLine(image.problem + QStringLiteral(" Nothing was sent to the PLC."));
        return notBegun(badInputEnding());
    }
    Session session(inv);
    if (const auto failed = session.open({path})) return notBegun(*failed);

    ProgressBar bar(image.length, QStringLiteral("upload"));
    UploadProgress progress(bar);
    const auto result = engine::upload(session.link(), image, area, progress, Session::steps());
    bar.finish(result.written);
    // The upload's history entry is built from the result, whatever its end.
    const engine::HistoryEntry facts = engine::uploadEntry(path, inv.area, image, result);
    const QString howFar =
        QStringLiteral("%1 of %2 bytes written").arg(result.written).arg(image.length);
    const bool stopped = result.end == engine::TransferEnd::Stopped;
    const Ending end = ending(result, stopped);
    // Failed says here how far the writes got; a stopped upload says it through interruptedAfter
    // below.
    if (result.end == engine::TransferEnd::Failed)
        printErrorLine(QStringLiteral("Upload stopped: %1.").arg(howFar));
    tellDoubts(result, inv.link.replyMode,
               QStringLiteral("The upload's acknowledges may be other frames':"));
    if (stopped) {
        session.interruptedAfter(howFar);
        return {verifyNotBegun(inv, image.length, end), facts};
    }
    // Nothing is compared after an upload that may not have reached the controller whole.
    if (end.exitCode != exitDone || !inv.verifyAfter)
        return {verifyNotBegun(inv, image.length, end), facts};
    // The compare runs on the session still open from the upload, without reopening the port.
    const Ran compared = compareImage(session, inv, path, image, inv.area);
    Ran ran(end, facts);
    // The upload's own ending and entry stay on ran; the compare's ending and entry go in its then
    // part, named verify.
    ran.then = Ran::Check{QStringLiteral("verify"), compared.end, compared.facts};
    return ran;
}

// Loads from the program area and records area 0, whatever the area option says.
Ran runVerify(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(inv.dw512);
    const QString path = engine::namedFilePath(inv.name, area.extension, inv.folder);
    const engine::Image image = engine::loadImageFile(files, path, area);
    const auto notBegun = [&](const Ending& end) {
        return Ran(verifyNotBegun(inv, image.ok() ? image.length : 0, end),
                   engine::notBegunEntry(QStringLiteral("verify"), path, 0, image, {}));
    };
    if (!image.ok()) {
        printErrorLine(image.problem + QStringLiteral(" Nothing was compared."));
        return notBegun(badInputEnding());
    }
    Session session(inv);
    if (const auto failed = session.open({path})) return notBegun(*failed);
    return compareImage(session, inv, path, image, 0);
}

} // namespace cli
