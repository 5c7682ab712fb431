#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

// A serial port as the system describes it; text fields are empty, and the USB
// ids absent, where it does not say.
struct SerialPortEntry {
    QString device; // e.g. /dev/ttyUSB0, COM3
    QString description;
    QString manufacturer;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QString serialNumber;
};

// Every serial port the system can see, in the system's order.
QList<SerialPortEntry> serialPorts();

} // namespace platform
