#pragma once

#include "sim/FrameParser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

inline constexpr std::uint8_t kAck = 0xA5;

// Addresses the controller itself changes; everything else only changes when a client
// writes it, so tests can rely on stable values there.
inline constexpr std::uint16_t kBlinkAddress = 0x2050;    // output O 0, bit 0 toggles
inline constexpr std::uint16_t kRunLightAddress = 0x20A0; // T 0..T 7, one byte set at a time
inline constexpr int kRunLightLength = 8;
inline constexpr std::uint16_t kCounterAddress = 0x2200; // word 0, counts up
inline constexpr std::array<std::uint16_t, 4> kLcdScreens{0x3B70, 0x3B90, 0x3BB0, 0x3BD0};
inline constexpr int kLcdScreenSize = 32;

// What a frame did: the reply due (if any), whether it is an acknowledge, and a note for
// the trace.
struct Outcome {
    std::optional<std::uint8_t> reply;
    bool ack = false;
    std::string note;
};

// The controller's state machine: memory, run state, parameters, EEPROM commits.
class Controller {
  public:
    Controller();

    Outcome execute(const Frame& frame);

    // One step of the running program's visible activity; does nothing while stopped.
    void tick();

    std::uint8_t peek(std::uint16_t address) const { return memory_[address]; }
    void poke(std::uint16_t address, std::uint8_t value) { memory_[address] = value; }
    // The little-endian word at address goes up by one before each read of its
    // low byte: a value that changes from one monitor cycle to the next.
    void countWord(std::uint16_t address) { countedWords_.push_back(address); }

    // Bit 0 at `address` flips after each read of it, so a client polling it sees
    // a new value every poll.
    void toggleOnRead(std::uint16_t address) { toggles_.push_back(address); }

    bool running() const { return running_; }
    void setRunning(bool running);
    void setErrorStatus(std::uint8_t status) { errorStatus_ = status; }
    std::uint8_t lastKey() const { return lastKey_; }
    int commits(int area) const { return commits_.at(static_cast<std::size_t>(area)); }
    std::uint8_t parameter(int number) const {
        return parameters_.at(static_cast<std::size_t>(number - kFirstParameter));
    }

    static constexpr int kFirstParameter = 90;
    static constexpr int kParameterCount = 8;

  private:
    void drawScreens();
    std::uint8_t readAndMove(std::uint16_t address);
    void writeRow(std::uint16_t address, const std::string& text);

    std::array<std::uint8_t, 0x10000> memory_{};
    std::vector<std::uint16_t> countedWords_;
    std::array<std::uint8_t, kParameterCount> parameters_{2, 4, 2, 1, 4, 1, 1, 1};
    std::array<int, 3> commits_{};
    bool running_ = false;
    std::uint8_t errorStatus_ = 0;
    std::uint8_t lastKey_ = 0;
    int runLight_ = 0;
    std::vector<std::uint16_t> toggles_;
};

// Caption of an operator-panel key code ("ENTER", "F1", "7"...), "NONE" for 0, "?" otherwise.
std::string keyName(std::uint8_t code);

} // namespace sim
