/*
 * Runs the monitor loop and formats what it reads. Each cycle first checks for a stop, yields and
 * clears the displays. In "PLC" mode it then polls the 20 listing slots and up to mostWatched
 * watched operands, byte by byte. In an LCD mode it reads one screen's two 16-character rows with
 * the panel key. Values go to whichever listeners the face supplied. A failed read sets the
 * session to stopped and ends with LinkGaveUp, leaving what was shown. A gone owner ends at once
 * with nothing more drawn.
 */
#include "engine/MonitorCycle.h"

#include "engine/LcdText.h"
#include "engine/Link.h"
#include "engine/OperandSlot.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

constexpr int rowsPolled = 20;
constexpr int lcdRowLength = 16;

// A read at address + extra must stay a 16-bit signed address: never wrap.
bool fits(int address, int extra) {
    // Example: a word at 32767 would need 32768, so the slot is refused and shows as None, "-".
    return address + extra <= 32767;
}

std::int16_t at(int address, int offset) {
    return static_cast<std::int16_t>(address + offset);
}

// A slot's value, unless the link gave up on one of the slot's reads: then how
// that read ended. A word is never made of a byte that did not come.
struct Polled {
    ExchangeStatus status = ExchangeStatus::Ok;
    MonitorValue value;
};

// A multi-byte slot is built only after every byte has come. Slots of kind None, and slots whose
// bytes would pass 32767, report Ok with kind None.
Polled pollSlot(engine::Link& link, const MonitorSlots& table, int k) {
    const auto i = static_cast<size_t>(k);
    const int address = table.slotAddress[i];
    using Kind = MonitorSlots::Kind;
    switch (table.kind(k)) {
    case MonitorSlots::Kind::None:
        break;
    case MonitorSlots::Kind::Bit: {
        const engine::Exchange b = link.readByte(at(address, 0));
        if (!b.ok()) return {b.status, {}};
        return {b.status, {k, Kind::Bit, b.reply & 1}};
    }
    case MonitorSlots::Kind::WordBit: {
        // The & 15 keeps the bit at 0 to 15. Bit 11 reads the high byte (offset 1) and shifts it
        // by 3.
        const int bit = table.bitNumber[i] & 15;
        const int offset = bit >= 8 ? 1 : 0;
        if (!fits(address, offset)) break;
        const engine::Exchange b = link.readByte(at(address, offset));
        if (!b.ok()) return {b.status, {}};
        return {b.status, {k, Kind::WordBit, (b.reply >> (bit - 8 * offset)) & 1}};
    }
    case MonitorSlots::Kind::Word: {
        if (!fits(address, 1)) break;
        const engine::Exchange lo = link.readByte(at(address, 0));
        if (!lo.ok()) return {lo.status, {}};
        const engine::Exchange hi = link.readByte(at(address, 1));
        if (!hi.ok()) return {hi.status, {}};
        // Low byte first. The int16 cast sign-extends, so 0xFF and 0xFF give -1.
        return {hi.status, {k, Kind::Word, static_cast<std::int16_t>(lo.reply | hi.reply << 8)}};
    }
    case MonitorSlots::Kind::DoubleWord: {
        if (!fits(address, 3)) break;
        std::uint32_t value = 0;
        for (int n = 0; n < 4; ++n) {
            const engine::Exchange b = link.readByte(at(address, n));
            if (!b.ok()) return {b.status, {}};
            // Little-endian assembly: byte n fills bits 8n to 8n+7.
            value |= static_cast<std::uint32_t>(b.reply) << (8 * n);
        }
        return {ExchangeStatus::Ok, {k, Kind::DoubleWord, static_cast<std::int32_t>(value)}};
    }
    }
    return {ExchangeStatus::Ok, {k, Kind::None, 0}};
}

// A watched operand read as a listing slot of its kind; a raw byte, which no
// listing row has, is shown as the word it fits in.
Polled pollOperand(engine::Link& link, const Operand& operand, int index) {
    // A raw byte is shown as an unsigned Word from 0 to 255, so it is never negative.
    if (operand.kind == OperandKind::Byte) {
        const engine::Exchange b = link.readByte(at(operand.address, 0));
        if (!b.ok()) return {b.status, {}};
        return {b.status, {index, MonitorSlots::Kind::Word, b.reply}};
    }
    // A one-slot table at slot 0 reuses pollSlot's kind rules. The row is then replaced by the
    // watch index.
    MonitorSlots slot;
    setOperandSlot(slot, 0, operand);
    Polled polled = pollSlot(link, slot, 0);
    polled.value.row = index;
    return polled;
}

// One row of an LCD screen, unless the link gave up: then how that read ended.
struct LcdRow {
    ExchangeStatus status = ExchangeStatus::Ok;
    QString text;
};

LcdRow readLcdRow(engine::Link& link, int first, const engine::PanelKey& key) {
    LcdRow row;
    for (int n = 0; n < lcdRowLength; ++n) {
        const engine::Exchange code = link.readByteWithKey(at(first, n), key.code());
        if (!code.ok()) return {code.status, {}};
        row.text += lcdCharacter(code.reply);
    }
    return row;
}

