/*
 * Closes whichever port is current, then opens through the serial or network port the address
 * picks.
 */
#include "platform/AnyPort.h"

namespace platform {

OpenResult AnyPort::open(const PortAddress& address, int baud) {
    current->close();
    current = address.isGateway() ? static_cast<SerialPort*>(&network) : &serial;
    return current->open(address, baud);
}

} // namespace platform
