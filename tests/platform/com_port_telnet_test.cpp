// The telnet side of an RFC 2217 gateway, byte for byte.
#include "platform/ComPortTelnet.h"

#include <gtest/gtest.h>

using platform::ComPortTelnet;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
std::string shown(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}
} // namespace

TEST(ComPortTelnet, SetsUpBinary8N1AtTheSpeedWithoutFlowControl) {
    ComPortTelnet telnet;
    EXPECT_EQ(shown(telnet.greeting()), "FF FB 2C FF FB 00 FF FD 00 FF FB 03 FF FD 03");
    EXPECT_EQ(shown(ComPortTelnet::lineSettings(115200)),
              "FF FA 2C 01 00 01 C2 00 FF F0 " // speed
              "FF FA 2C 02 08 FF F0 "          // 8 data bits
              "FF FA 2C 03 01 FF F0 "          // no parity
              "FF FA 2C 04 01 FF F0 "          // 1 stop bit
              "FF FA 2C 05 01 FF F0");         // no flow control
    EXPECT_EQ(shown(ComPortTelnet::lineSettings(9600)).substr(0, 29),
              "FF FA 2C 01 00 00 25 80 FF F0");
    EXPECT_EQ(shown(ComPortTelnet::purgeReceived()), "FF FA 2C 0C 01 FF F0");
}

TEST(ComPortTelnet, DoublesFFOnTheWayOutAndUndoublesItOnTheWayIn) {
    EXPECT_EQ(shown(ComPortTelnet::escape(hex("250001000024 00FFFF"))),
              "25 00 01 00 00 24 00 FF FF FF FF");
    ComPortTelnet telnet;
    telnet.greeting();
    EXPECT_EQ(shown(telnet.take(hex("A5FFFF33"))), "A5 FF 33");
}

TEST(ComPortTelnet, TakesTheGatewaysSequencesOutOfTheDataWhereverTheyAreSplit) {
    // Speed confirmed as 115200 (with a 0xC2 byte), a purge confirmed, a NOP, around data.
    const QByteArray stream = hex("11 FFFA2C65 0001C200 FFF0 22 FFF1 FFFA2C70 01FFF0 FFFF 33");
    for (int cut = 0; cut <= stream.size(); ++cut) {
        ComPortTelnet telnet;
        telnet.greeting();
        QByteArray data = telnet.take(stream.left(cut));
        data += telnet.take(stream.mid(cut));
        EXPECT_EQ(shown(data), "11 22 FF 33") << "cut at " << cut;
        EXPECT_EQ(telnet.confirmedBaud(), 115200u);
        EXPECT_EQ(telnet.purgesConfirmed(), 1);
    }
}

// A confirmed speed of 0x0001FF00 carries its 0xFF doubled inside the
// subnegotiation; it is one byte of the value wherever the stream is split.
TEST(ComPortTelnet, KeepsADoubledFFInsideAConfirmationWhereverItIsSplit) {
    const QByteArray stream = hex("11 FFFA2C65 0001FFFF00 FFF0 22");
    for (int cut = 0; cut <= stream.size(); ++cut) {
        ComPortTelnet telnet;
        telnet.greeting();
        QByteArray data = telnet.take(stream.left(cut));
        data += telnet.take(stream.mid(cut));
        EXPECT_EQ(shown(data), "11 22") << "cut at " << cut;
        EXPECT_EQ(telnet.confirmedBaud(), std::optional<std::uint32_t>(0x0001FF00u))
            << "cut at " << cut;
    }
}

TEST(ComPortTelnet, AnswersOnlyChangesInTheNegotiation) {
    ComPortTelnet telnet;
    telnet.greeting();
    // Agreement to what we asked: nothing to answer.
    telnet.take(hex("FFFD2C FFFD00 FFFB00 FFFB03"));
    EXPECT_EQ(shown(telnet.pendingAnswers()), "");
    // Echo offered, terminal type asked: refused, once each.
    telnet.take(hex("FFFB01 FFFD18"));
    EXPECT_EQ(shown(telnet.pendingAnswers()), "FF FE 01 FF FC 18");
    telnet.take(hex("FFFC01"));
    EXPECT_EQ(shown(telnet.pendingAnswers()), "");
    EXPECT_FALSE(telnet.comPortRefused());
    telnet.take(hex("FFFE2C"));
    EXPECT_TRUE(telnet.comPortRefused());
}

TEST(ComPortTelnet, ASubnegotiationPastItsLimitIsDroppedAsNoiseAndTheStreamGoesOn) {
    ComPortTelnet telnet;
    telnet.greeting();
    // A gateway that opens a subnegotiation and never ends it: a megabyte in pieces.
    QByteArray data = telnet.take(hex("11 FFFA2C65"));
    const QByteArray piece(4096, '\x42');
    for (int i = 0; i < 256; ++i)
        data += telnet.take(piece);
    EXPECT_EQ(shown(data), "11");
    EXPECT_EQ(telnet.noiseDropped(), 2 + 256 * 4096);
    // Its end, with a doubled FF inside, then a speed confirmed as usual.
    data += telnet.take(hex("FFFF FFF0 22 FFFA2C65 0001C200 FFF0 33"));
    EXPECT_EQ(shown(data), "11 22 33");
    EXPECT_EQ(telnet.noiseDropped(), 2 + 256 * 4096 + 4);
    EXPECT_EQ(telnet.confirmedBaud(), 115200u);
}