ExchangeStatus readLcdScreen(engine::Link& link, int first, const engine::PanelKey& key,
                             MonitorLcdListener* listener) {
    // The top row is sent with CR LF before the bottom is read, so a failure on the bottom row
    // still leaves the top row shown.
    const LcdRow top = readLcdRow(link, first, key);
    if (top.status != ExchangeStatus::Ok) return top.status;
    const QString shown = top.text + QStringLiteral("\r\n");
    if (listener) listener->lcdText(shown);
    const LcdRow bottom = readLcdRow(link, first + lcdRowLength, key);
    if (bottom.status != ExchangeStatus::Ok) return bottom.status;
    if (listener) listener->lcdText(shown + bottom.text);
    return ExchangeStatus::Ok;
}

MonitorEnd stopAfterFailure(MonitorSession& session) {
    // Setting running false makes the session itself record the stop, not only the returned end.
    session.running = false;
    return MonitorEnd::LinkGaveUp;
}

// The watch table is not cleared here; it is emptied only when the session is stopped.
void clearDisplays(const MonitorDisplays& displays) {
    if (displays.values) displays.values->valuesCleared();
    if (displays.lcd) displays.lcd->lcdCleared();
}

} // namespace

QString formatWord(std::int16_t value, bool hex) {
    // Unsigned reinterpretation with no leading zeros: -1 gives "HFFFF" and 10 gives "HA".
    if (hex)
        return QLatin1Char('H') + QString::number(static_cast<std::uint16_t>(value), 16).toUpper();
    return QString::number(value);
}

QString formatDoubleWord(std::int32_t value, bool hex) {
    if (hex)
        return QLatin1Char('H') + QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
    return QString::number(value);
}

QString formatValue(const MonitorValue& value, bool hex) {
    switch (value.kind) {
    case MonitorSlots::Kind::None:
        break;
    case MonitorSlots::Kind::Bit:
    case MonitorSlots::Kind::WordBit:
        return QString(value.number ? u'1' : u'0');
    case MonitorSlots::Kind::Word:
        return formatWord(static_cast<std::int16_t>(value.number), hex);
    case MonitorSlots::Kind::DoubleWord:
        return formatDoubleWord(value.number, hex);
    }
    return QStringLiteral("-");
}

MonitorResult runMonitor(MonitorSession& session, engine::Link& link,
                         const engine::PanelKey& panelKey, const MonitorDisplays& displays,
                         const Steps& steps) {
    // One command spans the whole loop, so its outcome counts every exchange of every cycle.
    const auto command = link.beginCommand();
    auto ended = [&](MonitorEnd end, ExchangeStatus status = ExchangeStatus::Ok) {
        MonitorResult result;
        static_cast<LinkOutcome&>(result) = command.outcome(status);
        result.end = end;
        return result;
    };
    for (;;) {
        // A stop is seen here only: one pressed during the yield lets the cycle
        // after it run to its end, and the displays are emptied at the top of
        // the next one.
        if (!session.running) {
            clearDisplays(displays);
            if (displays.watch) displays.watch->watchCleared();
            return ended(MonitorEnd::Stopped);
        }
        // A gone owner has closed the port and perhaps its widgets: end quietly.
        if (!steps.between()) return ended(MonitorEnd::OwnerGone);

        clearDisplays(displays);
        MonitorValuesListener* const values = displays.values;
        if (session.mode == MonitorSession::Mode::Plc) {
            if (values) values->valuesBegin(session.wideValueColumn);
            for (int k = 0; k < rowsPolled; ++k) {
                const Polled polled = pollSlot(link, session.pageSlots, k);
                // gone() is tested before the read's status, so a vanished owner wins over a link
                // failure and no listener is called.
                if (steps.gone()) return ended(MonitorEnd::OwnerGone);
                if (polled.status != ExchangeStatus::Ok)
                    return ended(stopAfterFailure(session), polled.status);
                if (values)
                    values->valueRow(formatValue(polled.value, session.hexDisplay), polled.value);
            }
            if (values) values->valuesEnd();
            // The watch table's operands as they are now: one edited meanwhile
            // waits for the next cycle.
            const std::vector<Operand> watched(
                session.watched.begin(),
                session.watched.begin() +
                    std::min<std::ptrdiff_t>(std::ssize(session.watched), mostWatched));
            MonitorWatchListener* const watch = displays.watch;
            // With no watched operands, watchBegin and watchEnd are not called, and the watch
            // display keeps what it last showed.
            if (watched.empty()) continue;
            if (watch) watch->watchBegin(watched);
            for (int k = 0; k < std::ssize(watched); ++k) {
                const Polled polled = pollOperand(link, watched[static_cast<std::size_t>(k)], k);
                if (steps.gone()) return ended(MonitorEnd::OwnerGone);
                if (polled.status != ExchangeStatus::Ok)
                    return ended(stopAfterFailure(session), polled.status);
                if (watch)
                    watch->watchValue(k, formatValue(polled.value, session.hexDisplay),
                                      polled.value);
            }
            if (watch) watch->watchEnd();
            continue;
        }
        // The mode's value minus one indexes lcdScreenAddress: a mode whose value is 2 reads
        // screen index 1, at 0x3B90.
        const int screen = static_cast<int>(session.mode) - 1;
        const ExchangeStatus read =
            readLcdScreen(link, lcdScreenAddress[screen], panelKey, displays.lcd);
        if (steps.gone()) return ended(MonitorEnd::OwnerGone);
        if (read != ExchangeStatus::Ok) return ended(stopAfterFailure(session), read);
    }
}

} // namespace engine
