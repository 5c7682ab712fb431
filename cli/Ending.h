#pragma once

#include "cli/ExitCode.h"
#include "engine/History.h"
#include "engine/LinkDoctor.h"
#include "engine/Outcome.h"

#include <QString>
#include <optional>
#include <vector>

namespace cli {

// How a command ends for a script: its exit code, and the "error" of its JSON
// object (null when nothing went wrong).
struct Ending {
    int exitCode = exitDone;
    std::optional<QString> error;
};

// The one place an operation's outcome becomes an exit code and an error word.
// `clean` is the exit code of a run that went well (1: verify found
// differences). A failed exchange outranks doubt; doubt outranks `clean`.
Ending ending(const engine::LinkOutcome& outcome, bool interrupted, int clean = exitDone);

// How a command the history keeps ended, with what the history keeps of it
// beyond the command line itself: the file, its SHA-256, bytes and doubt.
struct Ran {
    Ran(int exitCode);
    Ran(Ending end, engine::HistoryEntry facts = {})
        : end(std::move(end)), facts(std::move(facts)) {}
    Ending end;
    engine::HistoryEntry facts;
    // A check that followed the command (upload --verify): a line of its own in
    // the history, with its own result, and the run's exit code.
    struct Check {
        QString command; // "verify"
        Ending end;
        engine::HistoryEntry facts;
    };
    std::optional<Check> then;
    // Lines of their own in place of the facts' one (a parameters file: a line
    // for each parameter written), each with its result word.
    std::vector<engine::HistoryEntry> lines;
    // "ok", "differs", or the error word.
    QString resultWord() const;
    // The run's: the check's when one followed.
    int exitCode() const { return then ? then->end.exitCode : end.exitCode; }
};

// Endings that come before any exchange.
inline Ending noPortEnding() {
    return {exitNoCommunication, QStringLiteral("no port")};
}
inline Ending badInputEnding() {
    return {exitBadInput, QStringLiteral("bad input")};
}
inline Ending interruptedEnding() {
    return {exitInterrupted, QStringLiteral("interrupted")};
}

// How the command line's advice names its options.
engine::SettingWords settingWords();

// Says on standard error why the outcome's replies may not be the controller's,
// after `lead` (what they stand for), the advice fitted to the reply mode the
// command ran in; nothing for an outcome without doubt.
void tellDoubts(const engine::LinkOutcome& outcome, engine::ReplyMode mode,
                const QString& lead = {});

} // namespace cli
