#pragma once

#include "tests/support/AtYields.h"
#include "tests/support/ProgramRigs.h"
#include "tests/windows/MemoryFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <array>
#include <functional>
#include <ostream>

// Readable failures: texts as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The whole program on a scripted controller with 64 KiB of memory: reads
// (commands 1 and 8) answer the byte at the frame's address.
struct MonitorRig : FakeProgramOn<MemoryFiles> {
    std::array<std::uint8_t, 65536> memory{};
    bool silent = false; // the controller stops answering

    MonitorRig() {
        load();
        port.answer = [this](const QByteArray& frame) {
            if (silent) return QByteArray();
            const int address = static_cast<std::uint8_t>(frame.at(4)) |
                                static_cast<std::uint8_t>(frame.at(5)) << 8;
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
    }

    windows::MainWindow& window() { return program.window; }

    // A function key released on the main window (Windows key codes: F1 = 112).
    void key(int code) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1 + (code - 112), Qt::NoModifier);
        QApplication::sendEvent(control<QListWidget>(w, "List7"), &release);
    }
    // A mouse button released over the values.
    void releaseOverValues(Qt::MouseButton button = Qt::LeftButton) {
        QWidget* viewport = control<QListWidget>(w, "List9")->viewport();
        const QPointF at(2, 2);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    // A click on a row of the listing.
    void clickListing() {
        auto* listing = control<QListWidget>(w, "List7");
        if (listing->count() == 0) listing->addItem(QString());
        emit listing->itemClicked(listing->item(0));
    }
    void monitorButton() { control<QPushButton>(w, "Command6")->click(); }
};
