// save: an area of the controller into a file that upload puts back.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/Session.h"
#include "engine/CommandVerdict.h"
#include "engine/SaveFile.h"
#include "platform/Files.h"

namespace cli {

namespace {

// Moves the progress bar as the engine reads each byte of the area.
class SaveProgress : public engine::SaveListener {
  public:
    explicit SaveProgress(ProgressBar& bar) : bar(bar) {}
    // The offset is the byte just read, so one is added to count bytes done. After the byte at
    // offset 0 the bar shows 1, and the last byte, at total - 1, fills it.
    void byteRead(std::int32_t offset) override { bar.update(offset + 1); }

  private:
    ProgressBar& bar;
};

// The JSON object; what the history keeps is the engine's entry.
Ran finish(const Invocation& inv, const engine::SaveFileResult& result, const Ending& end) {
    if (inv.json) {
        // Only a saved file has a size and a digest; every other end gives null for both, while
        // the path is always told.
        const bool written = result.end == engine::SaveFileEnd::Saved;
        JsonObject object;
        if (written)
            object.add("bytes", static_cast<qint64>(result.bytes.size()));
        else
            object.addRaw("bytes", QStringLiteral("null"));
        object.add("path", result.entry.file);
        if (written)
            object.add("sha256", result.entry.sha256);
        else
            object.addRaw("sha256", QStringLiteral("null"));
        printLine(object.add("doubtful", result.doubtfulReplies)
                      .add("reReads", result.reReads)
                      .add("error", end.error)
                      .text());
    }
    return {end, result.entry};
}

// What the save left out of the file, or kept in it, of memory the controller rewrites.
void tellLiveMemory(const engine::SaveFileResult& result) {
    // An empty note prints nothing. Otherwise it is made a sentence: its first letter is raised
    // and a full stop is added.
    if (const QString note = engine::saveLiveNote(result); !note.isEmpty())
        printErrorLine(note.at(0).toUpper() + note.mid(1) + u'.');
}

// Nothing was sent: the reason is told first.
Ran refused(const Invocation& inv, engine::SaveFileResult result, const QString& why) {
    // The doubtful counts are cleared, so the JSON object and the history entry show none for a
    // save that was refused.
    printErrorLine(why + QStringLiteral(" Nothing was sent to the PLC."));
    result.doubtfulReplies = 0;
    result.entry.doubtful = 0;
    return finish(inv, result, badInputEnding());
}

} // namespace

// The target file is checked before the session opens, so a refused path, or an existing file
// without --force, ends with the port never opened.
Ran runSave(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::uploadArea(inv.area, inv.dw512);
    const engine::SaveRequest request{
        .area = inv.area,
        .dw512 = inv.dw512,
        .length = inv.length,
        .path = engine::namedFilePath(inv.name, area.extension, inv.folder),
        .name = inv.name,
        .folder = inv.folder,
        .tracePath = inv.tracePath,
        .portDevice = inv.link.port.device(),
        .replace = inv.force,
    };
    // The entry that every end before the read reports: the command, the area and the file, with
    // nothing read.
    engine::SaveFileResult notRead;
    notRead.entry = {.command = QStringLiteral("save"),
                     .area = engine::areaWord(inv.area),
                     .file = request.path};
    const engine::SaveTarget target = engine::checkSaveTarget(files, request);
    if (target.check.verdict == platform::NewFileCheck::Verdict::Refused)
        return refused(inv, notRead, target.refusal);
    if (target.check.verdict == platform::NewFileCheck::Verdict::Exists && !inv.force)
        return refused(
            inv, notRead,
            QStringLiteral("The file %1 exists; give --force to replace it.").arg(request.path));

    Session session(inv);
    // The save path goes in as an input, so that a --trace naming the same file is refused.
    if (const auto failed = session.open({request.path})) return finish(inv, notRead, *failed);

    const std::int32_t total = engine::saveReadLength(inv.length, area);
    ProgressBar bar(total, QStringLiteral("save"));
    SaveProgress progress(bar);
    const auto result =
        engine::saveToFile(session.link(), files, request, progress, Session::steps());
    bar.finish(result.read);
    const QString howFar =
        QStringLiteral("%1 of %2 bytes read, no file written").arg(result.read).arg(total);
    // Each end gets its own message and exit code. Doubtful and Failed fall out of the switch to
    // the shared report below it.
    switch (result.end) {
    case engine::SaveFileEnd::Refused:
        return refused(inv, result, result.problem);
    case engine::SaveFileEnd::Exists:
        return refused(
            inv, result,
            QStringLiteral("The file %1 exists; give --force to replace it.").arg(request.path));
    case engine::SaveFileEnd::Stopped:
        session.interruptedAfter(howFar);
        return finish(inv, result, interruptedEnding());
    // An empty read writes no file, but it still says what the save made of the memory the
    // controller rewrites.
    case engine::SaveFileEnd::Empty:
        printErrorLine(engine::saveFileVerdict(result, request.path) +
                       QStringLiteral("; no file written."));
        tellLiveMemory(result);
        return finish(inv, result, {exitNothingToSave, result.entry.result});
    case engine::SaveFileEnd::NotWritten:
        printErrorLine(QStringLiteral("The file %1 could not be written: %2; nothing was saved.")
                           .arg(request.path, result.problem));
        return finish(inv, result, {exitFileNotWritten, result.entry.result});
    case engine::SaveFileEnd::Saved:
        printErrorLine(engine::saveFileVerdict(result, request.path));
        tellLiveMemory(result);
        return finish(inv, result, {exitDone, std::nullopt});
    case engine::SaveFileEnd::Doubtful:
    case engine::SaveFileEnd::Failed:
        break;
    }
    // For Doubtful and Failed, the doubt is told, then how far the read got. The ending comes from
    // the result, with false for not stopped.
    tellDoubts(result, inv.link.replyMode,
               QStringLiteral("The save's replies may be other frames':"));
    printErrorLine(QStringLiteral("Save stopped: %1.").arg(howFar));
    return finish(inv, result, ending(result, false));
}

} // namespace cli
