// save: an area of the controller into a file that upload puts back.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/Session.h"
#include "engine/CommandVerdict.h"
#include "engine/Save.h"
#include "engine/SaveTarget.h"
#include "platform/Files.h"

#include <QCryptographicHash>

namespace cli {

namespace {

class SaveProgress : public engine::SaveListener {
  public:
    explicit SaveProgress(ProgressBar& bar) : bar(bar) {}
    void byteRead(std::int32_t offset) override { bar.update(offset + 1); }

  private:
    ProgressBar& bar;
};

// The file that was written, when one was.
struct Saved {
    QByteArray bytes;
    bool written = false;
};

// The JSON object, and what the history keeps: the file and its SHA-256 when one was written.
Ran finish(const Invocation& inv, const QString& path, const Saved& saved, int doubtful,
           const Ending& end) {
    engine::HistoryEntry facts{.area = engine::areaWord(inv.area), .file = path};
    if (saved.written) {
        facts.sha256 = engine::sha256Hex(saved.bytes);
        facts.bytes = saved.bytes.size();
    }
    facts.doubtful = doubtful;
    if (inv.json) {
        JsonObject object;
        if (saved.written)
            object.add("bytes", static_cast<qint64>(saved.bytes.size()));
        else
            object.addRaw("bytes", QStringLiteral("null"));
        object.add("path", path);
        if (saved.written)
            object.add(
                "sha256",
                QString::fromLatin1(
                    QCryptographicHash::hash(saved.bytes, QCryptographicHash::Sha256).toHex()));
        else
            object.addRaw("sha256", QStringLiteral("null"));
        printLine(object.add("doubtful", doubtful).add("error", end.error).text());
    }
    return {end, facts};
}

// Nothing was sent: the reason is told first.
Ran refused(const Invocation& inv, const QString& path, const QString& why) {
    printErrorLine(why + QStringLiteral(" Nothing was sent to the PLC."));
    return finish(inv, path, {}, 0, badInputEnding());
}

} // namespace

Ran runSave(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::uploadArea(inv.area, inv.dw512);
    const QString path = engine::namedFilePath(inv.name, area.extension, inv.folder);
    const engine::SaveTarget target = engine::checkSaveTarget(
        files, path, inv.name, inv.folder, inv.tracePath, inv.link.port.device());
    const platform::NewFileCheck& check = target.check;
    if (check.verdict == platform::NewFileCheck::Verdict::Refused)
        return refused(inv, path, target.refusal);
    if (check.verdict == platform::NewFileCheck::Verdict::Exists && !inv.force)
        return refused(inv, path,
                       QStringLiteral("The file %1 exists; give --force to replace it.").arg(path));

    Session session(inv);
    if (const auto failed = session.open({path})) return finish(inv, path, {}, 0, *failed);

    const std::int32_t total = engine::saveReadLength(inv.length, area);
    ProgressBar bar(total, QStringLiteral("save"));
    SaveProgress progress(bar);
    const auto result = engine::save(session.link(), area, inv.length, progress, Session::steps());
    bar.finish(result.read);
    const QString howFar =
        QStringLiteral("%1 of %2 bytes read, no file written").arg(result.read).arg(total);
    // Ctrl-C after the last byte still writes nothing: the operator said stop.
    const bool stopped = result.end == engine::SaveEnd::Stopped || Session::interrupted();
    if (stopped) {
        session.interruptedAfter(howFar);
        return finish(inv, path, {}, result.doubtfulReplies, interruptedEnding());
    }
    const Ending linkEnd = ending(result, false);
    tellDoubts(result, inv.link.replyMode,
               QStringLiteral("The save's replies may be other frames':"));
    if (result.end == engine::SaveEnd::Failed || result.end == engine::SaveEnd::Doubtful ||
        linkEnd.exitCode != exitDone) {
        printErrorLine(QStringLiteral("Save stopped: %1.").arg(howFar));
        return finish(inv, path, {}, result.doubtfulReplies, linkEnd);
    }
    if (result.end == engine::SaveEnd::Empty) {
        printErrorLine(engine::saveVerdict(result, area) + QStringLiteral("; no file written."));
        return finish(inv, path, {}, 0, {exitNothingToSave, QStringLiteral("nothing to save")});
    }
    if (const QString why = files.writeNew(path, result.bytes, inv.force, target.others);
        !why.isEmpty()) {
        printErrorLine(QStringLiteral("The file %1 could not be written: %2; nothing was saved.")
                           .arg(path, why));
        return finish(inv, path, {}, 0, {exitFileNotWritten, QStringLiteral("not written")});
    }
    printErrorLine(engine::savedVerdict(static_cast<std::int32_t>(result.bytes.size()), path));
    return finish(inv, path, {result.bytes, true}, 0, {exitDone, std::nullopt});
}

} // namespace cli
