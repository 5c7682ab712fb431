// libFuzzer target: any bytes as what a controller answers to the link's frames,
// and when, checked against a model of the line.
#include "tests/engine/fuzz/ReplyChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = replycheck::checkReplies(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
