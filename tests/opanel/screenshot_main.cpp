// Opens the three windows on a controller at the given device and saves a PNG
// of each, so their layout can be compared with the layout tables by eye.
// Usage: tamsel_screenshots DEVICE OUTPUT_FOLDER

#include "app/Program.h"
#include "opanel/Opanel.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamsel_screenshots DEVICE OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(folder.path())) return 2;

    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs; // answers the port prompt; records any message
    dialogs.answers.push_back(QString::fromLocal8Bit(argv[1]));
    platform::DiskFiles files;
    platform::ProcessLauncher launcher;
    Program program({port, sleeper, dialogs, files, launcher});
    program.start();
    program.Command8_Click();
    program.Command10_Click();
    settle();

    bool ok = save(&program.window, folder, QStringLiteral("tamsel.png"));
    ok = save(program.panelWindow(), folder, QStringLiteral("opanel.png")) && ok;
    config* form = program.configWindow();
    ok = form && save(form, folder, QStringLiteral("config.png")) && ok;
    if (form) {
        // Every group at its place at once, to check that none overlaps.
        for (QGroupBox* f : form->findChildren<QGroupBox*>())
            f->show();
        form->Text2->setText(QStringLiteral("4"));
        form->Text3->setText(QStringLiteral("2"));
        form->Text4->setText(QStringLiteral("10"));
        form->Text5->setText(QLocale::system().toString(115.2, 'f', 1));
        settle();
        ok = save(form, folder, QStringLiteral("config-all-groups.png")) && ok;
    }
    for (const QString& m : dialogs.messages)
        std::printf("message: %s\n", qPrintable(m));
    return ok && dialogs.messages.isEmpty() ? 0 : 1;
}
