// compare: two images of one area, each a program file or the controller's area.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/Session.h"
#include "engine/CompareSources.h"
#include "engine/CompareText.h"
#include "platform/Files.h"

namespace cli {

namespace {

// Compares two images of one controller area, each side being a program file or the controller's
// own area, and ends with an exit code. runCompare first plans the comparison from the invocation.
// It opens a Session only when a side reads the controller, then runs compareSources with a
// CompareProgress that moves a ProgressBar as bytes arrive. The result's end picks one of three
// endings: stopped, doubtful or failed, or compared. Each return goes through finish, which prints
// the single JSON object in json mode and then hands back the ending's exit code.
class CompareProgress : public engine::SaveListener {
  public:
    explicit CompareProgress(ProgressBar& bar) : bar(bar) {}
    // The offset is zero-based, so the byte at offset 0 counts as one byte done.
    void byteRead(std::int32_t offset) override { bar.update(offset + 1); }

  private:
    ProgressBar& bar;
};

// Casting to uint8_t makes each byte 0..255, so a byte 0xFF is written as 255 and not -1.
QString byteNumbers(const QByteArray& bytes) {
    QStringList numbers;
    for (const char byte : bytes)
        numbers << QString::number(static_cast<std::uint8_t>(byte));
    return jsonArray(numbers);
}

// The one object, whatever the end: a side that was not read holds no bytes,
// and a comparison that was not made has no runs.
void printJson(const Invocation& inv, const engine::CompareResult& result, const Ending& end) {
    // Runs and counts are reported only when a comparison was made and the ending has no error;
    // otherwise they are 0 and runs is an empty array.
    const bool compared = result.end == engine::CompareEnd::Compared && !end.error;
    const engine::Comparison& c = result.comparison;
    QStringList runs;
    if (compared)
        for (const engine::CompareRun& run : c.runs)
            runs << JsonObject()
                        .add("address", static_cast<int>(run.first))
                        .add("length", run.length)
                        .add("live", run.live)
                        .addRaw("a", byteNumbers(run.a))
                        .addRaw("b", byteNumbers(run.b))
                        .text();
    printLine(JsonObject()
                  .add("a", result.a.shown())
                  .add("b", result.b.shown())
                  .add("area", engine::areaWord(inv.area))
                  .add("equal", compared && c.equal())
                  .add("compared", compared ? c.compared : 0)
                  .add("programDifferences", compared ? c.programDifferences : 0)
                  .add("liveDifferences", compared ? c.liveDifferences : 0)
                  .addRaw("runs", jsonArray(runs))
                  .add("doubtful", result.doubtfulReplies)
                  .add("error", end.error)
                  .text());
}

// The text output was printed by the caller, so outside json mode this only returns the exit code.
int finish(const Invocation& inv, const engine::CompareResult& result, const Ending& end) {
    if (inv.json) printJson(inv, result, end);
    return end.exitCode;
}

} // namespace

int runCompare(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::ComparePlan plan = engine::planComparison(files, {.area = inv.area,
                                                                    .dw512 = inv.dw512,
                                                                    .a = inv.name,
                                                                    .b = inv.otherName,
                                                                    .folder = inv.folder,
                                                                    .length = inv.length});
    // This is the result for endings before any read: the sides as planned, end Failed, and
    // nothing read.
    engine::CompareResult notRead;
    notRead.a = plan.a;
    notRead.b = plan.b;
    notRead.end = engine::CompareEnd::Failed;
    // Each problem in the plan gets its own error line before exiting with the bad-input ending.
    if (!plan.ok()) {
        for (const QString& problem : plan.problems)
            printErrorLine(problem + QStringLiteral(" Nothing was compared."));
        return finish(inv, notRead, badInputEnding());
    }

    // Two files need no port, and none is opened.
    std::optional<Session> session;
    // When the session fails to open, its own ending is returned, along with a result that holds
    // no bytes.
    if (plan.readsController()) {
        session.emplace(inv);
        if (const auto failed = session->open(plan.files())) return finish(inv, notRead, *failed);
    }
    ProgressBar bar(plan.totalRead(), QStringLiteral("compare"));
    CompareProgress progress(bar);
    const engine::CompareResult result = engine::compareSources(
        session ? &session->link() : nullptr, plan, progress, Session::steps());
    // The bar is finished with the count actually read, which may be short of the planned total.
    if (plan.readsController()) bar.finish(result.read);

    const QString howFar =
        QStringLiteral("%1 of %2 bytes read from the PLC").arg(result.read).arg(plan.totalRead());
    switch (result.end) {
    case engine::CompareEnd::Stopped:
        session->interruptedAfter(howFar + QStringLiteral(", nothing compared"));
        return finish(inv, result, interruptedEnding());
    case engine::CompareEnd::Doubtful:
    case engine::CompareEnd::Failed: {
        tellDoubts(result, inv.link.replyMode,
                   QStringLiteral("The bytes read may be other frames':"));
        printErrorLine(QStringLiteral("Compare stopped: %1; nothing was compared.").arg(howFar));
        Ending end = ending(result, false);
        // A read that stopped without a failed exchange or a doubt is no success either.
        if (end.exitCode == exitDone) end = {exitNoCommunication, QStringLiteral("no reply")};
        return finish(inv, result, end);
    }
    case engine::CompareEnd::Compared:
        break;
    }
    // In json mode the difference listing is left out, but the verdict and the live note below are
    // still printed as error lines.
    if (!inv.json)
        for (const QString& line : engine::compareText(result.comparison, inv.sideBySide))
            printLine(line);
    printErrorLine(engine::compareVerdict(result) + u'.');
    // The note's first letter is capitalized and a period added to form a sentence.
    if (const QString live = engine::compareLiveNote(result); !live.isEmpty())
        printErrorLine(live.at(0).toUpper() + live.mid(1) + u'.');
    // Differing images end with exitDiffers, and equal ones with exitDone.
    return finish(inv, result, ending(result, false, result.differs() ? exitDiffers : exitDone));
}

} // namespace cli
