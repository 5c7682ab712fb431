/*
 * Turns how an operation or command went into an Ending: an exit code and the error word a JSON
 * object carries. ending() ranks an interruption first, then the outcome's error, then the
 * caller's clean code. Ran(int) maps a bare exit code onto the same endings. tellDoubts prints the
 * engine's doubt words, using this command line's option names.
 */
#include "cli/Ending.h"

#include "cli/Console.h"

namespace cli {

Ending ending(const engine::LinkOutcome& outcome, bool interrupted, int clean) {
    // Either sign of Ctrl-C outranks the outcome, so a run stopped by the user ends as interrupted
    // even when the engine also reported an error.
    if (interrupted || outcome.status == engine::ExchangeStatus::Interrupted)
        return interruptedEnding();
    // Any error ends in exit 2, whatever `clean` was, so a verify that failed to talk never
    // reports differences.
    if (const auto error = engine::outcomeError(outcome)) return {exitNoCommunication, error};
    return {clean, std::nullopt};
}

Ran::Ran(int exitCode) : end{exitCode, std::nullopt} {
    switch (exitCode) {
    case exitDone:
    case exitDiffers:
        break;
    case exitBadInput:
        end = badInputEnding();
        break;
    case exitInterrupted:
        end = interruptedEnding();
        break;
    default:
        // Every other code, such as 2, 4 or 5, keeps its own exit code and gets the error word "no
        // communication".
        end.error = QStringLiteral("no communication");
    }
}

QString Ran::resultWord() const {
    if (end.error) return *end.error;
    // Without an error word, exit 1 reads as "differs" and every other code as "ok".
    return end.exitCode == exitDiffers ? QStringLiteral("differs") : QStringLiteral("ok");
}

engine::SettingWords settingWords() {
    engine::SettingWords words;
    words.speed = QStringLiteral("try --baud %1 if the controller runs at that speed");
    words.raiseDelay =
        QStringLiteral("--delay %1, with --fast so that a long delay slows only a late reply");
    words.lateAdvice = QStringLiteral("Raise --delay or use --fast.");
    words.noiseAdvice = QStringLiteral("Check the cable and --baud; --fast refuses such replies.");
    words.raiseDelayInFast = QStringLiteral("--delay %1");
    words.lateAdviceInFast = QStringLiteral("Raise --delay.");
    words.noiseAdviceInFast = QStringLiteral("Check the cable and --baud.");
    return words;
}

void tellDoubts(const engine::LinkOutcome& outcome, engine::ReplyMode mode, const QString& lead) {
    const QString words = engine::outcomeWords(outcome, settingWords(), mode);
    if (words.isEmpty()) return;
    printErrorLine(lead.isEmpty() ? words : lead + u' ' + words);
}

} // namespace cli
