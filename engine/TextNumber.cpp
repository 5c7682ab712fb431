/*
 * Turns text typed by operators into numbers. leadingNumber packs the text without blanks into a
 * byte string, takes the longest number it can from its start and hands that to strtod.
 * roundHalfEven and parseReplyDelay build on it to give whole values.
 */
#include "engine/TextNumber.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

double leadingNumber(const QString& text) {
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    // Blanks are dropped wherever they stand before the scan, so "1 2.5" reads as 12.5.
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') continue;
        // Anything outside Latin-1 can't be part of a number; it ends the scan.
        s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01');
    }
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        num.push_back(s[i++]);
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            num.push_back(s[i++]);
            ++digits;
        }
    }
    // Digits before and after the point count together, so ".5" gives 0.5, while "-." or "+" alone
    // gives 0.
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        size_t expDigits = 0;
        // At most six exponent digits are taken. "1e" with no digits keeps just 1, and an exponent
        // too large for a double comes out non-finite, which gives 0 below.
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && expDigits < 6) {
            exp.push_back(s[j++]);
            ++expDigits;
        }
        if (expDigits > 0) num += exp;
    }
    const double value = std::strtod(num.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

double roundHalfEven(double value) {
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff < 0.5) return floorValue;
    if (diff > 0.5) return floorValue + 1.0;
    // An exact half goes to whichever neighbour is even: -2.5 has floor -3, which is odd, so it
    // gives -2.
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

int parseReplyDelay(const QString& text) {
    const double ms = roundHalfEven(leadingNumber(text));
    // Zero and negative delays give 0. "250.5" rounds to 250, and "12000" is held at
    // maxReplyDelayMs.
    if (!(ms > 0)) return 0;
    if (ms > maxReplyDelayMs) return maxReplyDelayMs;
    return static_cast<int>(ms);
}

} // namespace engine
