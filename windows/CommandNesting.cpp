/*
 * Decides whether a command clicked while others yield may start. Only a running monitor lets
 * another command in. nestingAmong walks the stack outermost first, stops at the first refusal,
 * and otherwise keeps the outermost monitor that a MONITOR click would join.
 */
#include "windows/CommandNesting.h"

namespace windows {

Nesting nestingOf(Command clicked, Command running) {
    if (running != Command::Monitor) return Nesting::Refused;
    return clicked == Command::Monitor ? Nesting::JoinsRunning : Nesting::Runs;
}

NestingVerdict nestingAmong(Command clicked, const std::vector<Command>& running) {
    NestingVerdict verdict;
    for (const Command r : running) {
        const Nesting n = nestingOf(clicked, r);
        // For the stack {Monitor, Upload} with VERIFY clicked, the monitor allows it but the
        // upload refuses, so the verdict names the upload.
        if (n == Nesting::Refused) return {n, r};
        if (n == Nesting::JoinsRunning && verdict.nesting == Nesting::Runs) verdict = {n, r};
    }
    return verdict;
}

QString commandName(Command command) {
    switch (command) {
    case Command::Upload:
        return QStringLiteral("UPLOAD");
    case Command::Verify:
        return QStringLiteral("VERIFY");
    case Command::Save:
        return QStringLiteral("SAVE");
    case Command::Monitor:
        return QStringLiteral("MONITOR");
    }
    return {};
}

QString refusalNote(Command clicked, Command running) {
    return QStringLiteral("%1 was not started: %2 is running.")
        .arg(commandName(clicked), commandName(running));
}

} // namespace windows
