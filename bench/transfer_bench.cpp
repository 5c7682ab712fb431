// Upload of a full program area and verify of a 2,000-byte program against the
// simulator at 115200 bit/s, at reply delays of 1 ms and 30 ms (or the delays given as
// arguments). Prints the time taken against the least the reply delays allow:
// elapsed / (exchanges x delay), where every frame sent, retries included, is one
// exchange. The same ratio for a plain sleep of the delay shows what the machine's
// timer alone adds.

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

    int exchanges = 0; // frames sent
    int retries = 0;   // frames the link had to send again
    QStringList messages;
};

void countFrames(const SimProcess& sim, Run& run) {
    int bursts = 0;
    for (const auto& line : sim.traceLines()) {
        if (line.rfind("frame ", 0) == 0) ++run.exchanges;
        if (line.find("(resync burst)") != std::string::npos) ++bursts;
    }
    run.retries = bursts - 1; // the one burst each transfer starts with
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
    if (upload) {
        engine::upload(link, image, area, quiet, {});
    } else {
        const auto result = engine::verify(link, image, area, quiet, {});
        if (result.end == engine::VerifyEnd::Differs)
            listener.messages << QStringLiteral("Program Dont Verify");
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    countFrames(sim, run);
    run.sleepRatio = sleeper.askedMs ? sleeper.sleptNs / 1e6 / sleeper.askedMs : 0;
    if (run.exchanges)
        run.otherMsEach = (run.seconds * 1e9 - sleeper.sleptNs) / 1e6 / run.exchanges;
    run.messages = listener.messages;
    return run;
}

void report(const char* what, int delayMs, const Run& r) {
    const double least = r.exchanges * delayMs / 1000.0;
    std::printf("%-20s delay %2d ms: %5d exchanges, %7.2f s, ratio %.3f (waits %.3f of the "
                "delay, %.2f ms awake per exchange), retries %d%s%s\n",
                what, delayMs, r.exchanges, r.seconds, r.seconds / least, r.sleepRatio,
                r.otherMsEach, r.retries, r.messages.isEmpty() ? "" : ", messages: ",
                r.messages.join(QStringLiteral(" / ")).toLocal8Bit().constData());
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
    for (int delay : delays) {
        std::printf("%-20s delay %2d ms: ratio %.3f\n", "plain sleep", delay, sleepRatio(delay));
        report("upload 23,552 bytes", delay, timeTransfer(delay, true, QStringLiteral("full"), {}));
        report("verify 2,000 bytes", delay,
               timeTransfer(delay, false, QStringLiteral("small"), {"--load", "0x2400:" + small}));
        std::fflush(stdout);
    }
    return 0;
}
