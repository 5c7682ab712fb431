#pragma once

#include <QStringList>
#include <string>
#include <vector>

// A six-line listing of words, a double word and word bits over preset memory,
// which both faces monitor against the simulator: they must send the same reads.
namespace smallListing {

inline std::vector<std::string> presets() {
    return {"--set",       "0x2214=0xFF", "--set",       "0x2215=0xFF", "--set",
            "0x2216=0x34", "--set",       "0x2217=0x12", "--set",       "0x221A=0x01",
            "--set",       "0x221C=0x80", "--set",       "0x221D=0x01"};
}

inline QStringList lines() {
    return {"LDW 10", "LDW 11", "LDW32 12", "DA 14 8", "DA 14 7", "DAN 14 9"};
}

// One cycle as tamsel-cli's monitor prints it.
inline QString printedCycle() {
    return QStringLiteral("-1           0 -LDW 10\n"
                          "4660         1 -LDW 11\n"
                          "65536        2 -LDW32 12\n"
                          "1            3 -DA 14 8\n"
                          "1            4 -DA 14 7\n"
                          "0            5 -DAN 14 9\n");
}

// The reads of one "PLC" cycle, with the simulator's replies.
inline std::vector<std::string> cycleFrames() {
    return {
        "37 00 01 00 14 22 00 FF FF -> FF", "38 00 01 00 15 22 00 FF FF -> FF",
        "39 00 01 00 16 22 00 FF FF -> 34", "3A 00 01 00 17 22 00 FF FF -> 12",
        "3B 00 01 00 18 22 00 FF FF -> 00", "3C 00 01 00 19 22 00 FF FF -> 00",
        "3D 00 01 00 1A 22 00 FF FF -> 01", "3E 00 01 00 1B 22 00 FF FF -> 00",
        "40 00 01 00 1D 22 00 FF FF -> 01", "3F 00 01 00 1C 22 00 FF FF -> 80",
        "40 00 01 00 1D 22 00 FF FF -> 01",
    };
}

} // namespace smallListing
