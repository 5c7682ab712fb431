#include "platform/NetworkPort.h"

#include "platform/Interrupt.h"
#include "platform/Waiting.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
constexpr int connectTimeoutMs = 5000;
constexpr int setUpTimeoutMs = 3000;
constexpr int writeTimeoutMs = 2000;
// A gateway answers a purge within a network round trip; one that does not within
// this is not waited for again.
constexpr int purgeAnswerMs = 500;
// What is read from the connection at most at a time.
constexpr qint64 readPieceBytes = 64 * 1024;
const QString interruptedText = QStringLiteral("interrupted");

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

namespace {
// The connection's descriptor, or the errno why there is none: connected without
// blocking, so that Ctrl-C ends a connect that a full backlog holds.
struct Connecting {
    int fd = -1;
    int error = 0;
};

Connecting connectWithin(const QHostAddress& host, quint16 port, int ms) {
    Connecting c;
#ifdef Q_OS_UNIX
    sockaddr_storage where{};
    socklen_t length = 0;
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* six = reinterpret_cast<sockaddr_in6*>(&where);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&six->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *six;
    } else {
        auto* four = reinterpret_cast<sockaddr_in*>(&where);
        four->sin_family = AF_INET;
        four->sin_port = htons(port);
        four->sin_addr.s_addr = htonl(host.toIPv4Address());
        length = sizeof *four;
    }
    c.fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) {
        c.error = errno;
        return c;
    }
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&where), length) != 0 && errno != EINPROGRESS) {
        c.error = errno;
    } else {
        auto writable = [&c](int wait) {
            pollfd p{c.fd, POLLOUT, 0};
            return ::poll(&p, 1, wait) > 0;
        };
        if (waitUntil(
                ms, [&] { return writable(0); },
                [&](int slice) {
                    writable(slice);
                    return true;
                }) < 0) {
            c.error = interruptRequested() ? EINTR : ETIMEDOUT;
        } else {
            socklen_t size = sizeof c.error;
            ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &c.error, &size);
        }
    }
    if (c.error != 0) {
        ::close(c.fd);
        c.fd = -1;
    }
#else
    Q_UNUSED(host);
    Q_UNUSED(port);
    Q_UNUSED(ms);
    c.error = ENOSYS;
#endif
    return c;
}
} // namespace

OpenResult NetworkPort::connectTo(const PortAddress& address) {
    const QString where = address.hostAndPort();
    QHostAddress host;
    if (!host.setAddress(address.host())) {
        // A name is looked up before the connect; only the connect itself is cut short.
        const QHostInfo found = QHostInfo::fromName(address.host());
        if (found.addresses().isEmpty())
            return failed(address, OpenError::NoSuchDevice,
                          QStringLiteral("the host %1 was not found (gateway %2)")
                              .arg(address.host(), where));
        host = found.addresses().constFirst();
    }
    const Connecting c = connectWithin(host, address.tcpPort(), connectTimeoutMs);
    if (c.fd < 0) {
        switch (c.error) {
        case ECONNREFUSED:
            return failed(address, OpenError::NoSuchDevice,
                          QStringLiteral("the gateway %1 refused the connection (nothing serves "
                                         "that port)")
                              .arg(where));
        case ETIMEDOUT:
            return failed(address, OpenError::Other,
                          QStringLiteral("no answer from the gateway %1 within %2 s")
                              .arg(where)
                              .arg(connectTimeoutMs / 1000));
        case EINTR:
            return failed(address, OpenError::Other, interruptedText);
        default:
            return failed(address, OpenError::Other,
                          QStringLiteral("the gateway %1 could not be reached: %2")
                              .arg(where, QString::fromLocal8Bit(std::strerror(c.error))));
        }
    }
    socket = std::make_unique<QTcpSocket>();
    socket->setSocketDescriptor(c.fd);
    // A gateway that floods is read a bounded piece at a time.
    socket->setReadBufferSize(readPieceBytes);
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
    waitUntil(
        setUpTimeoutMs,
        [this] { return !telnet || telnet->confirmedBaud() || telnet->comPortRefused(); },
        [this](int slice) { return pull(slice); });
    const auto confirmed = telnet ? telnet->confirmedBaud() : std::nullopt;
    if (!confirmed && interruptRequested()) {
        drop();
        return failed(address, OpenError::Other, interruptedText);
    }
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
    if (telnet) dropped += telnet->noiseDropped();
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
    const QByteArray data = telnet ? telnet->take(raw) : raw;
    if (telnet) {
        const QByteArray answers = telnet->pendingAnswers();
        if (!answers.isEmpty() && !send(answers)) return false;
    }
    // Beyond what an exchange can use, input is noise: dropped as it comes.
    const qsizetype room = std::max<qsizetype>(inputLimit - input.size(), 0);
    input += data.left(room);
    dropped += std::max<qsizetype>(data.size() - room, 0);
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
    // Telnet answers wake the slice too; only data ends the wait.
    return waitUntil(
        ms, [this] { return bytesWaiting() > 0; }, [this](int slice) { return pull(slice); });
}

// Only what bytesWaiting() has seen: a byte pulled in here would be a reply that
// was not counted.
QByteArray NetworkPort::readAll() {
    QByteArray out;
    out.swap(input);
    return out;
}

qint64 NetworkPort::noiseDropped() const {
    return dropped + (telnet ? telnet->noiseDropped() : 0);
}

bool NetworkPort::waitForPurgeAnswer(int answeredBefore) {
    return waitUntil(
               purgeAnswerMs,
               [&] { return !telnet || telnet->purgesConfirmed() != answeredBefore; },
               [this](int slice) { return pull(slice); }) >= 0 &&
           telnet != std::nullopt;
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
