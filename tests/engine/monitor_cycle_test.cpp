// The monitor loop on the engine alone: slots set from listing lines, a
// recording listener, and steps that stop the session after a given yield.
#include "engine/MonitorCycle.h"
#include "engine/StlLine.h"
#include "tests/engine/EngineRig.h"

#include <deque>
#include <functional>
#include <vector>

namespace {

// Both displays are emptied together: one "cleared" stands for the pair.
struct Events : engine::MonitorValuesListener, engine::MonitorLcdListener {
    void valuesCleared() override { seen << QStringLiteral("cleared"); }
    void valuesBegin(bool wide) override { seen << (wide ? "begin wide" : "begin narrow"); }
    void valueRow(const QString& row, const engine::MonitorValue& value) override {
        seen << QStringLiteral("row ") + row;
        values.push_back(value);
    }
    void valuesEnd() override { seen << QStringLiteral("end"); }
    void lcdCleared() override { ++lcdClears; }
    void lcdText(const QString& text) override { seen << QStringLiteral("lcd ") + text; }
    QStringList seen;
    std::vector<engine::MonitorValue> values;
    int lcdClears = 0;
};

struct MonitorCycle : EngineRig {
    engine::MonitorSession session;
    engine::PanelKey key;
    Events events;
    int yields = 0;

    void page(const QStringList& lines) {
        for (int k = 0; k < lines.size(); ++k)
            engine::classifyLine(lines[k], k, session.pageSlots, false);
    }
    // Runs the loop; the session is stopped at yield `stopAt` (the operator's STOP-M).
    void run(int stopAt, const std::function<bool()>& gone = {}) {
        session.running = true;
        const engine::Steps steps{[&] {
                                      if (++yields == stopAt) session.running = false;
                                  },
                                  gone};
        if (engine::runMonitor(session, link, key, {&events, &events}, steps).end ==
            engine::MonitorEnd::LinkGaveUp)
            events.seen << QStringLiteral("failed");
    }
    QStringList dashes(int count) const { return QStringList(count, QStringLiteral("row -")); }
};

} // namespace

TEST_F(MonitorCycle, APlcCycleClearsThenShowsTwentyRowsByKind) {
    memory[0x2200] = 0xFF, memory[0x2201] = 0xFF; // LDW 0: -1
    memory[0x2005] = 0x01;                        // A I 5
    page({QStringLiteral("LDW 0"), QStringLiteral("A I 5")});
    run(3);
    const QStringList cycle =
        QStringList{"cleared", "begin narrow", "row -1", "row 1"} + dashes(18) + QStringList{"end"};
    EXPECT_EQ(events.seen.mid(0, cycle.size()), cycle);
    EXPECT_EQ(port.frames.size(), 9u) << "three cycles of three reads";
}

// Each row comes with what it says as a number, whatever the number base shown.
TEST_F(MonitorCycle, EachRowCarriesItsKindAndNumberBesideItsText) {
    using Kind = engine::MonitorSlots::Kind;
    memory[0x2005] = 0x01;                        // A I 5
    memory[0x2200] = 0xFE, memory[0x2201] = 0xFF; // LDW 0: -2
    memory[0x2204] = 0xFF, memory[0x2205] = 0xFF; // LDW32 2: -1
    memory[0x2206] = 0xFF, memory[0x2207] = 0xFF;
    memory[0x2209] = 0x02; // DA 4 9: bit 9 is bit 1 of the high byte
    page({QStringLiteral("A I 5"), QStringLiteral("LDW 0"), QStringLiteral("LDW32 2"),
          QStringLiteral("DA 4 9"), QStringLiteral("NOP")});
    session.hexDisplay = true;
    run(1);
    const struct {
        const char* text;
        Kind kind;
        std::int32_t number;
    } rows[] = {{"row 1", Kind::Bit, 1},
                {"row HFFFE", Kind::Word, -2},
                {"row HFFFFFFFF", Kind::DoubleWord, -1},
                {"row 1", Kind::WordBit, 1},
                {"row -", Kind::None, 0}};
    ASSERT_GE(events.values.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        const auto& value = events.values[static_cast<size_t>(k)];
        EXPECT_EQ(events.seen[2 + k], QLatin1String(rows[k].text)) << k;
        EXPECT_EQ(value.row, k);
        EXPECT_EQ(value.kind, rows[k].kind) << k;
        EXPECT_EQ(value.number, rows[k].number) << k;
    }
    EXPECT_EQ(events.seen.count(QStringLiteral("cleared")), 2);
    EXPECT_EQ(events.lcdClears, 2) << "the LCD box is emptied in a \"PLC\" cycle too";
}

