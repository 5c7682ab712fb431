// Opens the three windows on a controller at the given device and saves a PNG
// of each, so their layout can be compared with the layout tables by eye; then
// the main window after a verify of the program "demo", after its upload, during
// a save and after it was stopped, and with the monitor
// running in PLC mode and on LCD screen 1; then TREND plotting the monitor on
// the demo page's 20 lines, at two more sizes, and after a lost and restored
// link when the simulator's process id is given (SIGUSR1 silences it and back),
// the gap between shown.
// Usage: tamsel_screenshots DEVICE OUTPUT_FOLDER [SIMULATOR_PID]

#include "app/Root.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/AtYields.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDialogs.h"
#include "windows/TrendWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/types.h>

namespace {

void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents();
}

bool save(QWidget* w, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// What the screen shows of a window, which is what the operator sees; a widget's
// grab() paints afresh and can hide a window that never repainted.
bool saveScreen(QWidget* w, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    const bool ok = w->screen()->grabWindow(w->winId()).save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: tamsel_screenshots DEVICE OUTPUT_FOLDER [SIMULATOR_PID]\n");
        return 2;
    }
    const pid_t simulator = argc == 4 ? static_cast<pid_t>(std::atol(argv[3])) : 0;
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path())) return 2;

    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs; // answers the port prompt; records any message
    dialogs.answers.push_back(QString::fromLocal8Bit(argv[1]));
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    engine::Connection connection(port, sleeper);
    app::Root program({connection, dialogs, files, launcher});
    program.start();
    program.showPanel();
    program.showConfig();
    settle();

    // The whole screen: O-PANEL and CONFIG beside the main window, off its LCD box and listing.
    const QString beside = folder.filePath(QStringLiteral("beside.png"));
    bool ok = program.window.screen()->grabWindow(0).save(beside);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(beside));
    ok = save(&program.window, folder, QStringLiteral("tamsel.png")) && ok;
    ok = save(program.panelWindow(), folder, QStringLiteral("opanel.png")) && ok;
    windows::ConfigWindow* form = program.configWindow();
    ok = form && save(form, folder, QStringLiteral("config.png")) && ok;
    if (form) {
        // Each page as the operator pages through them with "++".
        for (int page = 1; page < 8; ++page) {
            control<QPushButton>(*form, "Command2")->click();
            settle();
            ok = save(form, folder, QStringLiteral("config-page%1.png").arg(page)) && ok;
        }
        // Every group at its place at once, to check that none overlaps.
        for (QGroupBox* f : form->findChildren<QGroupBox*>())
            f->show();
        control<QLineEdit>(*form, "Text2")->setText(QStringLiteral("4"));
        control<QLineEdit>(*form, "Text3")->setText(QStringLiteral("2"));
        control<QLineEdit>(*form, "Text4")->setText(QStringLiteral("10"));
        control<QLineEdit>(*form, "Text5")->setText(QLocale::system().toString(115.2, 'f', 1));
        settle();
        ok = save(form, folder, QStringLiteral("config-all-groups.png")) && ok;
        for (QGroupBox* f : form->findChildren<QGroupBox*>())
            f->setVisible(f->objectName() == QLatin1String("Frame1"));

        // All eight at a glance, then a file shown against the controller before
        // it is written (answered No), and after it was written (Yes).
        control<QPushButton>(*form, "ReadAll")->click();
        settle();
        ok = save(form, folder, QStringLiteral("config-overview.png")) && ok;
        const QString paramFile = folder.filePath(QStringLiteral("parameters.json"));
        QFile file(paramFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"parameters": [{"number": 90, "value": 2}, {"number": 93, "value": 7},)"
                       R"( {"number": 95, "value": 3}, {"number": 97, "value": 3}]})");
            file.close();
        }
        dialogs.files.push_back(paramFile);
        dialogs.confirmations.push_back(false);
        control<QPushButton>(*form, "LoadFromFile")->click();
        settle();
        ok = save(form, folder, QStringLiteral("config-load-preview.png")) && ok;
        dialogs.files.push_back(paramFile);
        dialogs.confirmations.push_back(true);
        control<QPushButton>(*form, "LoadFromFile")->click();
        settle();
        ok = save(form, folder, QStringLiteral("config-load-written.png")) && ok;
        QFile::remove(paramFile);
    }

    // The program folder holds "demo"; the controller differs from it in a few bytes.
    windows::MainWindow& w = program.window;
    // The screen shows what is on top: nothing may cover the main window.
    program.panelWindow()->hide();
    if (form) form->hide();
    w.activateWindow();
    dialogs.answers.push_back(QStringLiteral("demo"));
    // UPLOAD clicked while the verify runs is refused, with a note under the progress box.
    int verifyYields = 0;
    AtYields refuse([&] {
        ++verifyYields;
        if (verifyYields == 2) control<QPushButton>(w, "Command1")->click();
        if (verifyYields < 4) return false;
        ok = saveScreen(&w, folder, QStringLiteral("tamsel-transfer-refused.png")) && ok;
        return true;
    });
    control<QPushButton>(w, "Command2")->click();
    settle();
    ok = saveScreen(&w, folder, QStringLiteral("tamsel-verify.png")) && ok;
    const bool verified = dialogs.messages.removeAll(QStringLiteral("Program Dont Verify")) == 1;
    std::printf("verify with differences: %s\n", verified ? "yes" : "NO");
    ok = verified && ok;

    // UPLOAD of the same program: the status line says what reached the controller.
    dialogs.answers.push_back(QStringLiteral("demo"));
    control<QPushButton>(w, "Command1")->click();
    settle();
    ok = saveScreen(&w, folder, QStringLiteral("tamsel-upload.png")) && ok;

    // SAVE at work on the whole program area, once the time left is known and the
    // status line has said it; then Stop, after which no file may be there.
    const QString savedPath = QDir::homePath() + QStringLiteral("/nordak/at-work.plx");
    dialogs.answers.push_back(QStringLiteral("at-work"));
    QElapsedTimer saving;
    saving.start();
    AtYields stopSave([&] {
        if (saving.elapsed() < 4000) return false;
        ok = saveScreen(&w, folder, QStringLiteral("tamsel-save-at-work.png")) && ok;
        control<QPushButton>(w, "TransferStop")->click();
        return true;
    });
    control<QPushButton>(w, "Save")->click();
    settle();
    ok = saveScreen(&w, folder, QStringLiteral("tamsel-save-stopped.png")) && ok;
    const bool noFile = !QFile::exists(savedPath);
    std::printf("stopped save left no file: %s\n", noFile ? "yes" : "NO");
    ok = noFile && ok;
    w.setProgramName(QStringLiteral("demo")); // the monitor's listing

    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(control<QListWidget>(w, "List7"), &f1);
    int yields = 0;
    AtYields shooter([&] {
        ++yields;
        if (yields == 3)
            ok = saveScreen(&w, folder, QStringLiteral("tamsel-monitor-plc.png")) && ok;
        if (yields == 3) control<QRadioButton>(w, "Option6")->setChecked(true);
        if (yields < 6) return false;
        ok = saveScreen(&w, folder, QStringLiteral("tamsel-monitor-lcd.png")) && ok;
        control<QPushButton>(w, "Command6")->click();
        return true;
    });
    control<QPushButton>(w, "Command6")->click();

    // TREND beside the main window, after some seconds of the monitor on the demo
    // page, where the simulator's counter, output and running light move.
    control<QRadioButton>(w, "Option4")->setChecked(true);
    program.showTrend();
    QElapsedTimer running;
    AtYields trender([&] {
        if (!running.isValid()) running.start();
        if (running.elapsed() < 4000) return false;
        control<QPushButton>(w, "Command6")->click();
        return true;
    });
    control<QPushButton>(w, "Command6")->click();
    program.trendWindow()->redraw();
    settle();
    ok = save(program.trendWindow(), folder, QStringLiteral("trend.png")) && ok;
    const QString both = folder.filePath(QStringLiteral("trend-beside.png"));
    const bool bothSaved = w.screen()->grabWindow(0).save(both);
    std::printf("%s %s\n", bothSaved ? "saved" : "FAILED", qPrintable(both));
    ok = bothSaved && ok;

    // The same 20 lines small and large: the plot follows, nothing clipped.
    windows::TrendWindow* trend = program.trendWindow();
    const QSize shown = trend->size();
    trend->resize(trend->minimumSize());
    settle();
    ok = save(trend, folder, QStringLiteral("trend-small.png")) && ok;
    trend->resize(1180, 820);
    settle();
    ok = save(trend, folder, QStringLiteral("trend-large.png")) && ok;
    trend->resize(shown);
    settle();

    if (simulator > 0) {
        // The simulator falls silent mid-run and the monitor gives up; it answers
        // again and MONITOR goes on with the same series.
        QElapsedTimer lost;
        bool silenced = false;
        AtYields silence([&] {
            if (!lost.isValid()) lost.start();
            if (!silenced && lost.elapsed() > 3000) silenced = ::kill(simulator, SIGUSR1) == 0;
            if (lost.elapsed() < 30000) return false;
            control<QPushButton>(w, "Command6")->click(); // never gave up: stop
            return true;
        });
        const qsizetype saidBefore = dialogs.messages.size();
        control<QPushButton>(w, "Command6")->click();
        for (qsizetype k = saidBefore; k < dialogs.messages.size(); ++k)
            std::printf("link lost: %s\n", qPrintable(dialogs.messages[k]));
        const bool gaveUp = dialogs.messages.size() > saidBefore;
        dialogs.messages.resize(saidBefore);
        ok = silenced && gaveUp && ::kill(simulator, SIGUSR1) == 0 && ok;
        // Some seconds without the monitor, then MONITOR again: the gap shows
        // as a band the lines break at.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 5000)
            QApplication::processEvents();
        QElapsedTimer again;
        AtYields restored([&] {
            if (!again.isValid()) again.start();
            if (again.elapsed() < 6000) return false;
            control<QPushButton>(w, "Command6")->click();
            return true;
        });
        control<QPushButton>(w, "Command6")->click();
        control<QComboBox>(*trend, "Span")->setCurrentIndex(1); // the last 30 s
        trend->redraw();
        settle();
        ok = save(trend, folder, QStringLiteral("trend-restored.png")) && ok;
        const QString gapBeside = folder.filePath(QStringLiteral("trend-gap-beside.png"));
        const bool gapSaved = w.screen()->grabWindow(0).save(gapBeside);
        std::printf("%s %s\n", gapSaved ? "saved" : "FAILED", qPrintable(gapBeside));
        ok = gapSaved && ok;
    }

    for (const QString& m : dialogs.messages)
        std::printf("message: %s\n", qPrintable(m));
    return ok && dialogs.messages.isEmpty() ? 0 : 1;
}
