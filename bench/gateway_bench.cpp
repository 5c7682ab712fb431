// A fast-reply verify of the full program area (23,553 positions at 115200 bit/s,
// simulator turnaround 200 us) on the simulator's pseudo-terminal directly, then the
// same verify through ser2net's RFC 2217 accepter on the loopback, and the ratio of
// the two times. The two sides take turns, SAMPLES each (default 3), so a machine
// busy with something else weighs on both alike; the ratio is of the medians.
// Needs ser2net installed. Usage: bench_gateway_bench [BYTES [SAMPLES]]

#include "engine/Link.h"
#include "engine/Verify.h"
#include "platform/AnyPort.h"
#include "platform/Files.h"
#include "platform/Sleeper.h"
#include "tests/support/GatewayProcess.h"
#include "tests/support/RecordingLinkListener.h"
#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int baud = 115200;
constexpr int maxDelayMs = 30;

struct Quiet : engine::VerifyListener {
    void difference(std::int32_t, std::uint8_t, std::uint8_t) override {}
    void byteCompared(std::int32_t) override {}
};

// Seconds for the verify, or a negative number when it did not verify.
double verifySeconds(const char* what, const std::string& program, bool throughGateway) {
    SimProcess sim({"--turnaround-us", "200", "--load", "0x2400:" + program});
    std::optional<GatewayProcess> gateway;
    QString device = QString::fromStdString(sim.linkPath());
    if (throughGateway) {
        gateway.emplace(sim.devicePath());
        device = QString::fromStdString(gateway->rfc2217Url());
    }
    platform::AnyPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener listener;
    engine::Link link(port, sleeper);
    link.setListener(&listener);
    engine::LinkSettings settings;
    settings.port = platform::parsePortAddress(device).address;
    settings.baud = baud;
    settings.replyDelayMs = maxDelayMs;
    settings.replyMode = engine::ReplyMode::Fast;
    link.setSettings(settings);
    const auto opened = link.open();
    if (!opened.ok()) {
        std::printf("%s: %s\n", what, qPrintable(opened.reason));
        return -1;
    }
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(false);
    const engine::Image image = engine::loadImageFile(files, QString::fromStdString(program), area);
    Quiet quiet;
    QElapsedTimer clock;
    clock.start();
    const bool verified =
        engine::verify(link, image, area, quiet, {}).end == engine::VerifyEnd::Verified;
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    int frames = 0;
    for (const auto& line : sim.traceLines())
        if (line.rfind("frame ", 0) == 0) ++frames;
    std::printf("%-34s %6.2f s, %d frames for %d positions%s\n", what, seconds, frames,
                image.length + 1, verified ? "" : ", NOT VERIFIED");
    std::fflush(stdout);
    return verified ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!GatewayProcess::available()) {
        std::printf("ser2net is not installed\n");
        return 1;
    }
    const int bytes = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 23552) : 23552;
    const int samples = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 99) : 3;
    QTemporaryDir dir;
    QByteArray data(bytes, '\0');
    for (auto& b : data)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QFile file(dir.filePath(QStringLiteral("full.plx")));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return 1;
    file.close();
    const std::string program = file.fileName().toStdString();

    std::printf("fast replies at %d bit/s, bounded by %d ms, simulator turnaround 200 us\n", baud,
                maxDelayMs);
    std::vector<double> direct;
    std::vector<double> gateway;
    for (int i = 0; i < samples; ++i) {
        direct.push_back(verifySeconds("verify on the pseudo-terminal", program, false));
        gateway.push_back(verifySeconds("verify through ser2net rfc2217://", program, true));
        // A verify that failed gives no time to compare.
        if (direct.back() <= 0 || gateway.back() <= 0) return 1;
    }
    const double d = median(direct);
    const double g = median(gateway);
    std::printf("median of %d: direct %.2f s, gateway %.2f s, ratio gateway / direct: %.3f\n",
                samples, d, g, g / d);
    return 0;
}
