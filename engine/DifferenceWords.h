#pragma once

#include <QString>
#include <cstdint>

namespace engine {

struct VerifyResult;

// The differences a verify told, as far as its verdict needs them: how many,
// and the absolute address of the first.
struct DifferenceTally {
    int count = 0;
    std::int32_t firstAddress = 0;

    void add(std::int32_t address) {
        if (count++ == 0) firstAddress = address;
    }
};

// "0x3B70": an address as the lists' tips and the verdict write it.
QString hexAddress(std::int32_t address);

// verifyVerdict, with the count and the first address when the area differs:
// "Verify: 3 differences, the first at 0x3B70, in 6,129 bytes compared".
QString verifyVerdict(const VerifyResult& result, const DifferenceTally& tally);

// One difference, told in full: "0x3B73 (offset 3): file 0x04, not a printable
// character; PLC 0x70 'p'", on a line each.
QString differenceTip(std::int32_t address, std::int32_t offset, std::uint8_t computer,
                      std::uint8_t plc);

} // namespace engine
