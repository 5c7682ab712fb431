#include "engine/MonitorCycle.h"

#include "engine/LcdText.h"
#include "engine/Link.h"

#include <optional>

namespace engine {

namespace {

constexpr int rowsPolled = 20;
constexpr int lcdRowLength = 16;

// A read at address + extra must stay a 16-bit signed address: never wrap.
bool fits(int address, int extra) {
    return address + extra <= 32767;
}

std::int16_t at(int address, int offset) {
    return static_cast<std::int16_t>(address + offset);
}

// The row for slot k, or nullopt when the link gave up on the slot's last read
// (an earlier read that gave up has been told and counts as 0).
std::optional<QString> pollSlot(engine::Link& link, const MonitorSlots& table, int k, bool hex) {
    const auto i = static_cast<size_t>(k);
    const int address = table.slotAddress[i];
    switch (table.kind(k)) {
    case MonitorSlots::Kind::None:
        break;
    case MonitorSlots::Kind::Bit: {
        const engine::Exchange b = link.readByte(at(address, 0));
        if (!b.ok()) return std::nullopt;
        return QString((b.reply & 1) ? u'1' : u'0');
    }
    case MonitorSlots::Kind::WordBit: {
        const int bit = table.bitNumber[i] & 15;
        const int offset = bit >= 8 ? 1 : 0;
        if (!fits(address, offset)) break;
        const engine::Exchange b = link.readByte(at(address, offset));
        if (!b.ok()) return std::nullopt;
        return QString((b.reply & (1 << (bit - 8 * offset))) ? u'1' : u'0');
    }
    case MonitorSlots::Kind::Word: {
        if (!fits(address, 1)) break;
        const std::uint8_t lo = link.readByte(at(address, 0)).reply;
        const engine::Exchange hi = link.readByte(at(address, 1));
        if (!hi.ok()) return std::nullopt;
        return formatWord(static_cast<std::int16_t>(lo | hi.reply << 8), hex);
    }
    case MonitorSlots::Kind::DoubleWord: {
        if (!fits(address, 3)) break;
        std::uint32_t value = 0;
        engine::Exchange last;
        for (int n = 0; n < 4; ++n) {
            last = link.readByte(at(address, n));
            value |= static_cast<std::uint32_t>(last.reply) << (8 * n);
        }
        if (!last.ok()) return std::nullopt;
        return formatDoubleWord(static_cast<std::int32_t>(value), hex);
    }
    }
    return QStringLiteral("-");
}

// One row of an LCD screen; nullopt when the link gave up.
std::optional<QString> readLcdRow(engine::Link& link, int first, const engine::PanelKey& key) {
    QString text;
    for (int n = 0; n < lcdRowLength; ++n) {
        const engine::Exchange code = link.readByteWithKey(at(first, n), key.code());
        if (!code.ok()) return std::nullopt;
        text += lcdCharacter(code.reply);
    }
    return text;
}

bool readLcdScreen(engine::Link& link, int first, const engine::PanelKey& key,
                   MonitorListener& listener) {
    const auto top = readLcdRow(link, first, key);
    if (!top) return false;
    const QString shown = *top + QStringLiteral("\r\n");
    listener.lcdText(shown);
    const auto bottom = readLcdRow(link, first + lcdRowLength, key);
    if (!bottom) return false;
    listener.lcdText(shown + *bottom);
    return true;
}

void stopAfterFailure(MonitorSession& session, MonitorListener& listener) {
    session.running = false;
    listener.stoppedByFailure();
}

} // namespace

QString formatWord(std::int16_t value, bool hex) {
    if (hex)
        return QLatin1Char('H') + QString::number(static_cast<std::uint16_t>(value), 16).toUpper();
    return QString::number(value);
}

QString formatDoubleWord(std::int32_t value, bool hex) {
    if (hex)
        return QLatin1Char('H') + QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
    return QString::number(value);
}

MonitorResult runMonitor(MonitorSession& session, engine::Link& link,
                         const engine::PanelKey& panelKey, MonitorListener& listener,
                         const Steps& steps) {
    const auto command = link.beginCommand();
    auto ended = [&] { return MonitorResult{command.doubtfulReplies()}; };
    for (;;) {
        // A stop is seen here only: one pressed during the yield lets the cycle
        // after it run to its end, and the displays are emptied at the top of
        // the next one.
        if (!session.running) {
            listener.cleared();
            return ended();
        }
        // A gone owner has closed the port and perhaps its widgets: end quietly.
        if (!steps.between()) return ended();

        listener.cleared();
        if (session.mode == MonitorSession::Mode::Plc) {
            listener.valuesBegin(session.wideValueColumn);
            for (int k = 0; k < rowsPolled; ++k) {
                const auto row = pollSlot(link, session.pageSlots, k, session.hexDisplay);
                if (steps.gone()) return ended();
                if (!row) {
                    stopAfterFailure(session, listener);
                    return ended();
                }
                listener.valueRow(*row);
            }
            listener.valuesEnd();
            continue;
        }
        const int screen = static_cast<int>(session.mode) - 1;
        const bool ok = readLcdScreen(link, lcdScreenAddress[screen], panelKey, listener);
        if (steps.gone()) return ended();
        if (!ok) {
            stopAfterFailure(session, listener);
            return ended();
        }
    }
}

} // namespace engine
