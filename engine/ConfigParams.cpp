/*
 * Describes the controller's eight configuration pages and moves their values over the link. A
 * page index is added to firstParameter to give the parameter number, and each call that talks to
 * the controller opens one command scope so its exchanges count as a single command. readPage
 * fills the shared Values, saveParameter writes and then checks, and stepped and typedCount turn a
 * "++" press or typed text into the byte SAVE sends.
 */
#include "engine/ConfigParams.h"

#include "engine/Link.h"
#include "engine/TextNumber.h"

namespace engine {

// Entries follow Page's field order: kind, caption, stepMin, stepMax, typed, optionCount, options,
// then changesLink, which only RS 485, MODBUS Address and Baud Rate set.
const std::array<Page, pageCount> pages = {{
    {Kind::Options,
     "RS 485",
     0,
     0,
     false,
     4,
     {"RTU Master", "RTU Slave", "DOP HMI", "DIVAV MB"},
     true},
    {Kind::Number, "DOP Read Word Count", 0, 4, true, 0, {}},
    {Kind::Number, "DOP Write Word Count", 0, 2, true, 0, {}},
    {Kind::Options,
     "COM3",
     0,
     0,
     false,
     7,
     {"I/O Expansion", "ESP8266", "RS485", "GRBL", "MB I/O", "Nodemcu", "HuskyLens"}},
    {Kind::Options,
     "Extension Port",
     0,
     0,
     false,
     7,
     {"STEP2", "Color Sensor", "HX711", "LCD", "SCD30", "DHT22", "T/C"}},
    {Kind::Options,
     "Follow Mode",
     0,
     0,
     false,
     3,
     {"Independent Axis", "Y follow X", "X follow Encoder"}},
    {Kind::Number, "MODBUS Address", 0, 10, true, 0, {}, true},
    {Kind::Baud, "Baud Rate", 1, 6, false, 0, {}, true},
}};

ReplyResult readPage(engine::Link& link, Values& values, int page) {
    const auto command = link.beginCommand();
    const engine::Exchange read =
        link.readConfigParam(static_cast<std::int16_t>(firstParameter + page));
    // The reply is stored even when the read failed, so readFailed is set alongside it to keep
    // SAVE from sending that held value.
    values.held[static_cast<size_t>(page)] = read.reply;
    values.readFailed[static_cast<size_t>(page)] = !read.ok();
    return command.replied(read);
}

ReplyResult writeParameter(engine::Link& link, int page, std::uint8_t value) {
    const auto command = link.beginCommand();
    return command.replied(
        link.writeConfigParam(static_cast<std::int16_t>(firstParameter + page), value));
}

ParamSaveResult saveParameter(engine::Link& link, int page, std::uint8_t value) {
    ParamSaveResult result;
    const auto command = link.beginCommand();
    const auto number = static_cast<std::int16_t>(firstParameter + page);
    const Exchange write = link.writeConfigParam(number, value);
    result.acknowledged = write.ok();
    // A failed write ends here with the write's status, and so does a baud write: once it is
    // acknowledged the controller listens at the new speed, so a read at the old one would fail.
    if (!write.ok() || pages[static_cast<size_t>(page)].kind == Kind::Baud) {
        static_cast<LinkOutcome&>(result) = command.outcome(write.status);
        return result;
    }
    const Exchange read = link.readConfigParam(number);
    if (read.ok()) result.readBack = read.reply;
    // The command's outcome follows the read-back, so a failed read after an acknowledged write is
    // still reported, with acknowledged left true.
    static_cast<LinkOutcome&>(result) = command.outcome(read.status);
    return result;
}

std::uint8_t stepped(int page, std::uint8_t value) {
    const Page& p = pages[static_cast<size_t>(page)];
    // Wraps past stepMax: on the Baud page 6 steps to 1, and on a count page running 0..4, a value
    // of 4 steps to 0.
    int next = value + 1;
    if (next > p.stepMax) next = p.stepMin;
    return static_cast<std::uint8_t>(next);
}

std::optional<std::uint8_t> typedCount(const QString& text) {
    const double number = engine::roundHalfEven(engine::leadingNumber(text));
    // The negated test also turns away NaN, since every comparison with it is false; a rounded
    // 255.4 gives 255, while 256 is refused.
    if (!(number >= 0 && number <= 255)) return std::nullopt;
    return static_cast<std::uint8_t>(number);
}

} // namespace engine
