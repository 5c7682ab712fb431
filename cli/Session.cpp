/*
 * Runs one command's link on the port the command line names, and tells the link's failures on
 * standard error. The constructor wires the member listener and the invocation's settings into the
 * connection's link. open starts the trace first, when --trace is given, and opens the port after
 * it; it returns an ending whenever the command must stop. steps and interrupted both poll the
 * same Ctrl-C flag, and interruptedAfter closes the port before it says how far the command got.
 */
#include "cli/Session.h"

#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "engine/ProgramFiles.h"
#include "platform/Interrupt.h"

namespace cli {

// A fixed no-communication line comes first, then each of the failure's details.
void ErrorLineListener::exchangeFailed(const engine::LinkFailure& failure) {
    printErrorLine(engine::noCommunicationText);
    for (const QString& detail : failure.details)
        printErrorText(detail);
}

void ErrorLineListener::portUnavailable(const platform::OpenResult& result) {
    printErrorLine(engine::openFailureText(result));
}

// The connection is declared after port, sleeper and listener, so all three are built before it
// takes them.
Session::Session(const Invocation& invocation) : invocation(invocation), connection(port, sleeper) {
    engine::Link& link = connection.link();
    link.setListener(&listener);
    link.setSettings(invocation.link);
    link.setSettingWords(settingWords());
}

Session::~Session() {
    connection.close();
    connection.link().setListener(nullptr);
}

// The program's own files join the inputs, so a trace that names any of them is refused. The
// callback reports a write failure that comes after the trace has begun.
std::optional<Ending> Session::startTrace(const QStringList& inputs) {
    const QString& path = invocation.tracePath;
    const QStringList program = engine::filesOfName(invocation.name, invocation.folder);
    const engine::TraceRefusal refusal = connection.startTrace(
        path, inputs + program, {QStringLiteral("tamsel-cli " TAMSEL_VERSION), true},
        [path](const QString& reason) {
            printErrorLine(QStringLiteral("tamsel-cli: the trace file %1 could not be written: "
                                          "%2; the rest of the trace is lost")
                               .arg(path, reason));
        });
    switch (refusal.why) {
    case engine::TraceRefusal::Why::None:
        return std::nullopt;
    case engine::TraceRefusal::Why::CantWrite:
        printErrorLine(QStringLiteral("tamsel-cli: the trace file %1 could not be written: %2")
                           .arg(path, refusal.detail));
        break;
    case engine::TraceRefusal::Why::IsInput: {
        const QString& input = refusal.detail;
        // A file the command reads, or one that is not among the program's files, is called
        // something the command reads. Only a program file that the command does not pass is named
        // as the program's.
        const QString what = inputs.contains(input) || !program.contains(input)
                                 ? QStringLiteral("which this command reads")
                                 : QStringLiteral("a file of the program %1").arg(invocation.name);
        printErrorLine(
            QStringLiteral("tamsel-cli: the trace file %1 is %2, %3; give --trace another file")
                .arg(path, input, what));
        break;
    }
    }
    return badInputEnding();
}

// The trace starts first, so a refused trace leaves the port unopened.
std::optional<Ending> Session::open(const QStringList& inputs) {
    if (!invocation.tracePath.isEmpty())
        if (const auto failed = startTrace(inputs)) return failed;
    const platform::OpenResult opened = connection.open();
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
    if (const QString note = connection.untoldNote(opened); !note.isEmpty()) printErrorLine(note);
    // A Ctrl-C that arrives during the open stops here, before the command sends anything.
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
    connection.close();
    printErrorLine(QStringLiteral("Interrupted: %1.").arg(howFar));
    return exitInterrupted;
}

} // namespace cli
