#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Faults {
    bool silent = false;
    std::optional<std::uint8_t> wrongReply;
    int dropEvery = 0;
    int lateMs = 0;
    int garbage = 0;
    int trailing = 0;   // bytes 0x5A after each answer
    int strayEvery = 0; // one byte 0x5A after every Nth answer
    int hangupAfter = 0;
    // Every Nth answer waits for the frame after it (a retry), then goes at once,
    // just ahead of that frame's own answer.
    int holdEvery = 0;
};

struct Options {
    std::string link = "/tmp/tamsel-sim";
    std::string trace;
    std::string dump; // all memory written here on exit, for a client to check
    std::uint8_t errorStatus = 0;
    bool run = false;
    bool traceSpeed = false; // a note in the trace when frames come at a new speed
    bool echo = false;       // a loopback plug: every byte goes straight back
    int turnaroundUs = 1000; // controller's think time after the frame's last byte
    std::vector<std::pair<std::uint16_t, std::uint8_t>> sets;
    std::vector<std::pair<std::uint16_t, std::string>> loads;
    std::vector<std::uint16_t> countedWords;
    std::vector<std::uint16_t> toggles;
    Faults faults;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; on failure returns nothing and sets error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

std::string usageText();

} // namespace sim
