#pragma once

#include "platform/NetworkPort.h"
#include "platform/QtSerialPort.h"

namespace platform {

// The port the faces hand to the link: each open picks the serial or the network
// port by the kind of address. The link never knows which.
class AnyPort : public SerialPort {
  public:
    OpenResult open(const PortAddress& address, int baud) override;
    void close() override { current->close(); }
    bool isOpen() const override { return current->isOpen(); }
    bool write(const QByteArray& bytes) override { return current->write(bytes); }
    int bytesWaiting() override { return current->bytesWaiting(); }
    int waitForInput(int ms) override { return current->waitForInput(ms); }
    QByteArray readAll() override { return current->readAll(); }
    void clearInput() override { current->clearInput(); }
    qint64 noiseDropped() const override { return current->noiseDropped(); }
    // A gateway has no driver to ask.
    void setLowLatency(bool on) override { serial.setLowLatency(on); }

  private:
    QtSerialPort serial;
    NetworkPort network;
    SerialPort* current = &serial;
};

} // namespace platform
