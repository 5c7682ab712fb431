// The port as the operator types it: one reading for the prompt, --port and
// TAMSEL_PORT, naming the wrong part of a malformed one.
#include "platform/PortAddress.h"

#include <gtest/gtest.h>

using platform::parsePortAddress;
using platform::PortAddress;
using Kind = platform::PortAddress::Kind;

// A port number n opens COMn on Windows and /dev/ttyS(n-1) elsewhere: 1 gives /dev/ttyS0 and 32767
// gives /dev/ttyS32766, named with "(port n)" added.
TEST(PortAddress, ReadsDevicesNumbersAndBothKindsOfGateway) {
#ifdef Q_OS_WIN
    const char* first = "COM1";
    const char* last = "COM32767";
    const char* first1 = "COM1 (port 1)";
    const char* last32767 = "COM32767 (port 32767)";
#else
    const char* first = "/dev/ttyS0";
    const char* last = "/dev/ttyS32766";
    const char* first1 = "/dev/ttyS0 (port 1)";
    const char* last32767 = "/dev/ttyS32766 (port 32767)";
#endif
    struct Case {
        const char* text;
        Kind kind;
        // Empty for the gateway kinds, which give host and tcpPort instead.
        const char* device; // what a local port opens
        const char* host;
        int tcpPort;
        const char* name; // how messages name it
    };
    // Input is trimmed: " 1 " reads as 1, and empty or blank text is Kind::None yet still ok().
    const Case cases[] = {
        {"", Kind::None, "", "", 0, ""},
        {"  ", Kind::None, "", "", 0, ""},
        {" 1 ", Kind::Number, first, "", 0, first1},
        {"32767", Kind::Number, last, "", 0, last32767},
        {"/dev/ttyUSB0", Kind::Device, "/dev/ttyUSB0", "", 0, "/dev/ttyUSB0"},
        {"COM3", Kind::Device, "COM3", "", 0, "COM3"},
        {"ttyUSB0", Kind::Device, "ttyUSB0", "", 0, "ttyUSB0"},
        // A colon without "//" is no gateway: a device name may hold one.
        {"socket:/x:1", Kind::Device, "socket:/x:1", "", 0, "socket:/x:1"},
        {"rfc2217://gw.plant:4001", Kind::Rfc2217, "", "gw.plant", 4001, "rfc2217://gw.plant:4001"},
        {"socket://127.0.0.1:2000", Kind::Socket, "", "127.0.0.1", 2000, "socket://127.0.0.1:2000"},
        {" RFC2217://[::1]:7000/ ", Kind::Rfc2217, "", "::1", 7000, "RFC2217://[::1]:7000/"},
        {"socket://[fe80::2:1.2.3.4]:47030", Kind::Socket, "", "fe80::2:1.2.3.4", 47030,
         "socket://[fe80::2:1.2.3.4]:47030"},
        {"socket://[1:2:3:4:5:6:7:8]:1", Kind::Socket, "", "1:2:3:4:5:6:7:8", 1,
         "socket://[1:2:3:4:5:6:7:8]:1"},
        {"socket://plc-7_a:65535", Kind::Socket, "", "plc-7_a", 65535, "socket://plc-7_a:65535"},
    };
    // The scheme is matched without regard to case, brackets are taken off an IPv6 host, one
    // trailing "/" is accepted, and the name keeps the trimmed text as typed.
    for (const Case& c : cases) {
        const auto parse = parsePortAddress(QString::fromLatin1(c.text));
        // ASSERT stops at the first refused case and prints its problem.
        ASSERT_TRUE(parse.ok()) << c.text << ": " << parse.problem.toStdString();
        const PortAddress& a = parse.address;
        EXPECT_EQ(a.kind(), c.kind) << c.text;
        EXPECT_EQ(a.device().toStdString(), c.device) << c.text;
        EXPECT_EQ(a.host().toStdString(), c.host) << c.text;
        EXPECT_EQ(a.tcpPort(), c.tcpPort) << c.text;
        EXPECT_EQ(a.name().toStdString(), c.name) << c.text;
        // isGateway holds for just the two TCP kinds.
        EXPECT_EQ(a.isGateway(), c.kind == Kind::Rfc2217 || c.kind == Kind::Socket) << c.text;
    }
}

