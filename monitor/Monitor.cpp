#include "monitor/Monitor.h"

#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "link/Link.h"
#include "monitor/LcdText.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace monitor {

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
// (an earlier read that gave up has shown its message and counts as 0).
std::optional<QString> pollSlot(plc::Link& link, const MonitorSlots& table, int k, bool hex) {
    const auto i = static_cast<size_t>(k);
    const int address = table.slotAddress[i];
    switch (table.kind(k)) {
    case MonitorSlots::Kind::None:
        break;
    case MonitorSlots::Kind::Bit: {
        const std::uint8_t b = link.readByte(at(address, 0));
        if (link.commFailed) return std::nullopt;
        return QString((b & 1) ? u'1' : u'0');
    }
    case MonitorSlots::Kind::WordBit: {
        const int bit = table.bitNumber[i] & 15;
        const int offset = bit >= 8 ? 1 : 0;
        if (!fits(address, offset)) break;
        const std::uint8_t b = link.readByte(at(address, offset));
        if (link.commFailed) return std::nullopt;
        return QString((b & (1 << (bit - 8 * offset))) ? u'1' : u'0');
    }
    case MonitorSlots::Kind::Word: {
        if (!fits(address, 1)) break;
        const std::uint8_t lo = link.readByte(at(address, 0));
        const std::uint8_t hi = link.readByte(at(address, 1));
        if (link.commFailed) return std::nullopt;
        return formatWord(static_cast<std::int16_t>(lo | hi << 8), hex);
    }
    case MonitorSlots::Kind::DoubleWord: {
        if (!fits(address, 3)) break;
        std::uint32_t value = 0;
        for (int n = 0; n < 4; ++n)
            value |= static_cast<std::uint32_t>(link.readByte(at(address, n))) << (8 * n);
        if (link.commFailed) return std::nullopt;
        return formatDoubleWord(static_cast<std::int32_t>(value), hex);
    }
    }
    return QStringLiteral("-");
}

void applyValueColumn(Tamsel& w, bool wide) {
    const int list7Left = twips(wide ? 7400 : 6600);
    const int list9Width = twips(wide ? 1800 : 975);
    if (w.List7->x() != list7Left) w.List7->move(list7Left, w.List7->y());
    if (w.List9->width() != list9Width) w.List9->resize(list9Width, w.List9->height());
}

void stopAfterFailure(Console& c) {
    c.state.monitorRunning = false;
    c.window.Command6->setText(QStringLiteral("MONITOR"));
}

// One row of an LCD screen into `text`; false when the link gave up.
bool readLcdRow(Console& c, int first, QString& text) {
    text.clear();
    for (int n = 0; n < lcdRowLength; ++n) {
        const std::uint8_t code = c.link.readByteWithKey(at(first, n), c.state.panelKey);
        if (c.link.commFailed) return false;
        // Each byte keeps its own code as one character.
        text += QChar(code);
    }
    return true;
}

bool readLcdScreen(Console& c, int first) {
    QString row;
    if (!readLcdRow(c, first, row)) return false;
    setLcdText(c.window.Text5, row + QStringLiteral("\r\n"));
    if (!readLcdRow(c, first + lcdRowLength, row)) return false;
    setLcdText(c.window.Text5, lcdText(c.window.Text5) + row);
    return true;
}

void clearDisplays(Tamsel& w) {
    w.List9->clear();
    setLcdText(w.Text5, QString());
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

void runMonitor(Console& c) {
    const QPointer<Tamsel> window(&c.window);
    c.link.commFailed = false;
    c.link.retryCount = 0;
    for (;;) {
        if (!c.state.monitorRunning) {
            clearDisplays(c.window);
            return;
        }
        QCoreApplication::processEvents();
        // Stopped or unloaded while the events ran: the stop has cleared the
        // displays, and after an unload the port and perhaps the widgets are gone.
        if (!window || !c.state.monitorRunning) return;

        clearDisplays(c.window);
        if (c.window.Option4->isChecked()) {
            c.window.List9->clear();
            applyValueColumn(c.window, c.state.wideValueColumn);
            for (int k = 0; k < rowsPolled; ++k) {
                const auto row = pollSlot(c.link, c.state.monitorSlots, k, c.state.hexDisplay);
                if (!window) return;
                if (!row) return stopAfterFailure(c);
                c.window.List9->addItem(*row);
            }
            // A list lays its items out on a later timer; at the yield it would paint
            // the cleared list and never the rows, so lay them out now.
            c.window.List9->doItemsLayout();
        }
        const QRadioButton* lcdOptions[] = {c.window.Option6, c.window.Option7, c.window.Option8,
                                            c.window.Option9};
        for (int screen = 0; screen < 4; ++screen) {
            if (!lcdOptions[screen]->isChecked()) continue;
            const bool ok = readLcdScreen(c, lcdScreenAddress[screen]);
            if (!window) return;
            if (!ok) return stopAfterFailure(c);
        }
    }
}

} // namespace monitor
