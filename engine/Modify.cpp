/*
 * Changes one operand in controller memory. It reads the five-byte block holding the operand,
 * alters only the operand's bits, writes the block back and reads it again to check. Before any
 * exchange, the operand must parse the same way for the "512 DW" setting and lie in operand
 * memory, and the value must fit the kind's range. modifyBlock's mask of the operand's bits
 * decides both which neighbours share the block and which read-back differences are reported as
 * theirs. parseModifyValue turns typed decimal or hex into a value, and each result becomes a
 * history entry.
 */
#include "engine/Modify.h"

#include "engine/Link.h"
#include "engine/OperandName.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Reads and writes go in blocks of this many bytes, starting at the address modifyBlock chooses.
constexpr int blockLength = 5;

struct Span {
    int first;
    int last;
};

// The span is inclusive: base 0x100, 16 items of stride 2 give 0x100 to 0x11F.
Span spanOf(OperandArea area, bool dw512) {
    const OperandExtent e = operandExtent(area, dw512);
    return {e.base, e.base + e.count * e.stride - 1};
}

// The runs of operand memory for the setting, merged where areas meet.
std::vector<Span> dataSpans(bool dw512) {
    // Areas that touch or overlap merge, since a run starting at last + 1 joins the one before:
    // [0, 9] and [10, 19] become [0, 19].
    std::vector<Span> spans;
    for (const OperandArea area : {OperandArea::I, OperandArea::O, OperandArea::T, OperandArea::F,
                                   OperandArea::W, OperandArea::ST, OperandArea::LP})
        spans.push_back(spanOf(area, dw512));
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.first < b.first; });
    std::vector<Span> merged;
    for (const Span s : spans) {
        if (!merged.empty() && s.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, s.last);
        else
            merged.push_back(s);
    }
    return merged;
}

// The data area the operand's block must stay in; none outside operand memory.
std::optional<Span> areaSpan(const Operand& operand, bool dw512) {
    // A raw address must lie wholly inside one merged run, all of its width included.
    if (operand.area != OperandArea::Address) {
        // D and the word bits are W's words.
        const OperandArea own = operand.area == OperandArea::D ? OperandArea::W : operand.area;
        return spanOf(own, dw512);
    }
    for (const Span s : dataSpans(dw512))
        if (operand.address >= s.first && operand.address + operand.width - 1 <= s.last) return s;
    return std::nullopt;
}

QString spansText(bool dw512) {
    QStringList runs;
    for (const Span s : dataSpans(dw512))
        runs << QStringLiteral("%1 to %2").arg(hexAddress(s.first), hexAddress(s.last));
    const QString last = runs.takeLast();
    // Runs are joined with commas and "and" before the last; a single run gets no "and".
    return (runs.isEmpty() ? QString()
                           : runs.join(QStringLiteral(", ")) + QStringLiteral(" and ")) +
           last;
}

struct Range {
    std::int64_t low;
    std::int64_t high;
};

