#pragma once

#include "engine/Link.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"

#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures: texts as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The link on a scripted controller with 64 KiB of memory: reads answer the
// byte at the frame's address, writes and commands are acknowledged.
struct EngineRig : ::testing::Test {
    FakePort port;
    FakeSleeper sleeper{&port};
    RecordingLinkListener listener;
    engine::Link link{port, sleeper};
    std::array<std::uint8_t, 65536> memory{};
    bool silent = false;

    void SetUp() override {
        link.setListener(&listener);
        setReplyDelay(link, 30);
        ASSERT_TRUE(openLink(link, QStringLiteral("/dev/plc"), 9600).ok());
        port.answer = [this](const QByteArray& frame) {
            if (silent) return QByteArray();
            const auto command = static_cast<std::uint8_t>(frame.at(2));
            if (command != 1 && command != 8) return hex("A5");
            const int address = static_cast<std::uint8_t>(frame.at(4)) |
                                static_cast<std::uint8_t>(frame.at(5)) << 8;
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
    }
};