// STOP-M pressed during the yield: the cycle after that yield still runs to its
// end, and the next one only empties the displays.
TEST_F(MonitorCycle, AStopAtTheYieldLetsThatCycleRunAndClearsAtTheTopOfTheNext) {
    memory[0x2005] = 0x01;
    page({QStringLiteral("A I 5")});
    run(2);
    const QStringList cycle =
        QStringList{"cleared", "begin narrow", "row 1"} + dashes(19) + QStringList{"end"};
    EXPECT_EQ(events.seen, cycle + cycle + QStringList{"cleared"});
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(port.frames.size(), 2u);
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

// Addresses are 16-bit signed: an operand whose last byte is 0x7FFF is read, one
// that would run past it is shown "-" and never sent.
TEST_F(MonitorCycle, AnOperandEndingAt7FFFIsReadAndOnePastItIsNot) {
    memory[0x7FFC] = 0x78, memory[0x7FFD] = 0x56, memory[0x7FFE] = 0x34, memory[0x7FFF] = 0x92;
    page({QStringLiteral("LDW 12031"), QStringLiteral("LDW32 12030"), QStringLiteral("DA 12031 15"),
          QStringLiteral("LDW32 12031"), QStringLiteral("LDW 12031.5")});
    // A table that already holds a word at 0x7FFF, as no line gives it: the
    // monitor itself must not wrap its second read to 0x8000.
    session.pageSlots.slotAddress[5] = 0x7FFF;
    session.pageSlots.isWord[5] = -1;
    run(1);
    ASSERT_GE(events.seen.size(), 8);
    EXPECT_EQ(events.seen.mid(2, 6),
              (QStringList{"row -28108", "row -1842063752", "row 1", "row -", "row -", "row -"}));
    ASSERT_EQ(port.frames.size(), 7u) << "2 + 4 + 1 reads";
    for (const QByteArray& f : port.frames) {
        const int address = static_cast<std::uint8_t>(f.at(4)) | static_cast<std::uint8_t>(f.at(5))
                                                                     << 8;
        EXPECT_GE(address, 0x7FFC);
        EXPECT_LE(address, 0x7FFF);
    }
}

TEST_F(MonitorCycle, LcdScreensThreeAndFourAreReadWithThePanelKeyInEveryRead) {
    const struct {
        engine::MonitorSession::Mode mode;
        int first;
    } screens[] = {{engine::MonitorSession::Mode::Lcd3, 0x3BB0},
                   {engine::MonitorSession::Mode::Lcd4, 0x3BD0}};
    for (const auto& s : screens) {
        for (int i = 0; i < 32; ++i)
            memory[static_cast<size_t>(s.first + i)] = static_cast<std::uint8_t>('a' + i % 26);
        session.mode = s.mode;
        key.press(15); // ENTER, code 0x23
        port.frames.clear();
        events.seen.clear();
        yields = 0;
        run(1); // stopped at the first yield: one cycle
        EXPECT_EQ(events.seen,
                  (QStringList{"cleared", "lcd abcdefghijklmnop\r\n",
                               "lcd abcdefghijklmnop\r\nqrstuvwxyzabcdef", "cleared"}));
        ASSERT_EQ(port.frames.size(), 32u);
        for (size_t i = 0; i < 32; ++i) {
            const QByteArray& f = port.frames[i];
            EXPECT_EQ(static_cast<std::uint8_t>(f.at(2)), 8);
            EXPECT_EQ(static_cast<std::uint8_t>(f.at(3)), 0x23);
            EXPECT_EQ(static_cast<std::uint8_t>(f.at(4)) | static_cast<std::uint8_t>(f.at(5)) << 8,
                      s.first + static_cast<int>(i));
        }
    }
}

// A read that gives up before the last one of its slot is told once and counts
// as 0; the slot's row is shown and the cycle goes on.
// A word or double word is never made of a byte that did not come: a read that
// gives up inside one stops the monitor as its last read would, with no row.
TEST_F(MonitorCycle, AnEarlyReadThatFailsInsideAWordOrADoubleWordStopsWithNoRowForIt) {
    memory[0x2200] = 0x11, memory[0x2201] = 0x22, memory[0x2202] = 0x33, memory[0x2203] = 0x44;
    const QByteArray silent;
    const struct {
        const char* line;
        std::deque<QByteArray> script; // one entry per frame, before the memory answers
        std::size_t frames;
    } cases[] = {
        {"LDW 0", {silent, silent, silent}, 3},                          // the low byte lost
        {"LDW32 0", {QByteArray(1, '\x11'), silent, silent, silent}, 4}, // the second byte lost
    };
    for (const auto& c : cases) {
        session = engine::MonitorSession{};
        session.running = true;
        page({QString::fromLatin1(c.line), QStringLiteral("A I 0")});
        port.script = c.script;
        port.frames.clear();
        events.seen.clear();
        listener.messages.clear();
        yields = 0;
        run(1);
        EXPECT_EQ(events.seen, (QStringList{"cleared", "begin narrow", "failed"})) << c.line;
        EXPECT_FALSE(session.running) << c.line;
        EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")}) << c.line;
    }
}

TEST_F(MonitorCycle, WhenTheLinkGivesUpTheRowsSoFarStayAndTheSessionStops) {
    memory[0x2005] = 1;
    page({QStringLiteral("A I 5"), QStringLiteral("A I 6")});
    port.script = {QByteArray(1, '\x01')};
    port.answer = nullptr; // silent from the second read on
    run(0);
    EXPECT_EQ(events.seen, (QStringList{"cleared", "begin narrow", "row 1", "failed"}));
    EXPECT_FALSE(session.running);
    EXPECT_EQ(listener.messages.size(), 1);
}

TEST_F(MonitorCycle, AnOwnerThatGoesAwayEndsTheLoopQuietlyAtTheNextStep) {
    page({QStringLiteral("LDW 0")});
    bool gone = false;
    listener.onMessage = [&](const QString&) { gone = true; }; // the window closed under a box
    silent = true;
    run(0, [&] { return gone; });
    EXPECT_EQ(events.seen, (QStringList{"cleared", "begin narrow"}));
    EXPECT_TRUE(session.running) << "nobody to stop: the owner has gone";
    EXPECT_EQ(port.frames.size(), 6u) << "the word's first read, three frames and a burst each: "
                                         "no read after it";
}

// Bytes 0x80 to 0x9F show as Windows-1252 has them; the five it leaves
// undefined keep their Latin-1 code points, as Windows shows them too.
TEST_F(MonitorCycle, AnLcdScreenShowsItsBytesInWindows1252) {
    const std::uint8_t bytes[16] = {0x41, 0x80, 0x81, 0x82, 0x8A, 0x8D, 0x8F, 0x90,
                                    0x91, 0x99, 0x9D, 0x9F, 0xA0, 0xE9, 0xFF, 0x7E};
    const char16_t shown[16] = {u'A',      u'\u20AC', u'\u0081', u'\u201A', u'\u0160', u'\u008D',
                                u'\u008F', u'\u0090', u'\u2018', u'\u2122', u'\u009D', u'\u0178',
                                u'\u00A0', u'\u00E9', u'\u00FF', u'~'};
    for (int i = 0; i < 16; ++i)
        memory[static_cast<size_t>(0x3B70 + i)] = bytes[i];
    session.mode = engine::MonitorSession::Mode::Lcd1;
    run(1);
    ASSERT_GE(events.seen.size(), 2);
    EXPECT_EQ(events.seen[1], QStringLiteral("lcd ") +
                                  QString(reinterpret_cast<const QChar*>(shown), 16) +
                                  QStringLiteral("\r\n"));
    // None of the 27 defined bytes of that range shows as a control character.
    int controls = 0;
    for (int i = 0; i < 32; ++i) {
        memory[static_cast<size_t>(0x3B70 + i)] = static_cast<std::uint8_t>(0x80 + i);
    }
    events.seen.clear();
    yields = 0;
    run(1);
    ASSERT_GE(events.seen.size(), 3);
    const QString all = events.seen[2].mid(4).remove(QStringLiteral("\r\n"));
    ASSERT_EQ(all.size(), 32);
    for (QChar c : all)
        if (c.category() == QChar::Other_Control) ++controls;
    EXPECT_EQ(controls, 5);
}
