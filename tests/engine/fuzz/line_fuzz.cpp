// libFuzzer target: any bytes as one listing line.
#include "tests/engine/fuzz/LineChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the slot and the "512 DW" state; the rest is the line.
    const int slot = data[0] % engine::MonitorSlots::count;
    const bool dw512 = (data[0] & 0x80) != 0;
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data + 1),
                                             static_cast<qsizetype>(size - 1));
    const std::string fault = checkLine(line, slot, dw512);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: \"%s\"\n", fault.c_str(), line.toLatin1().constData());
        std::abort();
    }
    return 0;
}
