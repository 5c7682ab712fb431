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
    QString stableName; // the /dev/serial/by-id link to the device
};

// Every serial port the system can see, in the system's order; stable names are
// looked up under devRoot.
QList<SerialPortEntry> serialPorts(const QString& devRoot = QStringLiteral("/dev"));

// One line for the operator: the kernel's name, then the stable name and the USB
// maker, product and serial number where known, e.g.
// "/dev/ttyUSB0 = /dev/serial/by-id/usb-FTDI_... [FTDI / FT232R USB UART / A50285BI]".
QString portLine(const SerialPortEntry& port);

} // namespace platform
