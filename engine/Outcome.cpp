/*
 * Words a LinkOutcome for people and records. outcomeWords gives up to two advice sentences, for
 * late replies and for noisy ones. outcomeError gives a short error word, in which a failed
 * exchange outranks doubt. stopWords names why the link stopped an operation.
 */
#include "engine/Outcome.h"

namespace engine {

QString outcomeWords(const LinkOutcome& outcome, const SettingWords& words, ReplyMode mode) {
    const bool fast = mode == ReplyMode::Fast;
    // Noisy replies are counted among the doubtful ones, so the rest are late. Example: 3 doubtful
    // and 1 noisy give one sentence for 2 late replies and one for 1 noisy reply.
    const int late = outcome.doubtfulReplies - outcome.noisyReplies;
    QStringList lines;
    auto replies = [](int count) {
        return count == 1 ? QStringLiteral("1 reply came")
                          : QStringLiteral("%1 replies came").arg(count);
    };
    if (late > 0)
        lines << QStringLiteral("%1 after the reply delay: values may belong to the previous "
                                "address. %2")
                     .arg(replies(late), fast ? words.lateAdviceInFast : words.lateAdvice);
    if (outcome.noisyReplies > 0)
        lines << QStringLiteral("%1 among bytes that are no reply: noise on the line, or a speed "
                                "mismatch; values may be wrong. %2")
                     .arg(replies(outcome.noisyReplies),
                          fast ? words.noiseAdviceInFast : words.noiseAdvice);
    // Empty when there were neither late nor noisy replies.
    return lines.join(u' ');
}

std::optional<QString> outcomeError(const LinkOutcome& outcome) {
    switch (outcome.status) {
    case ExchangeStatus::NoReply:
        return QStringLiteral("no reply");
    case ExchangeStatus::WrongReply:
        return QStringLiteral("wrong reply");
    case ExchangeStatus::PortLost:
        return QStringLiteral("port lost");
    case ExchangeStatus::NoPortOpen:
    // Here a port that could not be opened and a closed one both read "no port"; stopWords tells
    // the two apart.
    case ExchangeStatus::Closed:
        return QStringLiteral("no port");
    case ExchangeStatus::Interrupted:
        return QStringLiteral("interrupted");
    case ExchangeStatus::Ok:
        break;
    }
    // Reached only for Ok, so doubt is named only when no exchange failed.
    if (outcome.doubtfulReplies > 0) return QStringLiteral("doubtful replies");
    return std::nullopt;
}

QString stopWords(const LinkOutcome& outcome) {
    switch (outcome.status) {
    case ExchangeStatus::Ok:
        break;
    case ExchangeStatus::NoReply:
        return QStringLiteral("no reply");
    case ExchangeStatus::WrongReply:
        return QStringLiteral("wrong reply");
    // A port that went, or that could not be opened again after it went.
    case ExchangeStatus::PortLost:
    case ExchangeStatus::NoPortOpen:
        return QStringLiteral("port lost");
    case ExchangeStatus::Closed:
        return QStringLiteral("closed");
    case ExchangeStatus::Interrupted:
        return QStringLiteral("interrupted");
    }
    // An Ok status gives an empty string even when some replies were doubtful.
    return {};
}

} // namespace engine
