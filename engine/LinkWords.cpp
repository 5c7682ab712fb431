/*
 * Reads an operator's words for a line speed, a reply delay and an on/off switch into values, and
 * builds the refusal for each. A parser answers only nullopt, so a caller that wants a message
 * pairs it with the matching refusal.
 */
#include "engine/LinkWords.h"

#include "engine/TextNumber.h"

#include <QStringList>

namespace engine {

std::optional<int> lineSpeedOfWord(const QString& word) {
    for (const int speed : lineSpeeds)
        if (word == QString::number(speed)) return speed;
    return std::nullopt;
}

std::optional<int> replyDelayOfWord(const QString& word) {
    bool ok = false;
    const int ms = word.toInt(&ok, 10);
    // The trimmed comparison refuses " 250" whatever toInt makes of the space.
    if (!ok || ms < 0 || ms > maxReplyDelayMs || word.trimmed() != word) return std::nullopt;
    return ms;
}

std::optional<bool> switchOfWord(const QString& word) {
    static const QStringList on = {"1", "yes", "true", "on"};
    static const QStringList off = {"0", "no", "false", "off"};
    // Lower-cased first, so "YES" and "Off" count too.
    if (on.contains(word.toLower())) return true;
    if (off.contains(word.toLower())) return false;
    return std::nullopt;
}

QString lineSpeedRefusal(const QString& what, const QString& word) {
    return QStringLiteral("%1 takes %2 or %3, not '%4'")
        .arg(what)
        .arg(lineSpeeds[0])
        .arg(lineSpeeds[1])
        .arg(word);
}

QString replyDelayRefusal(const QString& what, const QString& word) {
    return QStringLiteral("%1 takes whole milliseconds from 0 to %2, not '%3'")
        .arg(what)
        .arg(maxReplyDelayMs)
        .arg(word);
}

QString switchRefusal(const QString& what, const QString& word) {
    return QStringLiteral("%1 takes 1 or 0 (yes or no), not '%2'").arg(what, word);
}

} // namespace engine
