/*
 * Simulates the controller behind the frames: a 64 KiB memory, a run flag, eight parameters and
 * three EEPROM commit counters. execute changes them for each parsed frame, choosing the reply by
 * the command byte and returning a note for the trace. tick changes them every step while running.
 * Reads may bump counted words before they read and flip toggled bits after they read. The four
 * LCD screens in memory are redrawn whenever the run state, the last key or the counter changes.
 */
#include "sim/Controller.h"

#include <cstdio>

namespace sim {

namespace {

std::string hexByte(std::uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::string hexWord(std::uint16_t w) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", w);
    return buf;
}

const char* const kAreaNames[] = {"program", "o-panel text", "pmetre text"};

} // namespace

// The codes follow no numeric order; any code not listed, such as 0x01, gives "?".
std::string keyName(std::uint8_t code) {
    switch (code) {
    case 0x00:
        return "NONE";
    case 0x10:
        return "1";
    case 0x04:
        return "2";
    case 0x08:
        return "3";
    case 0x11:
        return "4";
    case 0x05:
        return "5";
    case 0x09:
        return "6";
    case 0x12:
        return "7";
    case 0x06:
        return "8";
    case 0x0A:
        return "9";
    case 0x07:
        return "0";
    case 0x20:
        return "F1";
    case 0x13:
        return "F2";
    case 0x0B:
        return "F3";
    case 0x21:
        return "F4";
    case 0x22:
        return "+/-";
    case 0x23:
        return "ENTER";
    default:
        return "?";
    }
}

Controller::Controller() {
    drawScreens();
}

void Controller::setRunning(bool running) {
    running_ = running;
    drawScreens();
}

// Returns the value from before the flip, so the client sees the old bit and the next read sees
// the new one. An address registered twice flips twice, so its value stays the same.
std::uint8_t Controller::readAndMove(std::uint16_t address) {
    const std::uint8_t value = memory_[address];
    for (const std::uint16_t bit : toggles_)
        if (bit == address) memory_[address] ^= 0x01;
    return value;
}

Outcome Controller::execute(const Frame& frame) {
    const std::uint16_t address = frame.address();
    const std::uint8_t arg = frame.argument();
    switch (frame.command()) {
    case 0: {
        const Bytes data = frame.data();
        // The five data bytes go to consecutive addresses, and the cast wraps them: a write at
        // 0xFFFE lands in 0xFFFE, 0xFFFF, 0x0000, 0x0001 and 0x0002.
        for (std::size_t i = 0; i < data.size(); ++i)
            memory_[static_cast<std::uint16_t>(address + i)] = data[i];
        return {kAck, true, "write " + hexWord(address)};
    }
    case 1:
        // The word is counted before the read, so the client sees the new value: 0x00FF becomes
        // 0x0100, and 0xFFFF wraps to 0x0000. A word registered twice goes up by two.
        for (const std::uint16_t counted : countedWords_)
            if (counted == address) {
                const auto high = static_cast<std::uint16_t>(address + 1);
                const int word = (memory_[address] | memory_[high] << 8) + 1;
                memory_[address] = static_cast<std::uint8_t>(word);
                memory_[high] = static_cast<std::uint8_t>(word >> 8);
            }
        return {readAndMove(address), false, "read " + hexWord(address)};
    case 2:
        if (arg > 2) return {std::nullopt, false, "eeprom: unknown area " + std::to_string(arg)};
        ++commits_[arg];
        return {kAck, true,
                std::string("eeprom ") + kAreaNames[arg] + " commit #" +
                    std::to_string(commits_[arg])};
    case 3:
        setRunning(false);
        return {kAck, true, "stop"};
    case 4:
        setRunning(true);
        return {kAck, true, "start"};
    case 5:
        return {errorStatus_, false, "error status"};
    case 8:
        // Command 8 is a read that also carries the pressed key. Unlike command 1, it does not
        // bump counted words, and the screens are redrawn only when the key differs from the last
        // one.
        if (arg != lastKey_) {
            lastKey_ = arg;
            drawScreens();
        }
        return {readAndMove(address), false, "read " + hexWord(address) + " key " + hexByte(arg)};
    case 20:
    case 21: {
        // The address is taken as signed, so 0xFFFF reads as -1 and is reported as unknown. Only
        // 90..97 are valid, mapping to indices 0..7.
        const int number = static_cast<std::int16_t>(address);
        const std::string name = "parameter " + std::to_string(number);
        if (number < kFirstParameter || number >= kFirstParameter + kParameterCount)
            return {std::nullopt, false, name + ": unknown"};
        std::uint8_t& value = parameters_[static_cast<std::size_t>(number - kFirstParameter)];
        if (frame.command() == 20) return {value, false, "read " + name};
        value = arg;
        return {kAck, true, "write " + name + " = " + std::to_string(arg)};
    }
    default:
        return {std::nullopt, false, "unknown command " + hexByte(frame.command())};
    }
}

void Controller::tick() {
    if (!running_) return;
    // Each step flips the blink bit, moves the single lit run-light byte one place on (wrapping
    // from T 7 back to T 0), and adds one to the counter word (wrapping from 0xFFFF to 0).
    memory_[kBlinkAddress] ^= 0x01;
    memory_[kRunLightAddress + runLight_] = 0;
    runLight_ = (runLight_ + 1) % kRunLightLength;
    memory_[kRunLightAddress + runLight_] = 1;
    const std::uint16_t count =
        static_cast<std::uint16_t>(memory_[kCounterAddress] | memory_[kCounterAddress + 1] << 8) +
        1;
    memory_[kCounterAddress] = static_cast<std::uint8_t>(count);
    memory_[kCounterAddress + 1] = static_cast<std::uint8_t>(count >> 8);
    drawScreens();
}

void Controller::writeRow(std::uint16_t address, const std::string& text) {
    // Each row is half a screen, 16 bytes; longer text is cut off and shorter text is padded with
    // spaces.
    for (int i = 0; i < kLcdScreenSize / 2; ++i)
        memory_[address + i] = static_cast<std::uint8_t>(i < int(text.size()) ? text[i] : ' ');
}

void Controller::drawScreens() {
    char buf[40];
    writeRow(kLcdScreens[0], running_ ? "SIM PLC  RUNNING" : "SIM PLC  STOPPED");
    std::snprintf(buf, sizeof buf, "KEY 0x%02X %s", lastKey_, keyName(lastKey_).c_str());
    writeRow(kLcdScreens[0] + 16, buf);

    const unsigned count = memory_[kCounterAddress] | memory_[kCounterAddress + 1] << 8;
    writeRow(kLcdScreens[1], "COUNTER WORD 0  ");
    // %16u right-aligns the count in 16 columns, so 42 is written as fourteen spaces and then
    // "42".
    std::snprintf(buf, sizeof buf, "%16u", count);
    writeRow(kLcdScreens[1] + 16, buf);

    writeRow(kLcdScreens[2], "LCD SCREEN 3    ");
    writeRow(kLcdScreens[2] + 16, "0123456789ABCDEF");
    writeRow(kLcdScreens[3], "LCD SCREEN 4    ");
    writeRow(kLcdScreens[3] + 16, "TAMSEL SIMULATOR");
}

} // namespace sim
