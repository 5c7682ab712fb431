#include "tests/support/SimTrace.h"

#include <thread>

std::string frameBytes(const std::string& entry) {
    return entry.substr(0, entry.find(" -> "));
}

std::vector<std::string> sentFrames(const SimProcess& sim, bool everyAttempt) {
    std::vector<std::string> out;
    bool afterBurst = false;
    for (const auto& line : sim.traceLines()) {
        if (line.rfind("frame ", 0) == 0) {
            const std::string entry = line.substr(6, line.find(" (") - 6);
            const bool retry =
                afterBurst && !out.empty() && frameBytes(out.back()) == frameBytes(entry);
            if (retry && !everyAttempt)
                out.back() = entry;
            else
                out.push_back(entry);
            afterBurst = false;
        } else if (line.find("(resync burst)") != std::string::npos) {
            afterBurst = true;
        }
    }
    return out;
}

std::vector<std::string> waitForFrames(const SimProcess& sim, std::size_t count,
                                       std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    auto frames = sentFrames(sim);
    while (frames.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames = sentFrames(sim);
    }
    return frames;
}
