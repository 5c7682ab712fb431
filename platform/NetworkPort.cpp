#include "platform/NetworkPort.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace platform {

namespace {
constexpr int connectTimeoutMs = 5000;
constexpr int setUpTimeoutMs = 3000;
constexpr int writeTimeoutMs = 2000;
// A gateway answers a purge within a network round trip; one that does not within
// this is not waited for again.
constexpr int purgeAnswerMs = 500;

OpenResult failed(const PortAddress& address, OpenError error, const QString& reason) {
    OpenResult r;
    r.port = address;
    r.error = error;
    r.reason = reason;
    return r;
}
} // namespace

NetworkPort::NetworkPort() = default;
NetworkPort::~NetworkPort() = default;

OpenResult NetworkPort::open(const PortAddress& address, int baud) {
    close();
    if (!address.isGateway())
        return failed(address, OpenError::NoSuchDevice,
                      QStringLiteral("not a gateway address (rfc2217://HOST:PORT or "
                                     "socket://HOST:PORT)"));
    OpenResult r = connectTo(address);
    if (!r.ok()) return r;
    if (address.kind() == PortAddress::Kind::Rfc2217) return setUpLine(address, baud);
    r.note = QStringLiteral("%1 is a raw TCP gateway: the speed can't be set from here, the "
                            "gateway's own serial settings rule")
                 .arg(address.name());
    return r;
}

OpenResult NetworkPort::connectTo(const PortAddress& address) {
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address.host(), address.tcpPort());
    if (!socket->waitForConnected(connectTimeoutMs)) {
        const auto error = socket->error();
        const QString text = socket->errorString();
        drop();
        const QString where = address.hostAndPort();
        switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return failed(address, OpenError::NoSuchDevice,
                          QStringLiteral("the gateway %1 refused the connection (nothing serves "
                                         "that port)")
                              .arg(where));
        case QAbstractSocket::HostNotFoundError:
            return failed(address, OpenError::NoSuchDevice,
                          QStringLiteral("the host %1 was not found (gateway %2)")
                              .arg(address.host(), where));
        case QAbstractSocket::SocketTimeoutError:
            return failed(address, OpenError::Other,
                          QStringLiteral("no answer from the gateway %1 within %2 s")
                              .arg(where)
                              .arg(connectTimeoutMs / 1000));
        default:
            return failed(
                address, OpenError::Other,
                QStringLiteral("the gateway %1 could not be reached: %2").arg(where, text));
        }
    }
    // Frames go out a byte at a time; waiting to fill a segment would stall each one.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    OpenResult r;
    r.port = address;
    return r;
}

OpenResult NetworkPort::setUpLine(const PortAddress& address, int baud) {
    telnet.emplace();
    const auto wanted = static_cast<std::uint32_t>(baud);
    if (!send(telnet->greeting() + ComPortTelnet::lineSettings(wanted) +
              ComPortTelnet::purgeReceived())) {
        drop();
        return failed(
            address, OpenError::Other,
            QStringLiteral("the gateway %1 closed the connection").arg(address.hostAndPort()));
    }
    QElapsedTimer clock;
    clock.start();
    while (!telnet->confirmedBaud() && !telnet->comPortRefused()) {
        const qint64 left = setUpTimeoutMs - clock.elapsed();
        if (left <= 0 || !pull(static_cast<int>(left))) break;
    }
    const auto confirmed = telnet ? telnet->confirmedBaud() : std::nullopt;
    if (!confirmed) {
        const bool closed = !isOpen();
        drop();
        if (closed)
            return failed(address, OpenError::Busy,
                          QStringLiteral("the gateway %1 closed the connection at once (is its "
                                         "serial port in use by another connection?)")
                              .arg(address.hostAndPort()));
        return failed(address, OpenError::Other,
                      QStringLiteral("the gateway %1 does not set the serial line "
                                     "(no RFC 2217 answer); for a raw TCP port use "
                                     "socket://%2:%3")
                          .arg(address.hostAndPort(), address.host())
                          .arg(address.tcpPort()));
    }
    if (*confirmed != wanted) {
        drop();
        return failed(address, OpenError::Other,
                      QStringLiteral("the gateway %1 set %2 bit/s instead of %3")
                          .arg(address.hostAndPort())
                          .arg(*confirmed)
                          .arg(wanted));
    }
    purgesAnswered = waitForPurgeAnswer(0);
    // Whatever the line sent before the speed was set is noise.
    input.clear();
    OpenResult r;
    r.port = address;
    return r;
}

