#include "platform/AnyPort.h"

#include "platform/GatewayAddress.h"

namespace platform {

OpenResult AnyPort::open(const QString& device, int baud) {
    current->close();
    current = isGatewayText(device) ? static_cast<SerialPort*>(&network) : &serial;
    return current->open(device, baud);
}

} // namespace platform
