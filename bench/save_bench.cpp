// A fast-mode save of a full program area against a fast-mode verify of the same
// area, at 115200 bit/s against the simulator with a 200 us turnaround, in one
// run. Each is reported as a ratio to the time its bytes need on the line:
// exchanges x (9 bytes out + 1 back) x 10 bits / 115200, plus the turnaround.
// The saved bytes must be the program (up to its last non-zero byte): a figure
// from a save that read wrong is no figure, and the exit status is 1.
// Usage: bench_save_bench [FAST_BOUND_MS] [HOLD_EVERY] (default 30, none). With
// HOLD_EVERY the simulator holds every Nth answer until the retry has come, so
// that each such exchange is retried and waits out the answer it still owes: the
// cost of a retry, which only the retried exchanges pay.

#include "engine/Link.h"
#include "engine/Save.h"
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

namespace {

constexpr int baud = 115200;
constexpr double turnaroundS = 200e-6;
constexpr int programBytes = 23552;

struct Quiet : engine::SaveListener, engine::VerifyListener {
    void byteRead(std::int32_t) override {}
    void difference(std::int32_t, std::uint8_t, std::uint8_t) override {}
    void byteCompared(std::int32_t) override {}
};

struct Run {
    double seconds = 0;
    double ratio = 0;
    int retries = 0;
    bool sound = false;
};

Run run(const char* what, bool save, int boundMs, int holdEvery, const std::string& program,
        const QByteArray& expected) {
    std::vector<std::string> args = {"--turnaround-us", "200", "--load", "0x2400:" + program};
    if (holdEvery > 0) args.insert(args.end(), {"--hold-every", std::to_string(holdEvery)});
    SimProcess sim(args);
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener listener;
    engine::Link link(port, sleeper);
    link.setListener(&listener);
    openLink(link, QString::fromStdString(sim.linkPath()), baud);
    setReplyDelay(link, boundMs);
    setReplyMode(link, engine::ReplyMode::Fast);
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(false);
    Quiet quiet;

    Run r;
    QElapsedTimer clock;
    clock.start();
    int exchanges = 0;
    if (save) {
        const auto result = engine::save(link, area, std::nullopt, quiet, {});
        r.sound = result.end == engine::SaveEnd::Saved && result.bytes == expected;
        exchanges = area.limit;
    } else {
        const engine::Image image = engine::loadImage(files, QStringLiteral("full"), area);
        r.sound = engine::verify(link, image, area, quiet, {}).end == engine::VerifyEnd::Verified;
        exchanges = engine::imageSpan(image, area);
    }
    r.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    int frames = 0;
    for (const auto& line : sim.traceLines())
        if (line.rfind("frame ", 0) == 0) ++frames;
    r.retries = frames - exchanges;
    const double line = exchanges * (10 * 10.0 / baud + turnaroundS);
    r.ratio = r.seconds / line;
    std::printf("%-28s %6.1f s, line %5.1f s, ratio %.3f, retries %d%s%s\n", what, r.seconds, line,
                r.ratio, r.retries, r.sound ? "" : ", WRONG OR NOT DONE",
                listener.messages.isEmpty() ? "" : ", messages");
    std::fflush(stdout);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int boundMs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int holdEvery = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QDir().mkpath(platform::programFolder());
    QByteArray bytes(programBytes, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(1, 256));
    QFile file(platform::programFolder() + QStringLiteral("full.plx"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    file.close();
    const std::string program = file.fileName().toStdString();

    std::printf("115200 bit/s, simulator turnaround 200 us, fast replies bounded by %d ms\n",
                boundMs);
    if (holdEvery > 0) std::printf("every %d answer held until the retry\n", holdEvery);
    const Run verify = run("verify 23,552 bytes, fast", false, boundMs, holdEvery, program, bytes);
    const Run save = run("save 23,552 bytes, fast", true, boundMs, holdEvery, program, bytes);
    std::printf("save against verify: %.3f\n", save.seconds / verify.seconds);
    return verify.sound && save.sound ? 0 : 1;
}
