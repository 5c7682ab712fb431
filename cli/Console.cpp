#include "cli/Console.h"

#include <cstdio>

namespace cli {

namespace {
void put(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

void printLine(const QString& line) {
    put(stdout, line + u'\n');
}

void printErrorLine(const QString& line) {
    put(stderr, line + u'\n');
}

void writeError(const QString& text) {
    put(stderr, text);
}

void writeOut(const QString& text) {
    put(stdout, text);
}

} // namespace cli
