#pragma once

#include "platform/ComPortTelnet.h"
#include "platform/SerialPort.h"

#include <memory>
#include <optional>

class QTcpSocket;

namespace platform {

// A serial line reached through a gateway on the network (see PortAddress.h),
// used like QtSerialPort without an event loop: bytes are pulled in by bounded
// waits. A connection the gateway drops reads as a port that went away.
class NetworkPort : public SerialPort {
  public:
    NetworkPort();
    ~NetworkPort() override;
    OpenResult open(const PortAddress& address, int baud) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    int waitForInput(int ms) override;
    QByteArray readAll() override;
    void clearInput() override;
    qint64 noiseDropped() const override;

  private:
    OpenResult connectTo(const PortAddress& address);
    OpenResult setUpLine(const PortAddress& address, int baud);
    // Reads what has come, waiting up to ms for something; false once the
    // connection is gone.
    bool pull(int ms);
    bool send(const QByteArray& wire);
    void acknowledgeAtOnce();
    // Until the gateway has answered one more purge than before; false when it
    // did not in time or the connection went.
    bool waitForPurgeAnswer(int answeredBefore);
    void drop();

    std::unique_ptr<QTcpSocket> socket;
    std::optional<ComPortTelnet> telnet; // set for rfc2217://
    QByteArray input;                    // data from the line, telnet taken out
    qint64 dropped = 0;                  // noise dropped, a past connection's included
    bool purgesAnswered = false;         // the gateway answered the purge at set-up
};

} // namespace platform
