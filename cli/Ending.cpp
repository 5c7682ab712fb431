#include "cli/Ending.h"

#include "cli/Console.h"

namespace cli {

Ending ending(const engine::LinkOutcome& outcome, bool interrupted, int clean) {
    if (interrupted) return interruptedEnding();
    switch (outcome.status) {
    case engine::ExchangeStatus::NoReply:
        return {exitNoCommunication, QStringLiteral("no reply")};
    case engine::ExchangeStatus::WrongReply:
        return {exitNoCommunication, QStringLiteral("wrong reply")};
    case engine::ExchangeStatus::PortLost:
        return {exitNoCommunication, QStringLiteral("port lost")};
    case engine::ExchangeStatus::NoPortOpen:
    case engine::ExchangeStatus::Closed:
        return noPortEnding();
    case engine::ExchangeStatus::Interrupted:
        return interruptedEnding();
    case engine::ExchangeStatus::Ok:
        break;
    }
    if (outcome.doubtfulReplies > 0)
        return {exitNoCommunication, QStringLiteral("doubtful replies")};
    return {clean, std::nullopt};
}

engine::SettingWords settingWords() {
    engine::SettingWords words;
    words.speed = QStringLiteral("try --baud %1 if the controller runs at that speed");
    words.raiseDelay =
        QStringLiteral("--delay %1, with --fast so that a long delay slows only a late reply");
    words.lateAdvice = QStringLiteral("Raise --delay or use --fast.");
    words.noiseAdvice = QStringLiteral("Check the cable and --baud; --fast refuses such replies.");
    return words;
}

void tellDoubts(const engine::LinkOutcome& outcome, const QString& lead) {
    const QString words = engine::outcomeWords(outcome, settingWords());
    if (words.isEmpty()) return;
    printErrorLine(lead.isEmpty() ? words : lead + u' ' + words);
}

} // namespace cli
