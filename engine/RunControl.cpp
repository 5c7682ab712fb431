/*
 * Runs each controller command as one exchange: every function opens a command scope on the link,
 * makes a single request, and hands the link's reply to that scope, which turns it into the
 * ReplyResult; errorMessages turns a status byte into texts.
 */
#include "engine/RunControl.h"

#include "engine/Link.h"

namespace engine {

ReplyResult startPlc(engine::Link& link) {
    const auto command = link.beginCommand();
    // A start carries no area, so the byte asked at each attempt is always 0.
    return command.replied(link.controlCommand(engine::cmdStart, [] { return std::uint8_t{0}; }));
}

ReplyResult stopPlc(engine::Link& link) {
    const auto command = link.beginCommand();
    return command.replied(link.controlCommand(engine::cmdStop, [] { return std::uint8_t{0}; }));
}

ReplyResult saveEeprom(engine::Link& link, const std::function<std::uint8_t()>& area) {
    const auto command = link.beginCommand();
    return command.replied(link.controlCommand(engine::cmdSaveEeprom, area));
}

ReplyResult readErrorStatus(engine::Link& link) {
    const auto command = link.beginCommand();
    return command.replied(link.readErrorStatus());
}

QStringList errorMessages(std::uint8_t status) {
    // Bits 0x01 and 0x80 are not reported.
    static const struct {
        std::uint8_t mask;
        const char* text;
    } table[] = {
        {0x02, "Program Defect"}, {0x04, "Memory Limit"}, {0x08, "Faulty Instruction"},
        {0x10, "PC-Stop"},        {0x20, "RAM Error"},    {0x40, "Watchdog"},
    };
    QStringList texts;
    // Several set bits give several texts in table order; a status of 0, or with only 0x01 or 0x80
    // set, gives an empty list.
    for (const auto& row : table)
        if (status & row.mask) texts << QString::fromLatin1(row.text);
    return texts;
}

} // namespace engine
