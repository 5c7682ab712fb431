#include "sim/FrameParser.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

const Bytes kBurst{0x08, 0x02, 0x0A, 0xFF, 0xFF};

bool hasTrailer(const std::uint8_t* end) {
    return end[-3] == 0x00 && end[-2] == 0xFF && end[-1] == 0xFF;
}

bool checksumMatches(const std::uint8_t* frame) {
    return (frame[0] | frame[1] << 8) == frameChecksum(frame);
}

} // namespace

std::uint16_t Frame::address() const {
    const std::size_t at = isLong() ? 8 : 4;
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint16_t frameChecksum(const std::uint8_t* frame) {
    return static_cast<std::uint16_t>(frame[2] + frame[3] + frame[4] + frame[5]);
}

std::optional<Frame> FrameParser::push(std::uint8_t byte) {
    window_.push_back(byte);
    if (window_.size() > kLongFrameSize) {
        discarded_.push_back(window_.front());
        window_.erase(window_.begin());
    }
    if (window_.size() < kShortFrameSize || !hasTrailer(window_.data() + window_.size()))
        return std::nullopt;

    // The long window first: a long frame's last nine bytes can pass as a short frame.
    std::size_t size = 0;
    const std::uint8_t* end = window_.data() + window_.size();
    // (end - size)[2], not end[-size + 2]: the size is unsigned, and -size would
    // wrap to an offset past the end of memory.
    if (window_.size() == kLongFrameSize && (end - kLongFrameSize)[2] == 0 &&
        checksumMatches(end - kLongFrameSize))
        size = kLongFrameSize;
    else if ((end - kShortFrameSize)[2] != 0 && checksumMatches(end - kShortFrameSize))
        size = kShortFrameSize;
    if (size == 0) return std::nullopt;

    const auto start = window_.end() - static_cast<std::ptrdiff_t>(size);
    discarded_.insert(discarded_.end(), window_.begin(), start);
    Frame frame{Bytes(start, window_.end())};
    window_.clear();
    return frame;
}

Bytes FrameParser::takeDiscarded() {
    Bytes out;
    out.swap(discarded_);
    return out;
}

Bytes FrameParser::flush() {
    discarded_.insert(discarded_.end(), window_.begin(), window_.end());
    window_.clear();
    return takeDiscarded();
}

std::vector<Discarded> splitDiscarded(const Bytes& bytes) {
    std::vector<Discarded> out;
    auto addRun = [&out](Bytes run) {
        if (run.empty()) return;
        const bool frameSized = run.size() == kShortFrameSize || run.size() == kLongFrameSize;
        // A frame-sized run whose checksum matches was turned away for something else,
        // e.g. the head of a long frame cut short by a gap.
        const bool badFrame =
            frameSized && hasTrailer(run.data() + run.size()) && !checksumMatches(run.data());
        out.push_back({std::move(run), badFrame ? "bad checksum" : "junk"});
    };
    auto from = bytes.begin();
    for (auto at = from; at != bytes.end();) {
        at = std::search(at, bytes.end(), kBurst.begin(), kBurst.end());
        if (at == bytes.end()) break;
        addRun(Bytes(from, at));
        out.push_back({kBurst, "resync burst"});
        at += static_cast<std::ptrdiff_t>(kBurst.size());
        from = at;
    }
    addRun(Bytes(from, bytes.end()));
    return out;
}

std::string toHex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

} // namespace sim
