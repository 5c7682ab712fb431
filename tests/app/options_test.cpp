// tamsel's own options, as a process without a display: each is answered before
// the program needs one.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TamselRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs tamsel with every display variable removed, so an answer shows the option needed no
// display. exitCode stays -1 on timeout or crash.
TamselRun tamsel(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAMSEL_PATH), args);
    TamselRun run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    // Both streams are read only after the process has ended, and both are decoded as UTF-8.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Qt's startsWith finds no "" at the start of a null string.
bool begins(const QString& text, const QString& start) {
    // An empty start therefore matches any text, null included. The isEmpty checks in the test
    // then decide whether output was wanted at all.
    return text.left(start.size()) == start;
}

} // namespace

TEST(TamselOptions, AnsweredWithoutADisplay) {
    const QString usage =
        QStringLiteral("Usage: tamsel [--port DEVICE] [--trace FILE] [--help] [--version]\n");
    QTemporaryDir dir;
    // The folder "none" is never made, so the trace file cannot be created. Only the start of that
    // message is fixed, since the system's reason follows it.
    const QString unwritable = dir.filePath(QStringLiteral("none/trace.txt"));
    struct Case {
        QStringList args;
        int exitCode;
        QString outStart;
        QString errStart;
    };
    // outStart and errStart are prefixes of the output, and an empty one also demands that its
    // stream stay empty.
    const std::vector<Case> cases = {
        {{"--version"}, 0, "tamsel " TAMSEL_VERSION "\n", ""},
        {{"--help"}, 0, usage, ""},
        // Qt's own options are left to it.
        {{"-platform", "offscreen", "-h"}, 0, usage, ""},
        {{"--port"}, 2, "", "tamsel: --port needs a value (try tamsel --help)\n"},
        {{"--port=1", "--trace"}, 2, "", "tamsel: --trace needs a value (try tamsel --help)\n"},
        {{"--trace", unwritable},
         2,
         "",
         "tamsel: the trace file " + unwritable + " could not be written: "},
    };
    for (const auto& [args, exitCode, outStart, errStart] : cases) {
        const TamselRun run = tamsel(args);
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, exitCode) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(begins(run.out, outStart)) << what << ": " << run.out.toStdString();
        // This catches output where none was expected, which begins() alone would accept.
        EXPECT_EQ(run.out.isEmpty(), outStart.isEmpty()) << what;
        EXPECT_TRUE(begins(run.err, errStart)) << what << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.isEmpty(), errStart.isEmpty()) << what << ": " << run.err.toStdString();
    }
}

// Someone on a network gateway learns from the usage text how to name it.
TEST(TamselOptions, HelpNamesBothGatewayAddresses) {
    const TamselRun run = tamsel({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Each gateway form must start a line, indented two spaces and followed by a space.
    for (const char* address : {"\n  rfc2217://HOST:PORT ", "\n  socket://HOST:PORT "})
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(address))) << address;
}
