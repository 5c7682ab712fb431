#include "cli/Session.h"

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "engine/ProgramFiles.h"
#include "platform/Interrupt.h"
#include "platform/Places.h"

#include <QDateTime>

namespace cli {

void ErrorLineListener::exchangeFailed(const engine::LinkFailure& failure) {
    printErrorLine(engine::noCommunicationText);
    for (const QString& detail : failure.details)
        printErrorText(detail);
}

void ErrorLineListener::portUnavailable(const platform::OpenResult& result) {
    printErrorLine(engine::openFailureText(result));
}

Session::Session(const Invocation& invocation) : invocation(invocation), link_(port, sleeper) {
    link_.setListener(&listener);
    link_.setSettings(invocation.link);
    link_.setSettingWords(settingWords());
}

Session::~Session() {
    link_.closePort();
    link_.setTrace(nullptr);
    link_.setListener(nullptr);
}

std::optional<Ending> Session::openTrace(const QStringList& inputs) {
    const QString& path = invocation.tracePath;
    const QString why = trace.open(path);
    if (!why.isEmpty()) {
        printErrorLine(QStringLiteral("tamsel-cli: the trace file %1 could not be written: %2")
                           .arg(path, why));
        return badInputEnding();
    }
    const engine::LinkSettings& settings = link_.settings();
    const QString device = platform::deviceForPortText(settings.device);
    const QStringList program = engine::filesOfName(invocation.name, invocation.folder);
    for (const QString& input : inputs + program + QStringList{device}) {
        if (input.isEmpty() || !trace.isFile(input)) continue;
        const QString what = inputs.contains(input) || input == device || !program.contains(input)
                                 ? QStringLiteral("which this command reads")
                                 : QStringLiteral("a file of the program %1").arg(invocation.name);
        printErrorLine(
            QStringLiteral("tamsel-cli: the trace file %1 is %2, %3; give --trace another file")
                .arg(path, input, what));
        return badInputEnding();
    }
    trace.onLost([path](const QString& reason) {
        printErrorLine(QStringLiteral("tamsel-cli: the trace file %1 could not be written: %2; "
                                      "the rest of the trace is lost")
                           .arg(path, reason));
    });
    const QDateTime now = QDateTime::currentDateTime();
    trace.writeHeader(
        QStringLiteral("tamsel-cli " TAMSEL_VERSION ", %1, port %2, %3 bit/s, reply delay %4 ms, "
                       "%5 replies")
            .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                 device.isEmpty() ? settings.device : device)
            .arg(settings.baud)
            .arg(settings.replyDelayMs)
            .arg(settings.replyMode == engine::ReplyMode::Fast ? QStringLiteral("fast")
                                                               : QStringLiteral("fixed")));
    link_.setTrace(&trace);
    return std::nullopt;
}

std::optional<Ending> Session::open(const QStringList& inputs) {
    if (!invocation.tracePath.isEmpty())
        if (const auto failed = openTrace(inputs)) return failed;
    const platform::OpenResult opened = link_.open();
    auto stopped = [this] {
        interruptedAfter(QStringLiteral("nothing was sent"));
        return interruptedEnding();
    };
    // An open cut short by Ctrl-C is no port problem.
    if (!opened.ok() && interrupted()) return stopped();
    if (!opened.ok()) {
        printErrorLine(engine::openFailureText(opened));
        return noPortEnding();
    }
    if (!opened.note.isEmpty()) printErrorLine(opened.note + QLatin1Char('.'));
    if (interrupted()) return stopped();
    return std::nullopt;
}

engine::Steps Session::steps() {
    return {nullptr, [] { return platform::interruptRequested(); }};
}

bool Session::interrupted() {
    return platform::interruptRequested();
}

int Session::interruptedAfter(const QString& howFar) {
    link_.closePort();
    printErrorLine(QStringLiteral("Interrupted: %1.").arg(howFar));
    return exitInterrupted;
}

} // namespace cli
