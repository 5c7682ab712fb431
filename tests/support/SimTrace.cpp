/*
 * Turns the simulator's trace into one entry per event, keeps only the frames, and waits for a
 * number of them. wireTrace rewrites each line and may fold a retry into the attempt before it.
 * sentFrames filters that output through isFrame. waitForFrames rereads sentFrames every 10 ms
 * until enough frames appear or the deadline passes.
 */
#include "tests/support/SimTrace.h"

#include <thread>

std::string frameBytes(const std::string& entry) {
    // An entry without " -> " comes back whole, since find gives npos and substr(0, npos) takes
    // the rest.
    return entry.substr(0, entry.find(" -> "));
}

namespace {

bool isFrame(const std::string& entry) {
    // rfind(prefix, 0) == 0 is a prefix test, so entries starting "ignored " or "note " are not
    // frames even though they carry an arrow.
    return entry != "burst" && entry.find(" -> ") != std::string::npos &&
           entry.rfind("ignored ", 0) != 0 && entry.rfind("note ", 0) != 0;
}

} // namespace

std::vector<std::string> wireTrace(const SimProcess& sim, bool everyAttempt) {
    std::vector<std::string> out;
    for (const auto& line : sim.traceLines()) {
        if (line.find("(resync burst)") != std::string::npos) {
            out.push_back("burst");
            continue;
        }
        if (line.rfind("frame ", 0) != 0) {
            out.push_back(line);
            continue;
        }
        // Drops the six-character "frame " prefix and everything from the first " (" on; with no "
        // (" the count wraps to a huge value and substr keeps the rest of the line.
        const std::string entry = line.substr(6, line.find(" (") - 6);
        // The same frame straight after a burst that followed it: a retry.
        const bool retry = out.size() >= 2 && out.back() == "burst" &&
                           isFrame(out[out.size() - 2]) &&
                           frameBytes(out[out.size() - 2]) == frameBytes(entry);
        if (retry && !everyAttempt) {
            // Example: out ends with an "A -> 00" entry then "burst", and entry is "A -> 5F". The
            // burst is popped and the earlier entry becomes "A -> 5F".
            out.pop_back();
            out.back() = entry;
        } else {
            out.push_back(entry);
        }
    }
    return out;
}

std::vector<std::string> sentFrames(const SimProcess& sim, bool everyAttempt) {
    std::vector<std::string> out;
    for (auto& entry : wireTrace(sim, everyAttempt))
        if (isFrame(entry)) out.push_back(std::move(entry));
    return out;
}

std::vector<std::string> waitForFrames(const SimProcess& sim, std::size_t count,
                                       std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    auto frames = sentFrames(sim);
    while (frames.size() < count && std::chrono::steady_clock::now() < end) {
        // Rebuilding the whole list each time keeps folding consistent as new lines arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames = sentFrames(sim);
    }
    return frames;
}
