// libFuzzer target: any bytes as what the operator typed into a number box.
#include "tests/engine/fuzz/NumberChecks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding; a zero byte, if any, parts the text from the
    // junk that follows it.
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const char* zero = static_cast<const char*>(std::memchr(rest, 0, length));
    const auto textLength = static_cast<qsizetype>(zero ? zero - rest : length);
    const auto junkLength = static_cast<qsizetype>(length) - textLength - (zero ? 1 : 0);
    const auto decode = [utf8 = (data[0] & 1) != 0](const char* bytes, qsizetype n) {
        return utf8 ? QString::fromUtf8(bytes, n) : QString::fromLatin1(bytes, n);
    };
    const QString text = decode(rest, textLength);
    const QString junk = decode(rest + textLength + (zero ? 1 : 0), junkLength);

    std::string fault = numbercheck::checkNumberText(text, junk);
    // The same bytes as a double, for values no text here reaches.
    if (fault.empty() && length >= sizeof(double)) {
        double x;
        std::memcpy(&x, rest, sizeof x);
        fault = numbercheck::checkRounding(x);
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: \"%s\"\n", fault.c_str(), text.toUtf8().constData());
        std::abort();
    }
    return 0;
}
