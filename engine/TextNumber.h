#pragma once

#include <QString>

namespace engine {

// The number a text begins with, the way operators expect from the old tool:
// blanks anywhere are ignored, an optional sign, digits, an optional fraction and
// exponent; reading stops at the first character that can't continue the number;
// a text that does not start with a number gives 0. "45ab" gives 45.
double leadingNumber(const QString& text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Reply delay in milliseconds from the delay box text, bounded to 0..maxReplyDelayMs.
constexpr int maxReplyDelayMs = 10000;
int parseReplyDelay(const QString& text);

} // namespace engine
