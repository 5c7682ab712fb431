/*
 * Turns the outcome of each link command (acknowledge, error status, upload, verify, save, save
 * into a file) into one line for the operator. Most verdicts first test for an operator stop, then
 * pass the outcome to `unfinished`, which answers for an exchange that was interrupted or did not
 * end ok, and only then say what was done, noting doubtful replies. verifyMessage and the live
 * notes add the second wording a face shows. saveFileVerdict answers a few of its ends itself and
 * turns the rest into a SaveResult so that saveVerdict words them.
 */
#include "engine/CommandVerdict.h"

#include "engine/OperandAreas.h"
#include "engine/ProgramFiles.h"
#include "engine/RunControl.h"
#include "engine/Save.h"
#include "engine/SaveFile.h"
#include "engine/Upload.h"
#include "engine/Verify.h"

#include <QLocale>

namespace engine {

namespace {
// Nothing is claimed for an operation that ended on the link.
std::optional<QString> unfinished(const QString& command, const LinkOutcome& outcome) {
    // Interrupted is tested before ok(), so an interrupted exchange reads "UPLOAD interrupted" and
    // not the no-communication text.
    if (outcome.status == ExchangeStatus::Interrupted)
        return QStringLiteral("%1 interrupted").arg(command);
    // Any other status that is not ok gives noCommunicationText with the command in brackets;
    // nullopt tells the caller to go on to its own wording.
    if (!outcome.ok()) return QStringLiteral("%1 (%2)").arg(noCommunicationText, command);
    return std::nullopt;
}

// "the program may match: 2 replies were doubtful"
QString mayMatchWords(const VerifyResult& result) {
    // The count picks the grammar: 1 gives "1 reply was doubtful", 2 gives "2 replies were
    // doubtful". The text starts in lower case; verifyMessage raises its first letter.
    return QStringLiteral("the program may match: %1")
        .arg(result.doubtfulReplies == 1
                 ? QStringLiteral("1 reply was doubtful")
                 : QStringLiteral("%1 replies were doubtful").arg(result.doubtfulReplies));
}
} // namespace

QString gaveUpVerdict(const QString& command, const LinkOutcome& outcome) {
    // Only the unfinished wording is ever returned: an outcome that ended ok gives an empty
    // string.
    return unfinished(command, outcome).value_or(QString());
}

QString acknowledgeVerdict(const QString& command, const ReplyResult& result) {
    if (const auto end = unfinished(command, result)) return *end;
    // An acknowledge that may be another frame's proves nothing.
    if (result.doubtfulReplies > 0)
        return QStringLiteral("%1 not confirmed: acknowledge doubtful").arg(command);
    return QStringLiteral("%1 acknowledged").arg(command);
}

QString errorStatusVerdict(const ReplyResult& result) {
    const QString command = QStringLiteral("ERROR");
    if (const auto end = unfinished(command, result)) return *end;
    // The status byte's set bits become their messages joined with ", "; no bit set gives
    // noErrorBitsText.
    const QStringList errors = errorMessages(result.reply);
    const QString said = errors.isEmpty() ? noErrorBitsText : errors.join(QStringLiteral(", "));
    if (result.doubtfulReplies > 0) return QStringLiteral("ERROR: %1 (status doubtful)").arg(said);
    return QStringLiteral("ERROR: %1").arg(said);
}

QString uploadVerdict(const UploadResult& result, const MemoryArea& area) {
    const QString command = QStringLiteral("UPLOAD");
    // Stopped is tested before `unfinished`, so a stopped upload still reports the bytes written,
    // e.g. "Upload stopped: 12 bytes written", whatever the link status.
    if (result.end == TransferEnd::Stopped)
        return QStringLiteral("Upload stopped: %1 bytes written").arg(result.written);
    if (const auto end = unfinished(command, result)) return *end;
    QString text =
        QStringLiteral("Upload: %1 bytes written to the %2").arg(result.written).arg(area.name);
    if (result.doubtfulReplies > 0) text += QStringLiteral(" (acknowledges doubtful)");
    return text;
}

QString verifyVerdict(const VerifyResult& result) {
    const QString command = QStringLiteral("VERIFY");
    // As with upload, an operator stop outranks the link status and reports how far the compare
    // got.
    if (result.end == VerifyEnd::Stopped)
        return QStringLiteral("Verify stopped: %1 bytes compared").arg(result.compared);
    if (const auto end = unfinished(command, result)) return *end;
    // Grouped in the US manner, e.g. 1204 becomes "1,204"; only the difference wordings use it,
    // while the match wording takes the plain number.
    const QString compared =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64{result.compared});
    // Verified gives the match line; any other end gives the difference wording, singular when
    // exactly one program difference was found, else with the count and the first address.
    QString text =
        result.end == VerifyEnd::Verified
            ? QStringLiteral("Verify: %1 bytes match").arg(result.compared)
        : result.programDifferences == 1
            ? QStringLiteral("Verify: 1 difference, at %1, in %2 bytes compared")
                  .arg(hexAddress(result.firstDifference), compared)
            : QStringLiteral("Verify: %1 differences, the first at %2, in %3 bytes compared")
                  .arg(QString::number(result.programDifferences),
                       hexAddress(result.firstDifference), compared);
    // With doubtful replies a Verified result is replaced by the may-match words alone, without
    // the live note; other ends keep their difference text and gain "(replies doubtful)".
    if (result.doubtfulReplies > 0) {
        // A match seen in replies that may be other frames' is no match.
        if (result.end == VerifyEnd::Verified)
            return QStringLiteral("Verify: ") + mayMatchWords(result);
        text += QStringLiteral(" (replies doubtful)");
    }
    if (const QString live = verifyLiveNote(result); !live.isEmpty())
        text += QStringLiteral("; ") + live;
    return text;
}

