#pragma once

#include "platform/PortAddress.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Why an open failed, so the operator can be told what to fix.
enum class OpenError { None, NoPortGiven, NoSuchDevice, Busy, PermissionDenied, Other };

struct OpenResult {
    OpenError error = OpenError::None;
    PortAddress port; // what we tried to open
    QString reason;   // human text, empty on success
    // Said once on success: something the port can't do here but can go on without
    // (a raw TCP gateway can't set the speed). Empty: nothing to say.
    QString note{};
    bool ok() const { return error == OpenError::None; }
};

// What a port keeps of the input no one has read yet. An exchange takes one
// byte; what comes beyond this bound can only be noise and is dropped.
constexpr int inputLimit = 4096;

// The few things the link needs from a serial line. Reads never block: the link
// sleeps its reply delay itself, or waits for the first byte, and then looks at
// what has arrived.
class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // Closes first when open. 8 data bits, no parity, 1 stop bit, no handshake.
    virtual OpenResult open(const PortAddress& address, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // False when the bytes could not be handed to the line (port closed or gone).
    virtual bool write(const QByteArray& bytes) = 0;
    virtual int bytesWaiting() = 0;
    // Sleeps until at least one byte is waiting or `ms` have passed, whichever
    // comes first; the milliseconds it took, or -1 when nothing came.
    virtual int waitForInput(int ms) = 0;
    virtual QByteArray readAll() = 0;
    virtual void clearInput() = 0;
    // Asks the driver to pass bytes on at once, for the fast reply mode; at once
    // when open, else from the next open. Ports without such a driver ignore it.
    virtual void setLowLatency(bool) {}
    // Bytes dropped unread as noise (input past its bound, a gateway's garbage),
    // counted from the port's creation.
    virtual qint64 noiseDropped() const { return 0; }
};

} // namespace platform
