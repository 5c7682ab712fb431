/*
 * Turns a port as typed into a PortAddress and compares addresses. parsePortAddress trims the
 * text, refuses control characters, then picks one reading: a scheme before "://" sends the rest
 * to readGateway, a leading digit sends it to readNumber, and anything else is taken as a device
 * path as it stands. The helpers return an empty string on success, or a phrase naming the wrong
 * part that becomes the parse's problem. On any problem the address is reset to none.
 */
#include "platform/PortAddress.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Port numbers are 16-bit signed on the controller's own tools.
constexpr int highestPortNumber = 32767;

bool isControl(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString& text) {
    // Empty is refused because all_of holds on an empty range; without this, "1..2.3" would pass
    // isDottedQuad with an empty part read as 0.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool isHostName(const QString& host) {
    for (const QChar c : host)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'_') return false;
    return true;
}

// Four decimal numbers 0..255, as the end of an IPv6 address may be written.
bool isDottedQuad(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString& part : parts)
        if (!allDigits(part) || part.size() > 3 || part.toInt() > 255) return false;
    return true;
}

// The text form of an IPv6 address: eight groups of up to four hex digits, a
// run of them left out once as "::", the last two maybe as a dotted quad. The
// digits and colons alone are no address: "1.2.3.4:" has them too.
bool isIpv6(const QString& host) {
    if (host.isEmpty()) return false;
    const qsizetype gap = host.indexOf(QStringLiteral("::"));
    // A second "::" anywhere refuses the address; ":::" is caught too, because the search restarts
    // one past the first match.
    if (gap >= 0 && host.indexOf(QStringLiteral("::"), gap + 1) >= 0) return false;
    const auto groupsOf = [](const QString& side, bool last) -> int {
        if (side.isEmpty()) return 0;
        const QStringList groups = side.split(u':');
        int count = 0;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString& group = groups[i];
            if (last && i == groups.size() - 1 && group.contains(u'.')) {
                if (!isDottedQuad(group)) return -1;
                count += 2;
                continue;
            }
            // An empty group means a stray colon at an edge: ":1::2" splits its left side into ""
            // and "1" and is refused.
            if (group.isEmpty() || group.size() > 4) return -1;
            for (const QChar c : group)
                if (!isxdigit(c.toLatin1())) return -1;
            ++count;
        }
        return count;
    };
    if (gap < 0) return groupsOf(host, true) == 8;
    const int before = groupsOf(host.left(gap), false);
    const int after = groupsOf(host.mid(gap + 2), true);
    return before >= 0 && after >= 0 && before + after <= 7;
}

// What follows a known scheme: HOST:PORT and nothing else, so that no option we
// would ignore passes for one we honour.
QString readGateway(QString rest, QString& host, quint16& tcpPort) {
    // Only one trailing slash is dropped, so "h:4001/" reads as "h:4001", while "h:4001//" keeps a
    // slash and is refused as a path.
    if (rest.endsWith(u'/')) rest.chop(1);
    if (rest.contains(u' ')) return QStringLiteral("a space in the address");
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0)
        return QStringLiteral("a user name ('%1@') is not taken: give HOST:PORT alone")
            .arg(rest.left(at));
    if (const qsizetype query = rest.indexOf(u'?'); query >= 0)
        return QStringLiteral("an option ('%1') is not taken: give HOST:PORT alone")
            .arg(rest.mid(query));
    if (const qsizetype fragment = rest.indexOf(u'#'); fragment >= 0)
        return QStringLiteral("a fragment ('%1') is not taken: give HOST:PORT alone")
            .arg(rest.mid(fragment));
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0)
        return QStringLiteral("a path ('%1') is not taken: give HOST:PORT alone")
            .arg(rest.mid(slash));

    QString after;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) return QStringLiteral("no ']' after the IPv6 host");
        host = rest.mid(1, close - 1);
        after = rest.mid(close + 1);
        if (!isIpv6(host)) return QStringLiteral("'[%1]' is not an IPv6 address").arg(host);
    } else {
        // Two or more unbracketed colons can only be a bare IPv6 host such as "::1:4001", which is
        // refused rather than split at the wrong colon.
        if (rest.count(u':') > 1)
            return QStringLiteral("an IPv6 host goes in brackets: [HOST]:PORT");
        const qsizetype colon = rest.indexOf(u':');
        host = colon < 0 ? rest : rest.left(colon);
        after = colon < 0 ? QString() : rest.mid(colon);
        if (host.isEmpty()) return QStringLiteral("no host before the TCP port");
        if (!isHostName(host)) return QStringLiteral("'%1' is not a host name").arg(host);
    }
    // after still holds the colon; "[::1]4001" leaves "4001", which fails the startsWith test
    // below.
    if (after.isEmpty() || after == QStringLiteral(":"))
        return QStringLiteral("no TCP port after the host");
    if (!after.startsWith(u':'))
        return QStringLiteral("'%1' after the host: give :PORT").arg(after);
    const QString digits = after.mid(1);
    if (!allDigits(digits)) return QStringLiteral("TCP port '%1' is not a number").arg(digits);
    // More than six digits is read as 1'000'000, so toLongLong can't overflow and the text is
    // reported as typed: "0000000080" is refused as above 65535.
    const qint64 number = digits.size() > 6 ? 1'000'000 : digits.toLongLong();
    if (number > 65535) return QStringLiteral("port %1 is above 65535").arg(digits);
    if (number == 0) return QStringLiteral("port 0 is not a TCP port: give 1 to 65535");
    tcpPort = static_cast<quint16>(number);
    return {};
}

