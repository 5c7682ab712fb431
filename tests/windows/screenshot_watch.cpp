// WATCH on the controller simulator, drawn for a look: ten operands as the
// monitor reads them, the question before a write to a running controller, and
// the write's verdict read back. Run by hand, as tamsel_screenshots is:
//   tamsel_watch_screenshots DEVICE OUTPUT_FOLDER   (HOME holding nordak/demo.*)
#include "app/Root.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/AtYields.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents();
}

bool saveScreen(const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// Answers from a script, but shows the real question box, shot before its
// "Write" is pressed.
struct ShotDialogs : FakeDialogs {
    QDir folder;
    bool shot = false;
    bool confirm(const QString& text, const QString& go) override {
        FakeDialogs::confirm(text, go);
        QTimer::singleShot(800, [this, go] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shot = saveScreen(folder, QStringLiteral("watch-question.png"));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == go) b->click();
        });
        return platform::QtDialogs().confirm(text, go);
    }
};

// Runs the monitor; after `ms`, `act` at the next yield. The act stops the
// monitor itself, on a timer: a probe that went on posting itself would keep a
// box's nested event loop, and the yield around it, busy.
void monitorThen(windows::MainWindow& w, int ms, const std::function<void()>& act) {
    QElapsedTimer running;
    AtYields probe([&] {
        if (!running.isValid()) running.start();
        if (running.elapsed() < ms) return false;
        act();
        return true;
    });
    control<QPushButton>(w, "Command6")->click();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamsel_watch_screenshots DEVICE OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path())) return 2;
    qputenv("XDG_DATA_HOME", (QDir::homePath() + QStringLiteral("/data")).toLocal8Bit());

    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    ShotDialogs dialogs;
    dialogs.folder = folder;
    dialogs.answers.push_back(QString::fromLocal8Bit(argv[1]));
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    engine::Connection connection(port, sleeper);
    app::Root program({connection, dialogs, files, launcher});
    program.start();
    windows::MainWindow& w = program.window;
    w.setProgramName(QStringLiteral("demo"));
    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(control<QListWidget>(w, "List7"), &f1);

    program.showWatch();
    windows::WatchWindow* watch = program.watchWindow();
    for (const char* name :
         {"W 0", "W 2", "W 4", "D 0", "W 0.8", "I 0", "O 0", "O 1", "T 0", "W 100"})
        watch->addOperand(QString::fromLatin1(name));
    settle();

    bool ok = true;
    monitorThen(w, 3000, [&] {
        ok = saveScreen(folder, QStringLiteral("watch-ten.png")) && ok;
        // W 100 written from WATCH on the running controller: the question box
        // is shot, then answered "Write"; the write goes out at the monitor's
        // next yield, and its verdict is shot two seconds later.
        dialogs.answers.push_back(QStringLiteral("1234"));
        auto* table = watch->findChild<QTableWidget*>(QStringLiteral("WatchTable"));
        QTimer::singleShot(0, table, [table] { emit table->cellDoubleClicked(9, 1); });
        QTimer::singleShot(3000, &w, [&] {
            // Each window painted afresh: with no window manager the screen keeps
            // what the box left where it stood.
            for (auto [window, name] :
                 {std::pair<QWidget*, const char*>{&w, "watch-written-main.png"},
                  {watch, "watch-written-table.png"}}) {
                const QString path = folder.filePath(QString::fromLatin1(name));
                const bool saved = window->grab().save(path);
                std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
                ok = saved && ok;
            }
            control<QPushButton>(w, "Command6")->click();
        });
    });
    ok = ok && dialogs.shot;
    for (const QString& m : dialogs.messages)
        std::printf("message: %s\n", qPrintable(m));
    program.window.close();
    return ok ? 0 : 1;
}
