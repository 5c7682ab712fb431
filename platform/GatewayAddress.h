#pragma once

#include <QString>
#include <optional>

namespace platform {

// A serial gateway on the network, as the operator names it where a device goes:
// rfc2217://HOST:PORT (telnet with the COM port option, so the speed can be set)
// or socket://HOST:PORT (raw TCP, the gateway's own serial settings rule).
struct GatewayAddress {
    enum class Kind { Rfc2217, Socket };
    Kind kind = Kind::Socket;
    QString host;
    quint16 port = 0;
    // "127.0.0.1 port 4001", for messages.
    QString hostAndPort() const;
};

// Whether the text is meant as a gateway (it starts with one of the two schemes),
// well formed or not.
bool isGatewayText(const QString& text);

// The address, or nullopt when the text is not a well-formed gateway address.
std::optional<GatewayAddress> parseGatewayAddress(const QString& text);

} // namespace platform
