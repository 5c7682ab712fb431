#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

struct PortAddressParse;

// Where the link goes, as the operator named it: a local device (a path, or a
// port number counting from 1), or a serial gateway on the network:
// rfc2217://HOST:PORT (telnet with the COM port option, so the speed can be set)
// or socket://HOST:PORT (raw TCP, the gateway's own serial settings rule).
// Made only by parsePortAddress; the default is no port at all.
class PortAddress {
  public:
    enum class Kind { None, Device, Number, Rfc2217, Socket };

    PortAddress() = default;
    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isGateway() const { return kind_ == Kind::Rfc2217 || kind_ == Kind::Socket; }
    // What the operator typed, without the blanks around it.
    const QString& typed() const { return typed_; }
    // The local device opened: the path, or the number's COMn or /dev/ttyS(n-1).
    // Empty for a gateway and for none.
    const QString& device() const { return device_; }
    // A gateway's host (an IPv6 one without its brackets) and TCP port.
    const QString& host() const { return host_; }
    quint16 tcpPort() const { return tcpPort_; }
    // "127.0.0.1 port 4001", for messages about a gateway.
    QString hostAndPort() const;
    // How messages name it: the device, with the number typed where one was
    // ("/dev/ttyS2 (port 3)"); a gateway as typed; empty for none.
    QString name() const;

    friend bool operator==(const PortAddress&, const PortAddress&) = default;

  private:
    friend PortAddressParse parsePortAddress(const QString& text);
    Kind kind_ = Kind::None;
    QString typed_;
    QString device_;
    QString host_;
    quint16 tcpPort_ = 0;
};

// The address, or what is wrong with the text: a phrase naming the wrong part,
// "no TCP port after the host". Empty text is no port, not an error.
struct PortAddressParse {
    PortAddress address;
    QString problem;
    QString typed; // the text read, without the blanks around it
    bool ok() const { return problem.isEmpty(); }
};

// Whether two addresses reach the same port: one device however it is named
// (a port number, a path, a symlink to it), or one gateway's host and TCP port
// whichever scheme. Two links must never share a port.
bool samePort(const PortAddress& a, const PortAddress& b);

// The one reading of a port as typed at the prompt, in --port or in TAMSEL_PORT.
PortAddressParse parsePortAddress(const QString& text);

} // namespace platform
