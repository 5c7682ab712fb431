#pragma once

#include <QString>
#include <array>
#include <optional>

// A link's speed, reply delay and fast-reply switch as an operator writes them:
// the command line's options, its environment and the stations file read them
// by these rules alone.
namespace engine {

// The two speeds the controller's port runs at.
inline constexpr std::array lineSpeeds = {9600, 115200};

// "9600" or "115200", and nothing else.
std::optional<int> lineSpeedOfWord(const QString& word);
// Whole milliseconds from 0 to maxReplyDelayMs, with no sign of space around.
std::optional<int> replyDelayOfWord(const QString& word);
// On (1, yes, true, on) or off (0, no, false, off), in any case.
std::optional<bool> switchOfWord(const QString& word);

// Why a word was refused, the setting named by `what` ("--baud", "baud", ...):
// "--baud takes 9600 or 115200, not '19200'".
QString lineSpeedRefusal(const QString& what, const QString& word);
QString replyDelayRefusal(const QString& what, const QString& word);
QString switchRefusal(const QString& what, const QString& word);

} // namespace engine