TEST(PortAddress, AMalformedOneIsRefusedNamingTheWrongPart) {
    // IPv6 checks refuse a second "::", nine groups, a five-digit group and an IPv4 part above
    // 255; control characters are counted from 1, the bell being character 20 of its text.
    const std::pair<const char*, const char*> cases[] = {
        {"rfc2217://127.0.0.1", "no TCP port after the host"},
        {"socket://127.0.0.1:", "no TCP port after the host"},
        {"rfc2217://127.0.0.1:0", "port 0 is not a TCP port: give 1 to 65535"},
        {"rfc2217://127.0.0.1:65536", "port 65536 is above 65535"},
        {"socket://host:99999999999", "port 99999999999 is above 65535"},
        {"socket://host:40x1", "TCP port '40x1' is not a number"},
        {"rfc2217://127.0.0.1:4001?x=1", "an option ('?x=1') is not taken: give HOST:PORT alone"},
        {"rfc2217://host:4001#a", "a fragment ('#a') is not taken: give HOST:PORT alone"},
        {"rfc2217://host:4001/dev/ttyS0",
         "a path ('/dev/ttyS0') is not taken: give HOST:PORT alone"},
        {"rfc2217://user@host:1", "a user name ('user@') is not taken: give HOST:PORT alone"},
        {"socket://:2000", "no host before the TCP port"},
        {"socket://127.0.0.1 :2000", "a space in the address"},
        {"socket://pl*c:1", "'pl*c' is not a host name"},
        {"socket://::1:2000", "an IPv6 host goes in brackets: [HOST]:PORT"},
        {"socket://[::1:2000", "no ']' after the IPv6 host"},
        {"socket://[gw]:2000", "'[gw]' is not an IPv6 address"},
        // Hex digits, dots and colons alone are no IPv6 address.
        {"socket://[1.2.3.4:]:47030", "'[1.2.3.4:]' is not an IPv6 address"},
        {"socket://[1::2::3]:1", "'[1::2::3]' is not an IPv6 address"},
        {"socket://[1:2:3:4:5:6:7:8:9]:1", "'[1:2:3:4:5:6:7:8:9]' is not an IPv6 address"},
        {"socket://[12345::1]:1", "'[12345::1]' is not an IPv6 address"},
        {"socket://[::1.2.3.999]:1", "'[::1.2.3.999]' is not an IPv6 address"},
        {"socket://[:]:1", "'[:]' is not an IPv6 address"},
        {"socket://[::1]2000", "'2000' after the host: give :PORT"},
        {"rfc2217://host:4001\x07", "a control character (0x07) at character 20"},
        {"/dev/tty\x1b[2J", "a control character (0x1b) at character 9"},
        {"telnet://host:23", "'telnet://' is not a kind of gateway: give rfc2217:// or socket://"},
        {"0", "port number 0 names no port: they count from 1"},
        {"32768", "port number 32768 is above 32767"},
        {"1abc", "'abc' after the port number: give a port number from 1, or a device path"},
        {"2 /dev/ttyUSB0",
         "' /dev/ttyUSB0' after the port number: give a port number from 1, or a device path"},
    };
    for (const auto& [text, problem] : cases) {
        // Each malformed text is refused with words naming the part that is wrong.
        const auto parse = parsePortAddress(QString::fromLatin1(text));
        EXPECT_EQ(parse.problem.toStdString(), problem) << text;
        // A refused text leaves the address None, never a half-read one.
        EXPECT_TRUE(parse.address.isNone()) << text;
        // `typed` keeps the trimmed input, for messages that quote what the operator gave.
        EXPECT_EQ(parse.typed, QString::fromLatin1(text).trimmed()) << text;
    }
}