void NetworkPort::close() {
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(writeTimeoutMs);
    }
    drop();
}

void NetworkPort::drop() {
    if (socket) socket->abort();
    socket.reset();
    telnet.reset();
    input.clear();
}

bool NetworkPort::isOpen() const {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

// A gateway that holds small writes until the last one is acknowledged (Nagle) would
// hold a reply back for our delayed acknowledgement, some 40 ms after its answer to
// the purge: acknowledge at once. The kernel drops the flag again by itself.
void NetworkPort::acknowledgeAtOnce() {
#ifdef Q_OS_LINUX
    const int one = 1;
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &one,
                 sizeof one);
#endif
}

bool NetworkPort::pull(int ms) {
    if (!isOpen()) {
        drop();
        return false;
    }
    if (socket->bytesAvailable() == 0) socket->waitForReadyRead(ms);
    const QByteArray raw = socket->readAll();
    if (!raw.isEmpty()) acknowledgeAtOnce();
    if (telnet) {
        input += telnet->take(raw);
        const QByteArray answers = telnet->pendingAnswers();
        if (!answers.isEmpty() && !send(answers)) return false;
    } else {
        input += raw;
    }
    if (!isOpen()) {
        drop();
        return false;
    }
    return true;
}

bool NetworkPort::send(const QByteArray& wire) {
    if (socket->write(wire) != wire.size()) {
        drop();
        return false;
    }
    while (isOpen() && socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(writeTimeoutMs)) {
            drop();
            return false;
        }
    }
    if (isOpen()) {
        acknowledgeAtOnce();
        return true;
    }
    drop();
    return false;
}

bool NetworkPort::write(const QByteArray& bytes) {
    // Notice a connection the gateway has closed before handing it anything.
    if (!pull(0)) return false;
    return send(telnet ? ComPortTelnet::escape(bytes) : bytes);
}

int NetworkPort::bytesWaiting() {
    pull(0);
    return static_cast<int>(input.size());
}

int NetworkPort::waitForInput(int ms) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (bytesWaiting() > 0) return static_cast<int>(clock.elapsed());
        const qint64 left = ms - clock.elapsed();
        if (!isOpen() || left <= 0) return -1;
        // Telnet answers wake this too; only data ends the wait.
        pull(static_cast<int>(left));
    }
}

// Only what bytesWaiting() has seen: a byte pulled in here would be a reply that
// was not counted.
QByteArray NetworkPort::readAll() {
    QByteArray out;
    out.swap(input);
    return out;
}

bool NetworkPort::waitForPurgeAnswer(int answeredBefore) {
    QElapsedTimer clock;
    clock.start();
    while (telnet && telnet->purgesConfirmed() == answeredBefore) {
        const qint64 left = purgeAnswerMs - clock.elapsed();
        if (left <= 0 || !pull(static_cast<int>(left))) return false;
    }
    return telnet != std::nullopt;
}

// The gateway's answer to the purge comes after every byte it had taken from the
// line before, so what came until then is stale. Waiting for it also means the
// gateway has nothing unacknowledged when the reply comes, so a gateway that
// holds small writes (Nagle) sends the reply at once.
void NetworkPort::clearInput() {
    if (!isOpen()) return;
    if (telnet) {
        const int answered = telnet->purgesConfirmed();
        if (!send(ComPortTelnet::purgeReceived())) return;
        if (purgesAnswered && !waitForPurgeAnswer(answered)) purgesAnswered = false;
    }
    pull(0);
    input.clear();
}

} // namespace platform
