// Times a listing page far down a long listing against a plain getline loop
// over the same lines. A page is read from the file's start every time, so the
// skip dominates; the page itself should cost little beyond reading the lines.
#include "engine/ListingPager.h"
#include "engine/MonitorSlots.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int fileLines = 1'000'020;
constexpr int rounds = 5;

double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        fastest = std::min(fastest, static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

// What a bare C++ reader does: skip `start` lines, then keep the next 20.
std::size_t getlinePage(const std::string& path, int start) {
    std::ifstream in(path);
    std::string line;
    std::size_t kept = 0;
    for (int n = 0; n < start + engine::pageLines && std::getline(in, line); ++n)
        if (n >= start) kept += line.size();
    return kept;
}

void compare(platform::Files& files, const std::string& path, int start) {
    std::size_t sink = 0;
    engine::MonitorSlots pageSlots;
    qsizetype rows = 0;
    const double page = best([&] {
        rows = engine::readListingPage(files, QStringLiteral("long"), start, pageSlots, false)
                   .value_or(QStringList())
                   .size();
    });
    const double plain = best([&] { sink += getlinePage(path, start); });
    std::printf("  page at line %7d: %.1f ms, getline loop %.1f ms, ratio %.2f (%lld rows)\n",
                start, page * 1e3, plain * 1e3, page / plain, static_cast<long long>(rows));
    if (sink == 0) std::printf("  (nothing read)\n");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QDir().mkpath(platform::programFolder());
    const std::string path = (platform::programFolder() + QStringLiteral("long.stl")).toStdString();
    {
        std::ofstream out(path);
        for (int n = 0; n < fileLines; ++n)
            out << "LDW " << n % 4000 << "\t// line " << n << "\r\n";
    }

    platform::DiskFiles files;

    std::printf("listing of %d lines, best of %d\n", fileLines, rounds);
    compare(files, path, 32748); // the last page the keys reach
    compare(files, path, 1'000'000);
    return 0;
}
