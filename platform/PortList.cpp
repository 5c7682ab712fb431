/*
 * Lists the serial ports that Qt's port enumeration reports, copying each one's description fields
 * and adding its stable by-id name, and formats one entry as a single line for the operator.
 */
#include "platform/PortList.h"

#include "platform/PortFacts.h"

#include <QSerialPortInfo>

namespace platform {

QList<SerialPortEntry> serialPorts(const QString& devRoot) {
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.device = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        // Ids stay nullopt when the port reports none, so a zero id is kept apart from a missing
        // one.
        if (info.hasVendorIdentifier()) entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) entry.productId = info.productIdentifier();
        entry.serialNumber = info.serialNumber();
        entry.stableName = stableDeviceName(entry.device, devRoot);
        ports << entry;
    }
    return ports;
}

QString portLine(const SerialPortEntry& port) {
    QString line = port.device;
    if (!port.stableName.isEmpty()) line += QStringLiteral(" = ") + port.stableName;
    QStringList usb;
    // Empty fields are skipped, so no " /  / " appears; with none known, the bracketed part is
    // left out.
    for (const QString& fact : {port.manufacturer, port.description, port.serialNumber})
        if (!fact.isEmpty()) usb << fact;
    if (!usb.isEmpty()) line += QStringLiteral(" [") + usb.join(QStringLiteral(" / ")) + u']';
    return line;
}

} // namespace platform