// Bit kinds take 0 or 1, a byte is unsigned, and words and double words are signed 16 and 32 bits.
Range rangeOf(OperandKind kind) {
    switch (kind) {
    case OperandKind::Bit:
    case OperandKind::WordBit:
        return {0, 1};
    case OperandKind::Byte:
        return {0, 255};
    case OperandKind::Word:
        return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case OperandKind::DoubleWord:
        break;
    }
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

using Block = std::array<std::uint8_t, blockLength>;

// The operand's value in the block as the monitor reads it.
std::int64_t valueIn(const Operand& operand, std::uint16_t start, const Block& block) {
    // Bytes are little-endian, the lowest address holding the low byte; the loop builds the
    // pattern from the highest byte down, so a word's bytes 0x34 0x12 give 0x1234.
    const auto at = static_cast<std::size_t>(operand.address - start);
    std::uint32_t pattern = 0;
    for (int n = operand.width - 1; n >= 0; --n)
        pattern = pattern << 8 | block[at + static_cast<std::size_t>(n)];
    switch (operand.kind) {
    case OperandKind::Bit:
        return pattern & 1;
    case OperandKind::WordBit:
        // A word bit takes its bit number, or bit 0 when none is given.
        return (pattern >> operand.bit.value_or(0)) & 1;
    case OperandKind::Byte:
        return pattern;
    case OperandKind::Word:
        // Sign-extended: a pattern of 0xFFFF reads as -1.
        return static_cast<std::int16_t>(pattern);
    case OperandKind::DoubleWord:
        break;
    }
    return static_cast<std::int32_t>(pattern);
}

// The block with the operand set to the value and every other bit as it was.
Block withValue(const Operand& operand, std::uint16_t start, Block block, std::int64_t value) {
    const auto at = static_cast<std::size_t>(operand.address - start);
    std::uint32_t pattern = 0;
    for (int n = operand.width - 1; n >= 0; --n)
        pattern = pattern << 8 | block[at + static_cast<std::size_t>(n)];
    // The value is cut to 32 bits; only width bytes are written back below, so a byte keeps its
    // low eight bits.
    const auto bits = static_cast<std::uint32_t>(value);
    switch (operand.kind) {
    case OperandKind::Bit:
        pattern = (pattern & ~1u) | (bits & 1u);
        break;
    case OperandKind::WordBit: {
        const int bit = operand.bit.value_or(0);
        // Only the one bit is replaced; the word's other fifteen bits stay as read.
        pattern = (pattern & ~(1u << bit)) | (bits & 1u) << bit;
        break;
    }
    case OperandKind::Byte:
    case OperandKind::Word:
    case OperandKind::DoubleWord:
        pattern = bits;
        break;
    }
    for (int n = 0; n < operand.width; ++n)
        block[at + static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(pattern >> (8 * n));
    return block;
}

std::int16_t wireAddress(int address) {
    // Wrapped to 16 bits, then reinterpreted as the signed value the link takes.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(address));
}

QString settingWords(bool dw512) {
    return dw512 ? QStringLiteral("with \"512 DW\"") : QStringLiteral("without \"512 DW\"");
}

} // namespace

QString modifyOperandProblem(const Operand& operand, bool dw512) {
    // The operand must be the one its name gives for this setting: ST 4 read
    // with "512 DW" lies elsewhere without it.
    const OperandParse named = parseOperand(operand.text(), dw512);
    if (!named.ok()) return named.problem;
    if (!(named.operand == operand))
        return QStringLiteral("%1 was read for the other \"512 DW\" setting").arg(operand.text());
    if (!areaSpan(operand, dw512))
        return QStringLiteral("%1 is outside the operand memory: writes go to %2 %3")
            .arg(operand.text(), spansText(dw512), settingWords(dw512));
    return {};
}

namespace {

// "W 12 takes -32768 to 32767, not 40000", the value as shown.
QString outOfRange(const Operand& operand, const QString& shown) {
    const Range range = rangeOf(operand.kind);
    const QString takes = range.high == 1
                              ? QStringLiteral("0 or 1")
                              : QStringLiteral("%1 to %2").arg(range.low).arg(range.high);
    return QStringLiteral("%1 takes %2, not %3").arg(operand.text(), takes, shown);
}

} // namespace

QString modifyValueProblem(const Operand& operand, std::int64_t value) {
    const Range range = rangeOf(operand.kind);
    if (value >= range.low && value <= range.high) return {};
    return outOfRange(operand, QString::number(value));
}

ModifyBlock modifyBlock(const Operand& operand, bool dw512) {
    ModifyBlock block;
    const auto span = areaSpan(operand, dw512);
    if (!span) return block;
    // From the operand on; back only as far as the area's end makes it.
    const int start = std::max(span->first, std::min<int>(operand.address, span->last - 4));
    block.address = static_cast<std::uint16_t>(start);
    // The bits the write changes: those that all ones set in a block of zeros.
    const std::int64_t ones = rangeOf(operand.kind).high == 1 ? 1 : -1;
    // The mask holds 0xFF on the operand's whole bytes and a single bit on a bit operand's byte.
    block.operandBits = withValue(operand, block.address, Block{}, ones);
    return block;
}

std::vector<QString> modifyNeighbours(const Operand& operand, bool dw512) {
    // An operand that would be refused has no neighbours to name.
    if (!modifyOperandProblem(operand, dw512).isEmpty()) return {};
    const ModifyBlock block = modifyBlock(operand, dw512);
    std::vector<QString> names;
    const QString ownBits =
        QStringLiteral("the other bits of %1")
            .arg(operand.kind == OperandKind::WordBit ? QStringLiteral("W %1").arg(operand.number)
                                                      : operand.text());
    for (int i = 0; i < blockLength; ++i) {
        const int address = block.address + i;
        const std::uint8_t bits = block.operandBits[static_cast<std::size_t>(i)];
        // Bytes that wholly belong to the operand are skipped; a bit operand's byte stays, as "the
        // other bits of".
        if (bits == 0xFF) continue;
        const bool own = address >= operand.address && address < operand.address + operand.width;
        QString name = own ? ownBits : addressName(address, dw512).value_or(hexAddress(address));
        // Several bytes with one name are listed once.
        if (!names.empty() && names.back() == name) continue;
        // A word's two bytes are the word.
        const QString low = QStringLiteral(" low byte");
        // "X low byte" followed by "X high byte" becomes plain "X".
        if (!names.empty() && names.back().endsWith(low) &&
            name == names.back().chopped(low.size()) + QStringLiteral(" high byte")) {
            names.back().chop(low.size());
            continue;
        }
        names.push_back(name);
    }
    return names;
}

ModifyValueParse parseModifyValue(const QString& text, const Operand& operand) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {0, QStringLiteral("no value given")};
    // Hex is written with a "0x" or "H" prefix. A sign isn't stripped for hex, so "H-5" fails as
    // not a number.
    const bool hex = typed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
                     typed.startsWith(u'H') || typed.startsWith(u'h');
    const QString digits = hex ? typed.mid(typed.startsWith(u'0') ? 2 : 1)
                           : typed.startsWith(u'-') || typed.startsWith(u'+') ? typed.mid(1)
                                                                              : typed;
    // Long input is shown cut to 40 characters plus "...".
    const QString shown = typed.size() <= 40 ? typed : typed.left(40) + QStringLiteral("...");
    const QString notANumber =
        QStringLiteral("\"%1\" is not a value: write 1234, -5 or H4D2").arg(shown);
    if (digits.isEmpty()) return {0, notANumber};
    // Past any operand's range, so that a long number reads as too large.
    constexpr std::int64_t tooLarge = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    for (const QChar c : digits) {
        // Only ASCII digits count, and the letters A to F only in hex.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
                          : hex && c.toUpper() >= u'A' && c.toUpper() <= u'F'
                              ? c.toUpper().unicode() - u'A' + 10
                              : -1;
        if (digit < 0) return {0, notANumber};
        // Capped at 2^40, so a number of any length can't overflow and still reads as too large.
        magnitude = std::min(magnitude * (hex ? 16 : 10) + digit, tooLarge);
    }
    if (!hex) {
        const std::int64_t value = typed.startsWith(u'-') ? -magnitude : magnitude;
        // A capped magnitude is refused with the text as typed, since the capped number isn't what
        // was written.
        if (magnitude == tooLarge) return {0, outOfRange(operand, shown)};
        return {value, modifyValueProblem(operand, value)};
    }
    // A pattern of the operand's bytes; the bits take 0 or 1 as they are.
    const int bits = rangeOf(operand.kind).high == 1 ? 1 : 8 * operand.width;
    if (magnitude >= std::int64_t{1} << bits)
        return {0, QStringLiteral("%1 takes H0 to H%2, not %3")
                       .arg(operand.text(),
                            QString::number((std::int64_t{1} << bits) - 1, 16).toUpper(), shown)};
    std::int64_t value = magnitude;
    // The pattern is reinterpreted as signed, so HFFFF for a word gives -1, while a byte keeps 0
    // to 255.
    if (operand.kind == OperandKind::Word) value = static_cast<std::int16_t>(magnitude);
    if (operand.kind == OperandKind::DoubleWord) value = static_cast<std::int32_t>(magnitude);
    return {value, {}};
}

