#include "platform/PortList.h"

#include <QSerialPortInfo>

namespace platform {

QList<SerialPortEntry> serialPorts() {
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.device = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        if (info.hasVendorIdentifier()) entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) entry.productId = info.productIdentifier();
        entry.serialNumber = info.serialNumber();
        ports << entry;
    }
    return ports;
}

} // namespace platform
