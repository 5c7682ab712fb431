#pragma once

#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

// What one run of tamsel-cli gave.
struct CliRun {
    int exitCode = -1; // -1: it crashed or did not end in time
    QString out;
    QString err;
};

// tamsel-cli as a process against its own simulator, in a home folder of its own
// (so the default program folder is a fresh one, and the history and settings
// are its own) and without TAMSEL_PORT.
//
// The simulator thinks 8 ms before each reply, so that a reply never meets the
// input flush that follows every frame, even on a loaded machine; the runs talk
// at 115200 bit/s with a 100 ms reply delay unless a test says otherwise, so that
// a starved simulator still answers within the wait: a reply after it would make
// the command's values doubtful.
inline const QString cliReplyDelayMs = QStringLiteral("100");

class CliRig {
  public:
    explicit CliRig(std::vector<std::string> simArgs = {});
    // With the simulator's own think time: runs in the fast mode clear their input
    // before each frame, so a quick reply can't meet the flush.
    CliRig(std::vector<std::string> simArgs, const char* turnaroundUs);

    // The link, speed and delay options, then args.
    QStringList onTheSimulator(const QStringList& args) const;
    // Runs to the end (a minute at most, unless told), with variables ("NAME=value") added
    // to its environment.
    CliRun run(const QStringList& args, const QStringList& variables = {},
               int timeoutMs = 60000) const;
    // Starts a run and leaves it going.
    void start(QProcess& process, const QStringList& args, const QStringList& variables = {}) const;
    static CliRun finish(QProcess& process, int timeoutMs = 60000);

    // The folder given with --folder, ending in "/".
    QString folder() const { return dir.path() + QStringLiteral("/files/"); }
    void write(const QString& fileName, const QByteArray& bytes) const;
    // The history the runs write, in the rig's own state folder.
    QString historyPath() const {
        return dir.path() + QStringLiteral("/state/tamsel/history.jsonl");
    }
    // The simulator's trace once it has told every byte it got, a partial frame
    // included (ask only when tamsel-cli has ended).
    std::vector<std::string> settledTrace() const;

    QTemporaryDir dir;
    SimProcess sim;
};

// Bytes 1, 2, ... n.
QByteArray counting(int n);

// What a run printed, a line each, without the newline after the last.
QStringList lines(const QString& text);
