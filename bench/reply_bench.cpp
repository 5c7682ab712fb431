// Fixed reply delay against fast replies: upload of a full 23,552-byte program
// area and verify of its 23,552 positions at 115200 bit/s, against the simulator
// with a 200 us turnaround. Each run is reported as a ratio to the time the bytes
// need on the line: exchanges x (bytes out + 1 back) x 10 bits / 115200, plus the
// turnaround. Also retries, and CPU time / wall time (the link must sleep while it
// waits). Usage: bench_reply_bench [FIXED_DELAY_MS] (default 30; the fixed runs
// take about 15 minutes at 30 ms).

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
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

constexpr int baud = 115200;
constexpr double turnaroundS = 200e-6;
constexpr int programBytes = 23552;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Quiet : engine::UploadListener, engine::VerifyListener {
    void sendingBlock(std::int32_t) override {}
    void difference(std::int32_t, std::uint8_t, std::uint8_t) override { ++differences; }
    void byteCompared(std::int32_t) override {}
    int differences = 0;
};

void run(const char* what, bool upload, engine::ReplyMode mode, int delayMs,
         const std::string& program) {
    std::vector<std::string> args = {"--turnaround-us", "200"};
    if (!upload) args.insert(args.end(), {"--load", "0x2400:" + program});
    SimProcess sim(args);
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener listener;
    engine::Link link(port, sleeper);
    link.setListener(&listener);
    openLink(link, QString::fromStdString(sim.linkPath()), baud);
    setReplyDelay(link, delayMs);
    setReplyMode(link, mode);
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(false);
    const engine::Image image = engine::loadImage(files, QStringLiteral("full"), area);
    Quiet quiet;

    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    clock.start();
    bool done = false;
    if (upload)
        done = engine::upload(link, image, area, quiet, {}).end == engine::TransferEnd::Done;
    else
        done = engine::verify(link, image, area, quiet, {}).end == engine::VerifyEnd::Verified;
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;

    int frames = 0;
    int bursts = 0;
    for (const auto& line : sim.traceLines()) {
        if (line.rfind("frame ", 0) == 0) ++frames;
        if (line.find("(resync burst)") != std::string::npos) ++bursts;
    }
    // A file that fills the area has no closing 0 to write or compare.
    const int exchanges = upload ? (programBytes + 4) / 5 : programBytes;
    const int bytesEach = upload ? 13 + 1 : 9 + 1;
    const double line = exchanges * (bytesEach * 10.0 / baud + turnaroundS);
    std::printf("%-28s %6.1f s, line %5.1f s, ratio %.3f, retries %d, cpu/wall %.1f%%%s%s\n", what,
                seconds, line, seconds / line, frames - exchanges, 100.0 * cpu / seconds,
                done ? "" : ", NOT DONE", listener.messages.isEmpty() ? "" : ", messages");
    std::fflush(stdout);
    (void)bursts;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int fixedDelay = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir().mkpath(platform::programFolder());
    QByteArray bytes(programBytes, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QFile file(platform::programFolder() + QStringLiteral("full.plx"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    file.close();
    const std::string program = file.fileName().toStdString();

    std::printf("115200 bit/s, simulator turnaround 200 us, fast replies bounded by %d ms\n",
                fixedDelay);
    run("upload 23,552 bytes, fast", true, engine::ReplyMode::Fast, fixedDelay, program);
    run("verify 23,552 bytes, fast", false, engine::ReplyMode::Fast, fixedDelay, program);
    const std::string fixed = " fixed " + std::to_string(fixedDelay) + " ms";
    run(("upload 23,552 bytes," + fixed).c_str(), true, engine::ReplyMode::Fixed, fixedDelay,
        program);
    run(("verify 23,552 bytes," + fixed).c_str(), false, engine::ReplyMode::Fixed, fixedDelay,
        program);
    return 0;
}