QString verifyMessage(const VerifyResult& result) {
    switch (result.end) {
    case VerifyEnd::Stopped:
        return {};
    case VerifyEnd::Verified:
        if (result.doubtfulReplies > 0) {
            QString words = mayMatchWords(result);
            // Capitalises the first letter so the sentence reads "The program may match: 2 replies
            // were doubtful".
            words[0] = words[0].toUpper();
            return words;
        }
        return QStringLiteral("Program Verify");
    case VerifyEnd::Failed:
        // Differences already seen are certain; a match cut short is no verdict.
        if (result.programDifferences > 0) break;
        if (result.compared == 0)
            return QStringLiteral("Could not read the controller: nothing was compared");
        return QStringLiteral("Could not read the controller after %1 bytes compared")
            .arg(result.compared);
    case VerifyEnd::Differs:
        break;
    }
    return QStringLiteral("Program Dont Verify");
}

QString verifyLiveNote(const VerifyResult& result) {
    if (result.liveDifferences == 0) return {};
    QStringList regions;
    for (const LiveRegion& region : result.liveDiffering)
        regions << region.words;
    // No region gives an empty place, one is shown as it is, and more are joined with commas and a
    // final "and": regions A, B and C read "A, B and C".
    const QString where =
        regions.size() < 2
            ? regions.join(QString())
            : QStringList(regions.mid(0, regions.size() - 1)).join(QStringLiteral(", ")) +
                  QStringLiteral(" and ") + regions.last();
    return QStringLiteral("%1 %2 in %3, which the controller rewrites while it runs")
        .arg(result.liveDifferences)
        .arg(result.liveDifferences == 1 ? QStringLiteral("difference")
                                         : QStringLiteral("differences"))
        .arg(where);
}

QString saveLiveNote(const SaveResult& result) {
    QStringList notes;
    // Both notes can appear, left-out first, joined with "; ".
    if (!result.liveLeftOut.empty())
        notes << QStringLiteral("%1 were left out: the controller rewrites them")
                     .arg(liveRegionWords(result.liveLeftOut));
    if (!result.liveKept.empty())
        notes << QStringLiteral("the file holds %1, which the controller rewrites while it runs")
                     .arg(liveRegionWords(result.liveKept));
    return notes.join(QStringLiteral("; "));
}

QString saveLiveNote(const SaveFileResult& result) {
    // Only the two live lists are copied, so both overloads share one wording.
    SaveResult read;
    read.liveLeftOut = result.liveLeftOut;
    read.liveKept = result.liveKept;
    return saveLiveNote(read);
}

QString saveVerdict(const SaveResult& result, const MemoryArea& area) {
    const QString command = QStringLiteral("SAVE");
    if (result.end == SaveEnd::Stopped)
        return QStringLiteral("Save stopped: %1 bytes read, no file written").arg(result.read);
    if (const auto end = unfinished(command, result)) return *end;
    // After the stop and link checks, Empty and Doubtful have their own lines; the other ends fall
    // through to the bytes-read line, whose count is the size of result.bytes.
    switch (result.end) {
    case SaveEnd::Empty:
        return QStringLiteral("Nothing to save: the %1 holds only zeros").arg(area.name);
    case SaveEnd::Doubtful:
        return QStringLiteral("SAVE not done: replies doubtful, no file written");
    case SaveEnd::Failed:
    case SaveEnd::Stopped:
    case SaveEnd::Saved:
        break;
    }
    return QStringLiteral("Save: %1 bytes read from the %2")
        .arg(result.bytes.size())
        .arg(area.name);
}

QString savedVerdict(std::int32_t bytes, const QString& shownPath) {
    // Grouped as operators write figures, whatever the system's language.
    const QString figure = QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes);
    return QStringLiteral("Saved %1 bytes to %2").arg(figure, shownPath);
}

QString saveFileVerdict(const SaveFileResult& result, const QString& shownPath) {
    // Saved, NotWritten, Refused and Exists are answered here; Empty, Doubtful, Failed and Stopped
    // are passed on to saveVerdict.
    switch (result.end) {
    case SaveFileEnd::Saved:
        return savedVerdict(static_cast<std::int32_t>(result.bytes.size()), shownPath);
    case SaveFileEnd::NotWritten:
        return QStringLiteral("SAVE not done: the file could not be written");
    case SaveFileEnd::Refused:
    case SaveFileEnd::Exists:
        return QStringLiteral("SAVE not done: nothing was read");
    case SaveFileEnd::Empty:
    case SaveFileEnd::Doubtful:
    case SaveFileEnd::Failed:
    case SaveFileEnd::Stopped:
        break;
    }
    SaveResult read;
    // Copying the LinkOutcome part keeps the link status, so `unfinished` judges the file save as
    // it would the read.
    static_cast<LinkOutcome&>(read) = result;
    read.read = result.read;
    // Stopped is the last alternative, so every end not named above maps to SaveEnd::Stopped.
    read.end = result.end == SaveFileEnd::Empty      ? SaveEnd::Empty
               : result.end == SaveFileEnd::Doubtful ? SaveEnd::Doubtful
               : result.end == SaveFileEnd::Failed   ? SaveEnd::Failed
                                                     : SaveEnd::Stopped;
    return saveVerdict(read, result.area);
}

} // namespace engine
