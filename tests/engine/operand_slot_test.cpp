// Operands as monitor slots: the same slot the listing's classifier sets for a
// line naming that operand, and the values the monitor loop then reads.
#include "engine/MonitorCycle.h"
#include "engine/OperandSlot.h"
#include "engine/StlLine.h"
#include "tests/engine/EngineRig.h"

namespace {

// Parses one operand name under the given "512 DW" setting; a refused name is recorded as a test
// failure with the parser's problem text, yet the function still returns the parse's operand, so
// the caller's own checks go on and fail against it.
engine::Operand operand(const char* text, bool dw512 = false) {
    const engine::OperandParse parse = engine::parseOperand(QString::fromLatin1(text), dw512);
    EXPECT_TRUE(parse.ok()) << text << ": " << parse.problem.toStdString();
    return parse.operand;
}

} // namespace

// Each case pairs an operand name with a listing line for the same location under the same
// setting, and both are put in slot 3 of their own table so the two paths can be compared field by
// field.
TEST(OperandSlot, EachOperandGetsTheSlotItsListingLineGets) {
    const struct {
        const char* operand;
        const char* line;
        bool dw512;
    } cases[] = {
        {"I 5", "A I 5", false},
        {"O 79", "= O 79", false},
        {"T 3", "AN T 3", false},
        {"F 319", "S F 319", false},
        {"W 12", "LDW 12", false},
        {"W 511", "LDW 511", true},
        {"W 12.3", "DA 12 3", false},
        {"W 12.9", "DA 12 9", false},
        {"W 12.15", "DA 12 15", false},
        {"D 12", "LDW32 12", false},
        {"ST 4", "ST 4", true},
        {"LP 7", "LP 7", false},
        {"LP 7", "LP 7", true},
        {"0x2218:word", "LDW 12", false},
        {"0x2218:dword", "LDW32 12", false},
    };
    for (const auto& c : cases) {
        engine::MonitorSlots fromOperand;
        engine::MonitorSlots fromLine;
        // The operand path must accept every case here; its table is then checked against the one
        // classifyLine fills from the line.
        ASSERT_TRUE(engine::setOperandSlot(fromOperand, 3, operand(c.operand, c.dw512)))
            << c.operand;
        engine::classifyLine(QString::fromLatin1(c.line), 3, fromLine, c.dw512);
        EXPECT_EQ(fromOperand.kind(3), fromLine.kind(3)) << c.operand;
        // Without this, both paths leaving the slot at None would pass every equality above with
        // nothing set.
        EXPECT_NE(fromOperand.kind(3), engine::MonitorSlots::Kind::None) << c.operand;
        EXPECT_EQ(fromOperand.slotAddress[3], fromLine.slotAddress[3]) << c.operand;
        // Only word-bit slots have their bit number compared; for the other kinds the test leaves
        // that field unchecked.
        if (fromLine.kind(3) == engine::MonitorSlots::Kind::WordBit) {
            EXPECT_EQ(fromOperand.bitNumber[3], fromLine.bitNumber[3]) << c.operand;
        }
    }
}

// A raw byte has no slot kind, and the monitor polls slots 0 to 19 only: the
// slots are left as they were.
TEST(OperandSlot, ARawByteOrASlotPastTheTwentiethIsRefusedAndChangesNothing) {
    // A Word slot is set first, so the refused byte operand that follows can be shown to leave it
    // as it was.
    engine::MonitorSlots table;
    ASSERT_TRUE(engine::setOperandSlot(table, 0, operand("W 12")));
    EXPECT_FALSE(engine::setOperandSlot(table, 0, operand("0x2218:byte")));
    EXPECT_EQ(table.kind(0), engine::MonitorSlots::Kind::Word);
    // An index equal to mostPolledOperands, and a negative one, are both refused; the check after
    // them shows that slot stayed None.
    EXPECT_FALSE(engine::setOperandSlot(table, engine::mostPolledOperands, operand("W 12")));
    EXPECT_FALSE(engine::setOperandSlot(table, -1, operand("W 12")));
    EXPECT_EQ(table.kind(engine::mostPolledOperands), engine::MonitorSlots::Kind::None);
}

// The listener keeps only each row's value, in row order, so read[k] is slot k's value.
struct OperandSlotOnTheLoop : EngineRig {
    struct Values : engine::MonitorValuesListener {
        void valuesCleared() override {}
        void valuesBegin(bool) override {}
        void valueRow(const QString&, const engine::MonitorValue& value) override {
            read.push_back(value);
        }
        void valuesEnd() override {}
        std::vector<engine::MonitorValue> read;
    };
};

TEST_F(OperandSlotOnTheLoop, TheMonitorReadsEachOperandsValue) {
    memory[0x2005] = 0x01;                        // I 5
    // Words are low byte first: 0xD2 + 0x04 * 256 = 210 + 1024 = 1234.
    memory[0x2218] = 0xD2, memory[0x2219] = 0x04; // W 12: 1234
    // Bit 15 of a word is bit 7 of its high byte, so 0x80 there makes W 13.15 read 1.
    memory[0x221A] = 0x00, memory[0x221B] = 0x80; // W 13: bit 15 set
    memory[0x221C] = 0xFF, memory[0x221D] = 0xFF; // D 14: -1
    memory[0x221E] = 0xFF, memory[0x221F] = 0xFF;
    engine::MonitorSession session;
    // A slot set again keeps no flag of the operand before: a bit's would win.
    ASSERT_TRUE(engine::setOperandSlot(session.pageSlots, 0, operand("I 5")));
    // Slot 0 is set as a bit and then as a word; it must read as a Word of 1234, not as the bit at
    // 0x2005.
    ASSERT_TRUE(engine::setOperandSlot(session.pageSlots, 0, operand("W 12")));
    ASSERT_TRUE(engine::setOperandSlot(session.pageSlots, 1, operand("I 5")));
    ASSERT_TRUE(engine::setOperandSlot(session.pageSlots, 2, operand("W 13.15")));
    ASSERT_TRUE(engine::setOperandSlot(session.pageSlots, 3, operand("D 14")));
    session.running = true;
    Values values;
    // Stopped at the first yield: that one cycle runs to its end.
    const engine::Steps steps{[&] { session.running = false; }, {}};
    // Only the values listener is given; the LCD listener is null.
    engine::runMonitor(session, link, engine::PanelKey(), {&values, nullptr}, steps);
    ASSERT_GE(values.read.size(), 4u);
    using Kind = engine::MonitorSlots::Kind;
    EXPECT_EQ(values.read[0].kind, Kind::Word);
    EXPECT_EQ(values.read[0].number, 1234);
    EXPECT_EQ(values.read[1].kind, Kind::Bit);
    EXPECT_EQ(values.read[1].number, 1);
    EXPECT_EQ(values.read[2].kind, Kind::WordBit);
    EXPECT_EQ(values.read[2].number, 1);
    EXPECT_EQ(values.read[3].kind, Kind::DoubleWord);
    EXPECT_EQ(values.read[3].number, -1);
}
