/*
 * Recognises and parses the two gateway address forms. A case-insensitive scheme prefix marks text
 * as meant for a gateway, and parsing then accepts it only with a host, a positive port and
 * nothing else.
 */
#include "platform/GatewayAddress.h"

#include <QUrl>

namespace platform {

namespace {
const QString rfc2217Scheme = QStringLiteral("rfc2217");
const QString socketScheme = QStringLiteral("socket");
} // namespace

QString GatewayAddress::hostAndPort() const {
    return QStringLiteral("%1 port %2").arg(host).arg(port);
}

bool isGatewayText(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(rfc2217Scheme + QStringLiteral("://"), Qt::CaseInsensitive) ||
           t.startsWith(socketScheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

std::optional<GatewayAddress> parseGatewayAddress(const QString& text) {
    if (!isGatewayText(text)) return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // QUrl gives -1 as the port when none is written, so a missing port or port 0 is refused here.
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0) return std::nullopt;
    // Nothing but the host and the port: an option we would ignore is better refused.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QStringLiteral("/")) return std::nullopt;
    GatewayAddress address;
    address.kind = url.scheme().compare(rfc2217Scheme, Qt::CaseInsensitive) == 0
                       ? GatewayAddress::Kind::Rfc2217
                       : GatewayAddress::Kind::Socket;
    address.host = url.host();
    address.port = static_cast<quint16>(url.port());
    return address;
}

} // namespace platform
