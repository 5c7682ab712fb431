#include "cli/ControllerReport.h"

#include "cli/Json.h"
#include "engine/CommandVerdict.h"
#include "engine/Verify.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

bool printsJson(Job job) {
    switch (job) {
    case Job::UploadVerify:
    case Job::Verify:
    case Job::Save:
    case Job::Status:
    case Job::ParamGet:
        return true;
    default:
        return false;
    }
}

QString grouped(qint64 number) {
    QString digits = QString::number(number < 0 ? -number : number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return number < 0 ? u'-' + digits : digits;
}

namespace {

// A save's object and exit code tell one story: a file written with its bytes,
// or nothing to save and no file.
bool saveAgrees(int exitCode, const QJsonObject& object) {
    const QJsonValue error = object.value(QLatin1String("error"));
    const QJsonValue bytes = object.value(QLatin1String("bytes"));
    if (exitCode == exitDone)
        return error.isNull() && bytes.isDouble() && bytes.toInteger(0) > 0 &&
               object.value(QLatin1String("path")).isString();
    if (exitCode == exitNothingToSave)
        return bytes.isNull() && error.toString() == QLatin1String(saveExitWord(exitCode));
    return error.isString();
}

// The object's "error" and the exit code tell one story: null for a run that did
// its work (differences found included), a word for one that did not; a verdict
// as the exit code has it.
bool agrees(Job job, int exitCode, const QJsonObject& object) {
    if (job == Job::Save) return saveAgrees(exitCode, object);
    const QJsonValue error = object.value(QLatin1String("error"));
    if (exitCode != exitDone && exitCode != exitDiffers)
        return error.isString() && !error.toString().isEmpty();
    if (!error.isNull()) return false;
    if (job != Job::Verify && job != Job::UploadVerify) return true;
    const QJsonValue verified = object.value(QLatin1String("verified"));
    return verified.isBool() && verified.toBool() == (exitCode == exitDone);
}

} // namespace

bool jobGives(Job job, int exitCode) {
    switch (exitCode) {
    case exitDone:
    case exitNoCommunication:
    case exitBadInput:
    case exitInterrupted:
        return true;
    case exitDiffers: // save's nothing to save
        return job == Job::UploadVerify || job == Job::Verify || job == Job::ParamSet ||
               job == Job::Save;
    case exitFileNotWritten:
        return job == Job::Save;
    default:
        return false;
    }
}

void takeOutput(ControllerRun& run, Job job, const QByteArray& output, bool cut) {
    auto unknown = [&run](const QString& why) {
        run.problem = why;
        run.exitCode = exitUnknown;
    };
    if (cut) return unknown(QStringLiteral("its output passed the bound and was cut"));
    if (!jobGives(job, run.exitCode))
        return unknown(QStringLiteral("it ended with exit code %1, which its command never gives")
                           .arg(run.exitCode));
    const QByteArray text = output.trimmed();
    if (!printsJson(job)) {
        if (!text.isEmpty()) unknown(QStringLiteral("it printed more than it should"));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // One object on one line: anything else is no answer this program gave.
    if (error.error == QJsonParseError::NoError && document.isObject() && !text.contains('\n'))
        run.result = QString::fromUtf8(text);
    // A run that failed is told by its exit code; one that claims its work, only with its result.
    else if (run.exitCode == exitDone || run.exitCode == exitDiffers)
        return unknown(QStringLiteral("its result could not be read"));
    if (!run.result.isEmpty() && !agrees(job, run.exitCode, document.object()))
        unknown(QStringLiteral("its result does not say what its exit code claims"));
}

namespace {

// The child's typed verdict in the engine's words, with what it counted.
QString verdict(const QJsonObject& object) {
    engine::VerifyResult result;
    result.compared =
        static_cast<std::int32_t>(object.value(QLatin1String("compared")).toInteger());
    result.doubtfulReplies = object.value(QLatin1String("doubtful")).toInt();
    const QString length = grouped(object.value(QLatin1String("length")).toInteger());
    if (object.value(QLatin1String("verified")).toBool())
        return QStringLiteral("%1, %2 bytes").arg(engine::verifyMessage(result), length);
    // Rows in live memory, which the controller rewrites, fail nothing.
    for (const QJsonValue& row : object.value(QLatin1String("differences")).toArray())
        if (!row.toObject().value(QLatin1String("live")).toBool()) ++result.programDifferences;
    result.end = engine::VerifyEnd::Differs;
    return QStringLiteral("%1, %2 %3, %4 bytes")
        .arg(engine::verifyMessage(result), grouped(result.programDifferences),
             result.programDifferences == 1 ? QStringLiteral("difference")
                                            : QStringLiteral("differences"),
             length);
}

QString parameters(const QJsonObject& object) {
    QStringList pairs;
    for (const QJsonValue& each : object.value(QLatin1String("parameters")).toArray())
        pairs << QStringLiteral("%1=%2")
                     .arg(each.toObject().value(QLatin1String("number")).toInteger())
                     .arg(each.toObject().value(QLatin1String("value")).toInteger());
    return pairs.join(QStringLiteral(" "));
}

QString errorTexts(const QJsonObject& object) {
    QStringList texts;
    for (const QJsonValue& each : object.value(QLatin1String("errors")).toArray())
        texts << each.toString();
    return texts.isEmpty() ? engine::noErrorBitsText : texts.join(QStringLiteral(", "));
}

// What a run that did its work says.
QString success(const ControllerRun& run, Job job, const QString& detail) {
    const QJsonObject object = QJsonDocument::fromJson(run.result.toUtf8()).object();
    switch (job) {
    case Job::Upload:
        return run.progress ? QStringLiteral("uploaded, %1 bytes").arg(grouped(run.progress->total))
                            : QStringLiteral("uploaded");
    case Job::UploadVerify:
    case Job::Verify:
        return verdict(object);
    case Job::Save:
        return QStringLiteral("saved %1 bytes to %2")
            .arg(grouped(object.value(QLatin1String("bytes")).toInteger()),
                 object.value(QLatin1String("path")).toString());
    case Job::Start:
        return QStringLiteral("started");
    case Job::Stop:
        return QStringLiteral("stopped");
    case Job::Eeprom:
        return QStringLiteral("%1 area committed to EEPROM").arg(detail);
    case Job::Status:
        return errorTexts(object);
    case Job::ParamGet:
        return parameters(object);
    case Job::ParamSet:
        return detail;
    }
    return {};
}

// What a run that did not: why, and how far it got.
QString failure(const ControllerRun& run, Job job) {
    QString words = run.problem.isEmpty() ? exitWordFor(job, run.exitCode) : run.problem;
    // An object the run's exit code belies has no words to add.
    if (!run.result.isEmpty() && run.problem.isEmpty()) {
        const QJsonValue error =
            QJsonDocument::fromJson(run.result.toUtf8()).object().value(QLatin1String("error"));
        if (error.isString() && error.toString() != words)
            words += QStringLiteral(" (%1)").arg(error.toString());
    }
    if (run.progress)
        words += QStringLiteral(", %1 %2 of %3 bytes")
                     .arg(run.progress->label, grouped(run.progress->done),
                          grouped(run.progress->total));
    return words;
}

} // namespace

bool didItsWork(const ControllerRun& run, Job job) {
    if (!run.problem.isEmpty() || (printsJson(job) && run.result.isEmpty())) return false;
    if (job == Job::Save) return run.exitCode == exitDone;
    return run.exitCode == exitDone || run.exitCode == exitDiffers;
}

QString exitWordFor(Job job, int exitCode) {
    return QString::fromLatin1(job == Job::Save ? saveExitWord(exitCode) : exitWord(exitCode));
}

QString endLine(const ControllerRun& run, Job job, const QString& detail) {
    QString words;
    if (didItsWork(run, job)) words = success(run, job, detail);
    // takeOutput has seen the object say so.
    else if (job == Job::Save && run.problem.isEmpty() && run.exitCode == exitNothingToSave)
        words = QStringLiteral("nothing to save, the %1 area holds only zeros; no file written")
                    .arg(detail);
    else
        words = failure(run, job);
    // Names and paths may hold "%1": one arg() call, so that none is read as a place.
    return QStringLiteral("%1: %2, %3 s")
        .arg(run.name, words, QString::number(run.seconds, 'f', 1));
}

QString jsonEntry(const ControllerRun& run, Job job) {
    JsonObject entry;
    entry.add("station",
              run.station.isEmpty() ? std::optional<QString>() : std::optional(run.station));
    entry.add("port", run.port)
        .add("exit", exitWordFor(job, run.exitCode))
        .add("exitCode", run.exitCode)
        .add("problem",
             run.problem.isEmpty() ? std::optional<QString>() : std::optional(run.problem))
        .addRaw("seconds", QString::number(run.seconds, 'f', 3))
        .addRaw("result", run.result.isEmpty() ? QStringLiteral("null") : run.result);
    return entry.text();
}

} // namespace cli