QString readNumber(const QString& text, QString& device) {
    if (!allDigits(text)) {
        const auto junk = std::find_if_not(text.begin(), text.end(), isDigit);
        return QStringLiteral("'%1' after the port number: give a port number from 1, or a "
                              "device path")
            .arg(QString(junk, text.end() - junk));
    }
    const qint64 number = text.size() > 6 ? 1'000'000 : text.toLongLong();
    if (number == 0) return QStringLiteral("port number 0 names no port: they count from 1");
    if (number > highestPortNumber)
        return QStringLiteral("port number %1 is above %2").arg(text).arg(highestPortNumber);
#ifdef Q_OS_WIN
    device = QStringLiteral("COM%1").arg(number);
#else
    // Numbers count from 1 and Unix devices from 0: port 3 opens /dev/ttyS2, and on Windows COM3.
    device = QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
    return {};
}

} // namespace

QString PortAddress::hostAndPort() const {
    return QStringLiteral("%1 port %2").arg(host_).arg(tcpPort_);
}

QString PortAddress::name() const {
    if (kind_ == Kind::Number) return QStringLiteral("%1 (port %2)").arg(device_, typed_);
    return isGateway() ? typed_ : device_;
}

PortAddressParse parsePortAddress(const QString& text) {
    PortAddressParse parse;
    PortAddress& address = parse.address;
    parse.typed = text.trimmed();
    address.typed_ = parse.typed;
    const QString& typed = parse.typed;
    if (typed.isEmpty()) return parse;
    for (qsizetype i = 0; i < typed.size(); ++i)
        if (isControl(typed.at(i).unicode())) {
            // The position counts from 1 in the trimmed text and the code is at least two hex
            // digits: a tab inside "COM\t1" reads "0x09 at character 4".
            parse.problem = QStringLiteral("a control character (0x%1) at character %2")
                                .arg(typed.at(i).unicode(), 2, 16, QLatin1Char('0'))
                                .arg(i + 1);
            return parse;
        }

    const qsizetype schemeEnd = typed.indexOf(QStringLiteral("://"));
    const QString scheme = schemeEnd > 0 ? typed.left(schemeEnd) : QString();
    const bool looksLikeScheme =
        !scheme.isEmpty() && scheme.front().isLetter() &&
        std::all_of(scheme.begin(), scheme.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
        });
    if (looksLikeScheme) {
        if (scheme.compare(QStringLiteral("rfc2217"), Qt::CaseInsensitive) == 0)
            address.kind_ = PortAddress::Kind::Rfc2217;
        else if (scheme.compare(QStringLiteral("socket"), Qt::CaseInsensitive) == 0)
            address.kind_ = PortAddress::Kind::Socket;
        else {
            parse.problem = QStringLiteral("'%1://' is not a kind of gateway: give rfc2217:// or "
                                           "socket://")
                                .arg(scheme);
            return parse;
        }
        parse.problem = readGateway(typed.mid(schemeEnd + 3), address.host_, address.tcpPort_);
    } else if (isDigit(typed.front())) {
        address.kind_ = PortAddress::Kind::Number;
        parse.problem = readNumber(typed, address.device_);
    } else {
        address.kind_ = PortAddress::Kind::Device;
        address.device_ = typed;
    }
    // Resetting means a failed parse never carries a half-filled address; what was typed stays in
    // parse.typed.
    if (!parse.ok()) parse.address = PortAddress();
    return parse;
}

bool samePort(const PortAddress& a, const PortAddress& b) {
    if (a.isNone() || b.isNone()) return false;
    if (a.isGateway() != b.isGateway()) return false;
    if (a.isGateway())
        return a.tcpPort() == b.tcpPort() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
    if (a.device() == b.device()) return true;
    // Different paths are resolved through links; an empty canonical path means no such file, so
    // two missing devices never match as equal empties.
    const QString real = QFileInfo(a.device()).canonicalFilePath();
    return !real.isEmpty() && real == QFileInfo(b.device()).canonicalFilePath();
}

} // namespace platform
