// libFuzzer target: any bytes as the line into the simulator's frame parser.
#include "tests/sim/fuzz/FrameChecks.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const std::string& fault, const std::uint8_t* data, std::size_t size) {
    std::fprintf(stderr, "%s after %s\n", fault.c_str(),
                 sim::toHex(sim::Bytes(data, data + size)).c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte says how often the discarded bytes are taken (low half, 0: only
    // at frames) and how often a silent gap flushes the parser (high half, 0: never).
    const unsigned takeEvery = data[0] & 0x0F;
    const unsigned flushEvery = (data[0] >> 4) * 7u;
    const std::uint8_t* line = data + 1;
    const std::size_t length = size - 1;

    if (std::string fault = framecheck::checkRuns(sim::Bytes(line, line + length)); !fault.empty())
        fail(fault, line, length);

    framecheck::ParserCheck check;
    for (std::size_t i = 0; i < length; ++i) {
        std::string fault = check.push(line[i]);
        if (fault.empty() && takeEvery && (i + 1) % takeEvery == 0) fault = check.take();
        if (fault.empty() && flushEvery && (i + 1) % flushEvery == 0) fault = check.flush();
        if (!fault.empty()) fail(fault, line, i + 1);
    }
    if (std::string fault = check.flush(); !fault.empty()) fail(fault, line, length);
    return 0;
}
