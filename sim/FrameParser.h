#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kShortFrameSize = 9;
inline constexpr std::size_t kLongFrameSize = 13;

// One complete frame as it came off the line (9 or 13 bytes).
struct Frame {
    Bytes bytes;

    std::uint8_t command() const { return bytes[2]; }
    bool isLong() const { return bytes.size() == kLongFrameSize; }
    // Short frames: the argument byte. Long frames: data byte 0.
    std::uint8_t argument() const { return bytes[3]; }
    std::uint16_t address() const;
    // The five data bytes of a long frame.
    Bytes data() const { return Bytes(bytes.begin() + 3, bytes.begin() + 8); }
};

// Sum of bytes 2..5, the same positions for both layouts.
std::uint16_t frameChecksum(const std::uint8_t* frame);

// Splits the incoming byte stream into frames.
//
// Frames carry no length field and no start marker, only the 00 FF FF trailer, so the
// parser keeps the last 13 bytes and, whenever they end in the trailer, tries the 13-byte
// window (command 0 only) and then the 9-byte window. A window counts as a frame when its
// checksum matches; everything that falls out of the window or precedes an accepted frame
// is junk (the resync burst among it). This survives a burst right before a frame and long
// frames whose data bytes themselves contain 00 FF FF.
class FrameParser {
  public:
    // Feeds one byte; returns the frame that this byte completed, if any.
    std::optional<Frame> push(std::uint8_t byte);

    // Bytes given up since the last call (junk, bursts, frames with a bad checksum).
    Bytes takeDiscarded();

    // Gives up everything pending, e.g. after a silent gap on the line; returns all of it.
    Bytes flush();

    bool idle() const { return window_.empty() && discarded_.empty(); }

  private:
    Bytes window_;
    Bytes discarded_;
};

// A run of discarded bytes with a label: "resync burst", "bad checksum" or "junk".
struct Discarded {
    Bytes bytes;
    std::string label;
};

// Cuts discarded bytes into resync bursts and the runs between them.
std::vector<Discarded> splitDiscarded(const Bytes& bytes);

std::string toHex(const Bytes& bytes);

} // namespace sim
