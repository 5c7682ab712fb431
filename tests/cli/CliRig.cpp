/*
 * Starts tamsel-cli as a child process against a simulator that each rig starts for itself. HOME
 * and the XDG state and config folders point into the rig's temporary folder, and the TAMSEL_ link
 * variables are removed, so each run sees only the options and variables a test gives. A run has
 * two steps. start launches the process, and finish waits for it, reads both outputs and fills a
 * CliRun. run does both in one call, while a test that must act during a run calls the two steps
 * separately. counting builds test input, and lines splits what a run printed.
 */
#include "tests/cli/CliRig.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {
std::vector<std::string> withTurnaround(std::vector<std::string> args, const char* us) {
    args.insert(args.end(), {"--turnaround-us", us});
    return args;
}
} // namespace

// With no turnaround given, the simulator waits 8000 µs before each reply, which is the 8 ms the
// header's timing rests on.
CliRig::CliRig(std::vector<std::string> simArgs) : CliRig(std::move(simArgs), "8000") {}

// withTurnaround appends "--turnaround-us" and its value after the caller's own simulator
// arguments.
CliRig::CliRig(std::vector<std::string> simArgs, const char* turnaroundUs)
    : sim(withTurnaround(std::move(simArgs), turnaroundUs)) {
    // Both folders are made here, with their parents, so the --folder target and a user folder
    // under home exist before any run writes into them.
    QDir().mkpath(folder());
    QDir().mkpath(dir.path() + QStringLiteral("/home/nordak"));
}

QStringList CliRig::onTheSimulator(const QStringList& args) const {
    return QStringList{QStringLiteral("--port"),  QString::fromStdString(sim.linkPath()),
                       QStringLiteral("--baud"),  QStringLiteral("115200"),
                       QStringLiteral("--delay"), cliReplyDelayMs} +
           args;
}

void CliRig::start(QProcess& process, const QStringList& args, const QStringList& variables) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    // These are removed before the test's variables are added, so the developer's own shell
    // settings never choose a link, yet a test can still set one of them on purpose.
    for (const char* name : {"TAMSEL_PORT", "TAMSEL_BAUD", "TAMSEL_DELAY", "TAMSEL_FAST"})
        env.remove(QString::fromLatin1(name));
    // Each entry is split at its first '=' only: "A=b=c" sets A to "b=c", and an entry without '='
    // sets that name to an empty value.
    for (const QString& variable : variables)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAMSEL_CLI_PATH), args);
    // A failed start is recorded but start still returns; finish then times out, kills the process
    // and reports exitCode -1.
    EXPECT_TRUE(process.waitForStarted(10000));
}

CliRun CliRig::finish(QProcess& process, int timeoutMs) {
    CliRun result;
    const bool ended = process.waitForFinished(timeoutMs);
    EXPECT_TRUE(ended) << "tamsel-cli did not end in time";
    // After a timeout the process is killed and given 5 s more, so its output so far can still be
    // read below. exitCode then stays -1, as it also does for a run that did not end normally.
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

CliRun CliRig::run(const QStringList& args, const QStringList& variables, int timeoutMs) const {
    QProcess process;
    start(process, args, variables);
    return finish(process, timeoutMs);
}

void CliRig::write(const QString& fileName, const QByteArray& bytes) const {
    QFile file(folder() + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<std::string> CliRig::settledTrace() const {
    return sim.settledTrace();
}

QByteArray counting(int n) {
    QByteArray bytes(n, '\0');
    // i % 255 + 1 runs 1..255 and then starts again at 1: byte 254 is 255 and byte 255 is 1, so no
    // byte is ever zero.
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 255 + 1);
    return bytes;
}

QStringList lines(const QString& text) {
    QStringList all = text.split(u'\n');
    // split leaves one empty piece after a final newline, so "a\nb\n" gives "a","b","" and then
    // "a","b". Empty text gives an empty list. Only one trailing piece is dropped.
    if (all.back().isEmpty()) all.removeLast();
    return all;
}
