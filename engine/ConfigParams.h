#pragma once

#include "engine/Outcome.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace engine {
class Link;
}

// The controller's eight configuration parameters, 90..97, one page each.
namespace engine {

constexpr int firstParameter = 90;
constexpr int pageCount = 8;

// Options: a code from 1 to the option count. Number: a count typed or stepped,
// any byte the controller can store. Baud: a speed code from 1 to 6, stepped.
enum class Kind { Options, Number, Baud };

struct Page {
    Kind kind;
    const char* caption;
    int stepMin; // the "++" button counts up to stepMax, then starts again at stepMin
    int stepMax;
    bool typed; // a number page whose box SAVE reads (else the value held is saved)
    int optionCount;
    std::array<const char*, 7> options; // captions, code 1 first
    // Writing it changes how the controller itself is reached on its line.
    bool changesLink = false;
};

extern const std::array<Page, pageCount> pages;

// Kilobits per second of speed codes 1..6.
constexpr double kilobaud[6] = {9.6, 14.4, 19.2, 38.4, 57.6, 115.2};

// The page on show and the value held for each parameter. They outlive the
// window: closing it keeps them.
struct Values {
    int paramNo = 0;
    std::array<std::uint8_t, pageCount> held{};
    // Per page: its last read failed and the operator has not chosen a value
    // since. The held 0 is then no value of the controller's, and saving it
    // could cut the controller off (baud, device), so SAVE refuses.
    std::array<bool, pageCount> readFailed{};
};

// Reads the page's parameter into the held value (0 when the link gave up).
ReplyResult readPage(engine::Link& link, Values& values, int page);
ReplyResult writeParameter(engine::Link& link, int page, std::uint8_t value);

struct ParamSaveResult : LinkOutcome {
    bool acknowledged = false; // the write was
    // The value read after an acknowledged write; none when the write failed, or
    // for the baud rate: the old speed no longer reaches the controller.
    std::optional<std::uint8_t> readBack;
};

// Writes the page's parameter and reads it back, as one command.
ParamSaveResult saveParameter(engine::Link& link, int page, std::uint8_t value);

// The held value after one press of the page's "++".
std::uint8_t stepped(int page, std::uint8_t value);

// A count typed for SAVE: its leading number to the nearest whole, 0..255.
std::optional<std::uint8_t> typedCount(const QString& text);

} // namespace engine
