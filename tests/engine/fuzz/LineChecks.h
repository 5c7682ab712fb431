/*
 * Holds one property check for a listing line, shared by the fuzz target and the random test.
 * checkLine first compares splitLine's fields with a split on runs of spaces and tabs, taken after
 * leading spaces are dropped. It then runs classifyLine for one slot of a table filled with marker
 * values. It checks that no other slot moved, that at most one flag is set, and that the operand's
 * last byte stays within 32767.
 */
#pragma once

#include "engine/MonitorSlots.h"
#include "engine/StlLine.h"

#include <QRegularExpression>
#include <QStringList>
#include <string>

// What must hold for any line, however odd: the split matches a plain
// regular-expression split, and the slot ends with at most one flag and, when
// it has one, an operand that the monitor can read without leaving 16 bits.
// Returns an empty string, or what went wrong.
inline std::string checkLine(const QString& line, int slot, bool dw512) {
    const engine::LineFields fields = engine::splitLine(line);
    // Only spaces are stripped, so a line starting with a tab yields an empty first part, and
    // field 1 must then be empty too.
    QString stripped = line;
    while (stripped.startsWith(QLatin1Char(' ')))
        stripped.remove(0, 1);
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    QStringList parts = stripped.split(blanks);
    // A trailing blank run leaves one empty last part, which is dropped. An empty line still keeps
    // its single empty part, so field 1 is expected empty.
    if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
    if (!fields[0].isEmpty()) return "field 0 is not empty";
    for (int i = 1; i < engine::lineFieldCount; ++i) {
        // Fields past the number of parts must be empty. Parts beyond the last field are not
        // compared.
        const QString expected = i <= parts.size() ? parts.at(i - 1) : QString();
        if (fields[static_cast<size_t>(i)] != expected)
            return "field " + std::to_string(i) + " differs from the plain split";
    }

    engine::MonitorSlots table;
    // The markers 0x1234 and 5 let a slot that classifyLine left alone be told from one it wrote.
    table.slotAddress.fill(0x1234);
    table.bitNumber.fill(5);
    engine::classifyLine(line, slot, table, dw512);
    const auto i = static_cast<size_t>(slot);
    for (int other = 0; other < engine::MonitorSlots::count; ++other) {
        const auto o = static_cast<size_t>(other);
        if (other == slot) continue;
        if (table.kind(other) != engine::MonitorSlots::Kind::None ||
            table.slotAddress[o] != 0x1234 || table.bitNumber[o] != 5)
            return "another slot changed";
    }
    int flags = 0;
    // Each flag must be 0 or -1, and nonzero ones are counted.
    for (std::int16_t f :
         {table.isBit[i], table.isWord[i], table.isDoubleWord[i], table.isWordBit[i]}) {
        if (f != 0 && f != -1) return "a flag is neither 0 nor -1";
        flags += f != 0;
    }
    if (flags > 1) return "more than one flag set";
    // lastByte is the highest byte the operand covers. A Word at 32767 gives 32768 and fails; a
    // DoubleWord spans the address plus three more bytes.
    const int address = table.slotAddress[i];
    int lastByte = address;
    switch (table.kind(slot)) {
    case engine::MonitorSlots::Kind::None:
        if (address != 0x1234 || table.bitNumber[i] != 5) return "a slot of kind none was changed";
        return {};
    case engine::MonitorSlots::Kind::Bit:
        break;
    case engine::MonitorSlots::Kind::WordBit:
        if (table.bitNumber[i] < 0 || table.bitNumber[i] > 15) return "bit number outside 0..15";
        // Bits 8 to 15 sit in the byte after the address.
        lastByte = address + (table.bitNumber[i] >= 8 ? 1 : 0);
        break;
    case engine::MonitorSlots::Kind::Word:
        lastByte = address + 1;
        break;
    case engine::MonitorSlots::Kind::DoubleWord:
        lastByte = address + 3;
        break;
    }
    if (lastByte > 32767) return "an operand byte lies past the 16-bit range";
    // Any slot given a kind must come from a line with a mnemonic in field 1.
    if (fields[1].isEmpty()) return "a slot with a kind but no mnemonic";
    return {};
}
