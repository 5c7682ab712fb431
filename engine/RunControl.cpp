#include "engine/RunControl.h"

#include "engine/Link.h"

namespace runcontrol {

plc::Exchange startPlc(plc::Link& link) {
    link.beginCommand();
    return link.controlCommand(plc::cmdStart, [] { return std::uint8_t{0}; });
}

plc::Exchange stopPlc(plc::Link& link) {
    link.beginCommand();
    return link.controlCommand(plc::cmdStop, [] { return std::uint8_t{0}; });
}

plc::Exchange saveEeprom(plc::Link& link, const std::function<std::uint8_t()>& area) {
    link.beginCommand();
    return link.controlCommand(plc::cmdSaveEeprom, area);
}

plc::Exchange readErrorStatus(plc::Link& link) {
    link.beginCommand();
    return link.readErrorStatus();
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
    for (const auto& row : table)
        if (status & row.mask) texts << QString::fromLatin1(row.text);
    return texts;
}

} // namespace runcontrol
