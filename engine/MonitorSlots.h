#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// What the monitor reads for each listing row: 21 slots, one per row (slot 20 is
// cleared with the rest but never set or polled). Flags are 16-bit Booleans,
// True being -1, as the listing writes them.
struct MonitorSlots {
    static constexpr int count = 21;
    enum class Kind { None, Bit, WordBit, Word, DoubleWord };

    std::array<std::int16_t, count> isBit{};
    std::array<std::int16_t, count> isWord{};
    std::array<std::int16_t, count> isDoubleWord{};
    std::array<std::int16_t, count> isWordBit{};
    std::array<std::int16_t, count> slotAddress{};
    std::array<std::int16_t, count> bitNumber{};

    // The first set flag in the order bit, word bit, word, double word.
    Kind kind(int slot) const {
        const auto i = static_cast<std::size_t>(slot);
        if (isBit[i]) return Kind::Bit;
        if (isWordBit[i]) return Kind::WordBit;
        if (isWord[i]) return Kind::Word;
        if (isDoubleWord[i]) return Kind::DoubleWord;
        return Kind::None;
    }

    void clearKinds() {
        isBit.fill(0);
        isWord.fill(0);
        isDoubleWord.fill(0);
        isWordBit.fill(0);
    }
};

} // namespace engine
