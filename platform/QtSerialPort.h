#pragma once

#include "platform/LowLatency.h"
#include "platform/SerialPort.h"

#include <QSerialPort>

namespace platform {

// QSerialPort used without an event loop: bytes are pulled in by waitFor... calls,
// and the first I/O error closes the port (a vanished USB adapter or a hung-up
// pty would otherwise report the same error forever).
class QtSerialPort : public SerialPort {
  public:
    QtSerialPort();
    OpenResult open(const PortAddress& address, int baud) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    int waitForInput(int ms) override;
    QByteArray readAll() override;
    void clearInput() override;

    // See LowLatency.h.
    void setLowLatency(bool on) override;

  private:
    void closeOnError();
    QSerialPort port;
    LowLatency lowLatency;
    bool wantLowLatency = false;
};

// Human text for an open failure of the given device, checked against the system.
OpenResult describeOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                               const QString& qtText);

} // namespace platform
