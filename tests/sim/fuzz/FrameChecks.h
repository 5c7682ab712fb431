#pragma once

#include "sim/FrameParser.h"

#include <algorithm>
#include <string>

namespace framecheck {

inline const sim::Bytes kBurst{0x08, 0x02, 0x0A, 0xFF, 0xFF};

// A frame judged on its own: trailer, checksum over bytes 2..5, command 0 exactly
// when it is long.
inline bool isFrame(const std::uint8_t* f, std::size_t size) {
    const std::uint8_t* end = f + size;
    if (end[-3] != 0x00 || end[-2] != 0xFF || end[-1] != 0xFF) return false;
    if ((f[0] | f[1] << 8) != f[2] + f[3] + f[4] + f[5]) return false;
    return size == sim::kLongFrameSize ? f[2] == 0 : f[2] != 0;
}

// The runs of a discarded piece put back together give the piece; bursts are cut
// out whole; a run is called a bad checksum only when it has the size and trailer of
// a frame and its checksum really is wrong. Returns an empty string, or the fault.
inline std::string checkRuns(const sim::Bytes& piece) {
    sim::Bytes joined;
    bool lastWasRun = false;
    for (const sim::Discarded& run : sim::splitDiscarded(piece)) {
        if (run.bytes.empty()) return "an empty run";
        joined.insert(joined.end(), run.bytes.begin(), run.bytes.end());
        const bool burst = run.bytes == kBurst;
        if (burst != (run.label == "resync burst")) return "a burst label on the wrong bytes";
        if (burst) {
            lastWasRun = false;
            continue;
        }
        if (lastWasRun) return "two runs side by side";
        lastWasRun = true;
        if (std::search(run.bytes.begin(), run.bytes.end(), kBurst.begin(), kBurst.end()) !=
            run.bytes.end())
            return "a burst left inside a run";
        const std::size_t n = run.bytes.size();
        if (run.label == "bad checksum") {
            const std::uint8_t* b = run.bytes.data();
            if (n != sim::kShortFrameSize && n != sim::kLongFrameSize)
                return "a bad checksum that is no frame in size";
            if (b[n - 3] != 0 || b[n - 2] != 0xFF || b[n - 1] != 0xFF)
                return "a bad checksum without the trailer";
            if ((b[0] | b[1] << 8) == b[2] + b[3] + b[4] + b[5])
                return "a bad checksum whose checksum matches";
        } else if (run.label != "junk") {
            return "an unknown label: " + run.label;
        }
    }
    if (joined != piece) return "the runs do not make up the piece";
    return {};
}

// Drives a parser and checks it against the rules any stream must keep, however
// odd: every byte pushed comes out exactly once and in order, in a frame or given
// up; a frame is returned exactly when the bytes since the last frame or flush end
// in one, the long one when both fit; the parser never holds more than 13 bytes.
// Discarded bytes are taken before each frame is used, as the simulator does.
class ParserCheck {
  public:
    std::string push(std::uint8_t byte) {
        in_.push_back(byte);
        ++sinceBoundary_;
        const std::uint8_t* end = in_.data() + in_.size();
        std::size_t expected = 0;
        if (sinceBoundary_ >= sim::kLongFrameSize &&
            isFrame(end - sim::kLongFrameSize, sim::kLongFrameSize))
            expected = sim::kLongFrameSize;
        else if (sinceBoundary_ >= sim::kShortFrameSize &&
                 isFrame(end - sim::kShortFrameSize, sim::kShortFrameSize))
            expected = sim::kShortFrameSize;

        const auto frame = parser_.push(byte);
        if (!frame) return expected ? "a frame was missed" : std::string();
        if (!expected)
            return "a frame was made of bytes that are none: " + sim::toHex(frame->bytes);
        if (std::string fault = take(); !fault.empty()) return fault;
        const sim::Bytes& bytes = frame->bytes;
        if (bytes.size() != expected) return "the wrong frame size: " + sim::toHex(bytes);
        if (frame->isLong() != (expected == sim::kLongFrameSize) || frame->command() != bytes[2] ||
            (frame->isLong() && frame->data().size() != 5))
            return "frame fields that don't match its bytes";
        sinceBoundary_ = 0;
        return comesOut(bytes, "frame");
    }

    // Takes the discarded bytes at any moment.
    std::string take() {
        const sim::Bytes piece = parser_.takeDiscarded();
        if (std::string fault = checkRuns(piece); !fault.empty()) return fault;
        if (std::string fault = comesOut(piece, "discarded bytes"); !fault.empty()) return fault;
        const std::size_t held = in_.size() - out_;
        if (held > std::min<std::size_t>(sinceBoundary_, sim::kLongFrameSize))
            return "more bytes held than the window";
        return {};
    }

    // As after a silent gap on the line.
    std::string flush() {
        const sim::Bytes piece = parser_.flush();
        if (std::string fault = checkRuns(piece); !fault.empty()) return fault;
        if (std::string fault = comesOut(piece, "flushed bytes"); !fault.empty()) return fault;
        sinceBoundary_ = 0;
        if (out_ != in_.size()) return "a flush kept bytes back";
        if (!parser_.idle() || !parser_.takeDiscarded().empty()) return "not idle after a flush";
        return {};
    }

  private:
    std::string comesOut(const sim::Bytes& bytes, const char* what) {
        if (bytes.size() > in_.size() - out_ ||
            !std::equal(bytes.begin(), bytes.end(), in_.begin() + static_cast<long>(out_)))
            return std::string(what) + " out of order or never pushed: " + sim::toHex(bytes);
        out_ += bytes.size();
        return {};
    }

    sim::FrameParser parser_;
    sim::Bytes in_;
    std::size_t out_ = 0;
    std::size_t sinceBoundary_ = 0;
};

} // namespace framecheck