namespace {

HistoryEntry entryOf(const ModifyResult& result) {
    HistoryEntry entry;
    entry.command = QStringLiteral("write");
    // The history word comes from modifyWord, so the entry and the result agree.
    entry.result = modifyWord(result);
    entry.doubtful = result.doubtfulReplies;
    entry.operand = result.operand.text();
    entry.address = result.operand.address;
    entry.oldValue = result.before;
    entry.newValue = result.value;
    entry.readBack = result.readBack;
    return entry;
}

} // namespace

ModifyResult modifyOperand(Link& link, const ModifyRequest& request, const Steps& steps) {
    ModifyResult result;
    result.operand = request.operand;
    result.value = request.value;
    result.expect = request.expect;
    // Refusals return before a link command begins, so they carry no link outcome.
    auto refused = [&](const QString& problem) {
        result.end = ModifyEnd::Refused;
        result.problem = problem;
        result.entry = entryOf(result);
        return result;
    };
    const Operand& operand = request.operand;
    if (const QString problem = modifyOperandProblem(operand, request.dw512); !problem.isEmpty())
        return refused(problem);
    if (const QString problem = modifyValueProblem(operand, request.value); !problem.isEmpty())
        return refused(problem);
    if (request.expect) {
        if (const QString problem = modifyValueProblem(operand, *request.expect);
            !problem.isEmpty())
            return refused(problem + QStringLiteral(" (expected)"));
    }
    // Every read and the write go through the same block start.
    const std::uint16_t start = modifyBlock(operand, request.dw512).address;
    result.blockAddress = start;

    // One command covers both block reads and the write, so its doubtful-reply count accumulates
    // over all of them.
    const auto command = link.beginCommand();
    auto ended = [&](ModifyEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        result.entry = entryOf(result);
        return result;
    };
    // The five bytes of the block, one read each; how it ended when they did not
    // all come beyond doubt.
    struct Broken {
        ModifyEnd end;
        ExchangeStatus status = ExchangeStatus::Ok;
    };
    // Returns nullopt only when all five bytes were read with no doubtful reply so far in the
    // command.
    auto readBlock = [&](Block& block) -> std::optional<Broken> {
        for (int i = 0; i < blockLength; ++i) {
            if (!steps.between()) return Broken{ModifyEnd::Stopped};
            const Exchange got = link.readByte(wireAddress(start + i));
            if (!got.ok())
                return Broken{steps.gone() ? ModifyEnd::Stopped : ModifyEnd::Failed, got.status};
            // A block read with a doubtful reply is not written back.
            if (command.doubtfulReplies() > 0) return Broken{ModifyEnd::Doubtful};
            block[static_cast<std::size_t>(i)] = got.reply;
        }
        return std::nullopt;
    };

    Block before{};
    if (const auto broken = readBlock(before)) return ended(broken->end, broken->status);
    result.before = valueIn(operand, start, before);
    // When the value found isn't the expected one, nothing is written.
    if (request.expect && *request.expect != *result.before) return ended(ModifyEnd::NotExpected);

    const Block written = withValue(operand, start, before, request.value);
    // Last chance to stop before memory is changed.
    if (!steps.between()) return ended(ModifyEnd::Stopped);
    const Exchange write = link.writeBlock(wireAddress(start), written);
    // Records whether any attempt went out, even when the write then failed.
    result.writeSent = write.attempts > 0;
    if (!write.ok())
        return ended(steps.gone() ? ModifyEnd::Stopped : ModifyEnd::Failed, write.status);
    // Acknowledged is set only when the write succeeded with no doubtful reply in the command.
    if (command.doubtfulReplies() > 0) return ended(ModifyEnd::Doubtful);
    result.acknowledged = true;

    Block back{};
    if (const auto broken = readBlock(back)) return ended(broken->end, broken->status);
    result.readBack = valueIn(operand, start, back);
    const ModifyBlock block = modifyBlock(operand, request.dw512);
    for (std::size_t i = 0; i < back.size(); ++i) {
        const auto others = static_cast<std::uint8_t>(~block.operandBits[i]);
        // Only bits outside the operand are compared with what was written, since the operand's
        // own bits are judged by readBack. With a mask of 0x04, the others are 0xFB.
        if (((back[i] ^ written[i]) & others) == 0) continue;
        const int address = start + static_cast<int>(i);
        result.neighbours.push_back(
            {static_cast<std::uint16_t>(address), written[i], back[i],
             addressName(address, request.dw512).value_or(hexAddress(address))});
    }
    // Differs when the operand read back isn't the requested value, even if every neighbour kept
    // its bits.
    return ended(*result.readBack == request.value ? ModifyEnd::Written : ModifyEnd::Differs);
}

QString modifyWord(const ModifyResult& result) {
    switch (result.end) {
    case ModifyEnd::Refused:
        return QStringLiteral("bad input");
    case ModifyEnd::Stopped:
        return QStringLiteral("interrupted");
    case ModifyEnd::NotExpected:
        return QStringLiteral("not as expected");
    case ModifyEnd::Doubtful:
    case ModifyEnd::Failed:
    case ModifyEnd::Written:
    case ModifyEnd::Differs:
        break;
    }
    // Link-side ends go to resultWord, whose flag is set only for Differs.
    return resultWord(result, result.end == ModifyEnd::Differs);
}

} // namespace engine
