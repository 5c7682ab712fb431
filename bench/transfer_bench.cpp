// Upload of a full program area and verify of a 2,000-byte program against the
// simulator at 115200 bit/s, at reply delays of 1 ms and 30 ms (or the delays given as
// arguments). Prints the time taken against the least the reply delays allow:
// elapsed / (exchanges x delay), where an exchange is one the transfer needed: a
// frame sent again after a failed attempt is not counted, so retries can only make
// the ratio worse. The controller's memory is checked against the program after
// each upload, and a verify must find it equal. The same ratio for a plain sleep of
// the delay shows what the machine's timer alone adds.

#include "engine/Link.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"
#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The link's sleep, timed: how long the waits really took against what was asked.
struct TimedSleeper : platform::Sleeper {
    void sleepMs(int ms) override {
        QElapsedTimer clock;
        clock.start();
        real.sleepMs(ms);
        sleptNs += clock.nsecsElapsed();
        askedMs += ms;
    }
    platform::ThreadSleeper real;
    qint64 sleptNs = 0;
    qint64 askedMs = 0;
};

struct Run {
    double seconds = 0;
    double sleepRatio = 0;  // time asleep / time asked for
    double otherMsEach = 0; // time awake per exchange

    int exchanges = 0; // exchanges the transfer needed, each counted once
    int retries = 0;   // frames the link had to send again
    QStringList messages;
    QString memory; // what the controller holds at the end, against what it should
};

void countFrames(const SimProcess& sim, Run& run) {
    int frames = 0;
    int bursts = 0;
    for (const auto& line : sim.traceLines()) {
        if (line.rfind("frame ", 0) == 0) ++frames;
        if (line.find("(resync burst)") != std::string::npos) ++bursts;
    }
    // A failed attempt ends in a burst and its frame goes again; the one burst
    // each transfer starts with is no retry.
    run.retries = std::max(0, bursts - 1);
    run.exchanges = frames - run.retries;
}

// The simulator's memory as it wrote it on exit, at the area, against the image.
QString checkMemory(const QString& dumpPath, const engine::MemoryArea& area,
                    const engine::Image& image) {
    QFile dump(dumpPath);
    if (!dump.open(QIODevice::ReadOnly)) return QStringLiteral("memory NOT READ");
    const QByteArray held = dump.readAll().mid(area.base, image.bytes.size());
    if (held == image.bytes) return QStringLiteral("memory matches");
    qsizetype differ = 0;
    for (qsizetype i = 0; i < image.bytes.size(); ++i)
        if (i >= held.size() || held[i] != image.bytes[i]) ++differ;
    return QStringLiteral("memory DIFFERS in %1 bytes").arg(differ);
}

double sleepRatio(int delayMs) {
    platform::ThreadSleeper sleeper;
    const int count = std::max(20, 1000 / delayMs);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        sleeper.sleepMs(delayMs);
    return clock.nsecsElapsed() / 1e6 / (count * delayMs);
}

// Progress goes nowhere: only the time counts.
struct Quiet : engine::UploadListener, engine::VerifyListener {
    void sendingBlock(std::int32_t) override {}
    void difference(std::int32_t, std::uint8_t, std::uint8_t) override { ++differences; }
    void byteCompared(std::int32_t) override {}
    int differences = 0;
};

Run timeTransfer(int delayMs, bool upload, const QString& name, std::vector<std::string> simArgs) {
    QTemporaryDir dumpDir;
    const QString dumpPath = dumpDir.filePath(QStringLiteral("memory"));
    simArgs.insert(simArgs.end(), {"--dump", dumpPath.toStdString()});
    SimProcess sim(std::move(simArgs));
    platform::QtSerialPort port;
    TimedSleeper sleeper;
    RecordingLinkListener listener;
    engine::Link link(port, sleeper);
    link.setListener(&listener);
    openLink(link, QString::fromStdString(sim.linkPath()), 115200);
    setReplyDelay(link, delayMs);
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(false);
    const engine::Image image = engine::loadImage(files, name, area);
    Quiet quiet;

    QElapsedTimer clock;
    clock.start();
    Run run;
    bool whole = false;
    if (upload) {
        whole = engine::upload(link, image, area, quiet, {}).end == engine::TransferEnd::Done;
    } else {
        const auto result = engine::verify(link, image, area, quiet, {});
        whole = result.end == engine::VerifyEnd::Verified;
        if (result.end == engine::VerifyEnd::Differs)
            listener.messages << QStringLiteral("Program Dont Verify");
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    countFrames(sim, run);
    link.closePort();
    sim.stop(); // the simulator writes its memory as it exits
    run.memory = checkMemory(dumpPath, area, image);
    if (!whole) run.memory += QStringLiteral(", the transfer did NOT complete");
    run.sleepRatio = sleeper.askedMs ? sleeper.sleptNs / 1e6 / sleeper.askedMs : 0;
    if (run.exchanges)
        run.otherMsEach = (run.seconds * 1e9 - sleeper.sleptNs) / 1e6 / run.exchanges;
    run.messages = listener.messages;
    return run;
}

void report(const char* what, int delayMs, const Run& r) {
    const double least = r.exchanges * delayMs / 1000.0;
    std::printf("%-20s delay %2d ms: %5d exchanges, %7.2f s, ratio %.3f (waits %.3f of the "
                "delay, %.2f ms awake per exchange), retries %d, %s%s%s\n",
                what, delayMs, r.exchanges, r.seconds, r.seconds / least, r.sleepRatio,
                r.otherMsEach, r.retries, r.memory.toLocal8Bit().constData(),
                r.messages.isEmpty() ? "" : ", messages: ",
                r.messages.join(QStringLiteral(" / ")).toLocal8Bit().constData());
}

bool sound(const Run& r) {
    return r.memory == QStringLiteral("memory matches");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir().mkpath(platform::programFolder());

    auto write = [](const QString& fileName, int length) {
        QByteArray bytes(length, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        QFile file(platform::programFolder() + fileName);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName().toStdString();
    };
    write(QStringLiteral("full.plx"), 23552);
    const std::string small = write(QStringLiteral("small.plx"), 2000);

    std::vector<int> delays;
    for (int i = 1; i < argc; ++i)
        delays.push_back(std::max(1, std::atoi(argv[i])));
    if (delays.empty()) delays = {1, 30};
    bool allSound = true;
    for (int delay : delays) {
        std::printf("%-20s delay %2d ms: ratio %.3f\n", "plain sleep", delay, sleepRatio(delay));
        const Run up = timeTransfer(delay, true, QStringLiteral("full"), {});
        report("upload 23,552 bytes", delay, up);
        const Run check =
            timeTransfer(delay, false, QStringLiteral("small"), {"--load", "0x2400:" + small});
        report("verify 2,000 bytes", delay, check);
        allSound = allSound && sound(up) && sound(check);
        std::fflush(stdout);
    }
    // A figure from a transfer that left the wrong memory is no figure.
    return allSound ? 0 : 1;
}
