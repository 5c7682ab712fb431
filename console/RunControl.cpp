/*
 * Sends the controller's run commands as one-frame exchanges over the link. Start, stop and EEPROM
 * save go through acknowledgedExchange, while the error query uses dataExchange and returns its
 * reply byte. errorMessages then turns that byte into texts.
 */
#include "console/RunControl.h"

#include "link/Link.h"

namespace runcontrol {

namespace {
void command(plc::Link& link, std::uint8_t code) {
    link.acknowledgedExchange([&] { plc::buildFrame(link.frameBuffer, 0, code, 0); },
                              plc::FrameWrite::ByteByByte);
}
} // namespace

void startPlc(plc::Link& link) {
    command(link, plc::cmdStart);
}

void stopPlc(plc::Link& link) {
    command(link, plc::cmdStop);
}

// area() is called inside the build lambda, so its value is taken when the frame is built.
void saveEeprom(plc::Link& link, const std::function<std::uint8_t()>& area) {
    link.acknowledgedExchange(
        [&] { plc::buildFrame(link.frameBuffer, 0, plc::cmdSaveEeprom, area()); },
        plc::FrameWrite::ByteByByte);
}

std::uint8_t readErrorStatus(plc::Link& link) {
    return link.dataExchange([&] { plc::buildFrame(link.frameBuffer, 0, plc::cmdErrorStatus, 0); },
                             plc::FrameWrite::ByteByByte);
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
    // Example: status 0x12 gives Program Defect, then PC-Stop; 0x81 gives an empty list.
    for (const auto& row : table)
        if (status & row.mask) texts << QString::fromLatin1(row.text);
    return texts;
}

} // namespace runcontrol
