// One job on four controllers at once against the slowest of them alone: four
// simulators at 115200 bit/s in fast mode, each taking an upload with --verify
// of the same program. Each round times the four alone, one after another, then
// the four together; the ratio is together / slowest alone, and the median of the
// rounds is reported. Any run that fails or leaves a controller differing voids
// the figures (exit 1).

#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int controllers = 4;

// Result of one CLI run: `sound` holds only when the process finished in time, exited normally and
// returned 0, and `told` keeps its stdout followed by its stderr for the failure line.
struct Timed {
    double seconds = 0;
    bool sound = false;
    QString told;
};

// Each run gets the temporary HOME and loses these four variables, so only the arguments given
// here shape the job.
Timed runCli(const QStringList& args, const QString& home) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"TAMSEL_PORT", "TAMSEL_BAUD", "TAMSEL_DELAY", "TAMSEL_FAST"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(TAMSEL_CLI_PATH), args);
    // Waits up to 600000 ms; a run still going then counts as not sound, and its time includes the
    // whole wait.
    const bool ended = process.waitForFinished(600000);
    Timed timed;
    timed.seconds = clock.nsecsElapsed() / 1e9;
    timed.sound = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    timed.told =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return timed;
}

// Takes a copy, so sorting leaves the caller's vector in round order; with an even count it picks
// the upper middle, e.g. four values give index 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Never empty here, since `rounds` is at least 1 and each round pushes one value.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Length is at least 5 and rounds at least 1; a non-numeric argument reads as 0 and so becomes
    // 5 or 1.
    const int length = argc > 1 ? std::max(5, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/files/");
    QDir().mkpath(folder);
    // Random bytes, written as bench.plx into the folder that `--folder` names, so the job's name
    // "bench" finds them.
    QByteArray bytes(length, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QFile file(folder + QStringLiteral("bench.plx"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();

    // One simulator per controller, kept for all rounds, so the alone and together runs in a round
    // use the same four.
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (int i = 0; i < controllers; ++i)
        sims.push_back(std::make_unique<SimProcess>());
    const QStringList job = {QStringLiteral("--baud"),
                             QStringLiteral("115200"),
                             QStringLiteral("--fast"),
                             QStringLiteral("--folder"),
                             folder,
                             QStringLiteral("upload"),
                             QStringLiteral("bench"),
                             QStringLiteral("--verify")};
    auto port = [&](int i) {
        return QStringList{QStringLiteral("--port"), QString::fromStdString(sims[i]->linkPath())};
    };

    bool sound = true;
    std::vector<double> ratios;
    std::vector<double> slowest;
    std::vector<double> together;
    for (int round = 0; round < rounds; ++round) {
        double worst = 0;
        // The four lone runs go one after another, and only the slowest time is kept.
        for (int i = 0; i < controllers; ++i) {
            const Timed alone = runCli(port(i) + job, home.path());
            if (!alone.sound) std::printf("alone on %d FAILED: %s\n", i, qPrintable(alone.told));
            sound = sound && alone.sound;
            worst = std::max(worst, alone.seconds);
        }
        // All four `--port` pairs go on one command line, so one CLI process drives the four
        // together.
        QStringList all;
        for (int i = 0; i < controllers; ++i)
            all += port(i);
        const Timed four = runCli(all + job, home.path());
        if (!four.sound) std::printf("together FAILED: %s\n", qPrintable(four.told));
        sound = sound && four.sound;
        std::printf("round %d: slowest alone %.3f s, four together %.3f s, ratio %.3f\n", round + 1,
                    worst, four.seconds, four.seconds / worst);
        std::fflush(stdout);
        slowest.push_back(worst);
        together.push_back(four.seconds);
        ratios.push_back(four.seconds / worst);
    }
    // The medians are printed even after a failure, but then marked as no figure, and the exit
    // status is 1.
    std::printf("upload --verify of %d bytes, %d controllers, 115200 bit/s, fast: median "
                "slowest alone %.3f s, together %.3f s, ratio %.3f (target <= 1.25)%s\n",
                length, controllers, median(slowest), median(together), median(ratios),
                sound ? "" : ", runs FAILED: no figure");
    return sound ? 0 : 1;
}
