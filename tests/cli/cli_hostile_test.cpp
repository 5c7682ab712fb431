// tamsel-cli against gateways that misbehave: memory stays bounded whatever they
// send, and Ctrl-C ends every wait at once, with nothing half sent.
#include "tests/cli/CliRig.h"
#include "tests/cli/HostileGateway.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>

namespace {

using Behaviour = HostileGateway::Behaviour;
using namespace std::chrono_literals;

constexpr long long megabyte = 1024 * 1024;

// Under AddressSanitizer the shadow memory and the quarantine of freed blocks make
// the resident size no measure of what the program keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sizesMean = false;
#else
constexpr bool sizesMean = true;
#endif

// The resident peak of a running process so far, in bytes; 0 once it is gone.
long long peakRss(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

// Whether one of the process's sockets waits for the answer to its SYN.
bool connecting(qint64 pid) {
    QStringList inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(u'/', -1);
        if (target.startsWith(QLatin1String("socket:["))) inodes << target.mid(8).chopped(1);
    }
    for (const char* table : {"tcp", "tcp6"}) {
        QFile file(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table)));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // 02 is SYN_SENT; the inode is the tenth field.
            if (fields.size() > 9 && fields[3] == "02" &&
                inodes.contains(QString::fromLatin1(fields[9])))
                return true;
        }
    }
    return false;
}

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

QString rawNote(const HostileGateway& gateway) {
    return gateway.url("socket") +
           QStringLiteral(" is a raw TCP gateway: the speed can't be set from here, the gateway's "
                          "own serial settings rule.\n");
}

} // namespace

// Before, an endless subnegotiation grew by some 200 MB/s and a flood was kept
// whole; now a subnegotiation is cut at 64 bytes and input beyond what an
// exchange can use is dropped as it comes.
TEST(HostileGateways, WhateverAGatewaySendsThePeakStaysUnder64MB) {
    CliRig rig;
    const struct {
        const char* what;
        Behaviour behaviour;
        const char* scheme;
        QStringList args;
    } cases[] = {
        {"a raw flood, fixed replies", Behaviour::Flood, "socket", {"status"}},
        {"a raw flood, fast replies", Behaviour::Flood, "socket", {"--fast", "status"}},
        {"a flood in place of the set-up's answer", Behaviour::Flood, "rfc2217", {"status"}},
        {"an endless subnegotiation", Behaviour::EndlessSubnegotiation, "rfc2217", {"status"}},
    };
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
    for (const auto& c : cases) {
        HostileGateway gateway(c.behaviour);
        QFile::remove(trace);
        QProcess process;
        rig.start(process, QStringList{"-p", gateway.url(c.scheme), "--trace", trace} + c.args);
        long long peak = 0;
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            peak = std::max(peak, peakRss(process.processId()));
            process.waitForFinished(10);
        }
        // No reply, a doubtful one, or no set-up: never a status believed.
        ASSERT_EQ(process.state(), QProcess::NotRunning) << c.what;
        EXPECT_EQ(process.exitCode(), 2)
            << c.what << ": " << process.readAllStandardError().toStdString();
        EXPECT_TRUE(!sizesMean || peak < 64 * megabyte) << c.what << ": peak " << peak;
        // What an exchange could not use is said as noise in the trace.
        if (QLatin1String(c.scheme) == QLatin1String("socket")) {
            QFile file(trace);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_TRUE(QString::fromUtf8(file.readAll())
                            .contains(QRegularExpression(
                                QStringLiteral(R"( noise \d+ byte\(s\) dropped unread\n)"))))
                << c.what;
        }
        std::cout << c.what << ": peak " << peak / megabyte << " MB after "
                  << gateway.bytesSent() / megabyte << " MB sent\n";
    }
    // Every run's true peak, as the kernel kept it for the children waited for.
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_TRUE(!sizesMean || children.ru_maxrss * 1024LL < 64 * megabyte)
        << "peak " << children.ru_maxrss << " KB";
}

// A gateway that sets its line to another speed than the one asked is no
// gateway at that speed: nothing is sent through it.
TEST(HostileGateways, AGatewayThatConfirmsAnotherSpeedIsRefusedWithNothingSent) {
    CliRig rig;
    HostileGateway gateway(Behaviour::WrongSpeed);
    const QString port = QString::number(gateway.port());
    const CliRun run =
        rig.run({"-p", gateway.url("rfc2217"), "--baud", "115200", "--delay", "30", "status"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.section(u'\n', 0, 0).toStdString(),
              QStringLiteral("The serial port rfc2217://127.0.0.1:%1 could not be opened: the "
                             "gateway 127.0.0.1 port %1 set 9600 bit/s instead of 115200.")
                  .arg(port)
                  .toStdString());
    // The telnet set-up only: no frame went out.
    EXPECT_FALSE(gateway.received().contains(QByteArray::fromHex("05 00 05 00 00 00 00 FF FF")));
}

// Each wait starts after a sign that the program is in it, and Ctrl-C is given
// as it would be at a terminal; the program must end at once, saying so, with
// whole frames only on the wire.
TEST(HostileGateways, CtrlCEndsEveryWaitAtOnceWithNothingHalfSent) {
    CliRig rig;
    const QByteArray statusFrame = QByteArray::fromHex("05 00 05 00 00 00 00 FF FF");
    const struct {
        const char* what;
        Behaviour behaviour;
        const char* scheme;
        QStringList args;
        std::function<bool(const HostileGateway&, qint64 pid)> inTheWait;
        std::function<QString(const HostileGateway&)> err;
        QString out;     // %1: the gateway's address
        QByteArray wire; // what the gateway got; empty: not checked
    } cases[] = {
        {"connect to a full backlog",
         Behaviour::FullBacklog,
         "socket",
         {"status"},
         [](const HostileGateway&, qint64 pid) { return connecting(pid); },
         [](const HostileGateway&) { return QStringLiteral("Interrupted: nothing was sent.\n"); },
         {},
         {}},
        {"RFC 2217 set-up",
         Behaviour::Silent,
         "rfc2217",
         {"status"},
         [](const HostileGateway& g, qint64) { return g.received().size() >= 15; },
         [](const HostileGateway&) { return QStringLiteral("Interrupted: nothing was sent.\n"); },
         {},
         {}},
        {"set-up under an endless subnegotiation",
         Behaviour::EndlessSubnegotiation,
         "rfc2217",
         {"status"},
         [](const HostileGateway& g, qint64) { return g.bytesSent() > 16 * megabyte; },
         [](const HostileGateway&) { return QStringLiteral("Interrupted: nothing was sent.\n"); },
         {},
         {}},
        {"a fixed reply wait",
         Behaviour::Silent,
         "socket",
         {"--delay", "10000", "status"},
         [&](const HostileGateway& g, qint64) { return g.received().size() >= 9; },
         [](const HostileGateway& g) {
             return rawNote(g) + QStringLiteral("Interrupted: no reply was taken.\n");
         },
         {},
         statusFrame},
        {"a fast reply wait",
         Behaviour::Silent,
         "socket",
         {"--fast", "--delay", "10000", "status"},
         [&](const HostileGateway& g, qint64) { return g.received().size() >= 9; },
         [](const HostileGateway& g) {
             return rawNote(g) + QStringLiteral("Interrupted: no reply was taken.\n");
         },
         {},
         statusFrame},
        {"selftest's connect to a full backlog",
         Behaviour::FullBacklog,
         "socket",
         {"selftest"},
         [](const HostileGateway&, qint64 pid) { return connecting(pid); },
         [](const HostileGateway&) {
             return QStringLiteral("Interrupted: the loop test did not finish.\n");
         },
         QStringLiteral("At the gateway's own speed (9600 bit/s asked, not set) %1 could not be "
                        "opened: interrupted.\n"),
         {}},
        {"selftest's wait for a byte",
         Behaviour::Silent,
         "socket",
         {"selftest"},
         [](const HostileGateway& g, qint64) { return g.received().size() >= 1; },
         [](const HostileGateway&) {
             return QStringLiteral("Interrupted: the loop test did not finish.\n");
         },
         QStringLiteral("At the gateway's own speed (9600 bit/s asked, not set) the test was "
                        "interrupted after 0 good byte values.\n"),
         QByteArray(1, '\0')},
    };
    for (const auto& c : cases) {
        HostileGateway gateway(c.behaviour);
        QProcess process;
        rig.start(process, QStringList{"-p", gateway.url(c.scheme)} + c.args);
        const qint64 pid = process.processId();
        ASSERT_TRUE(waitFor([&] { return c.inTheWait(gateway, pid); }, 20s)) << c.what;
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(pid), SIGINT);
        ASSERT_TRUE(process.waitForFinished(30000)) << c.what;
        const qint64 tookMs = clock.elapsed();
        CliRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(run.exitCode, 130) << c.what;
        EXPECT_EQ(run.err.toStdString(), c.err(gateway).toStdString()) << c.what;
        const QString out = QString(c.out).replace(QLatin1String("%1"), gateway.url(c.scheme));
        EXPECT_EQ(run.out.toStdString(), out.toStdString()) << c.what;
        if (!c.wire.isEmpty()) {
            EXPECT_EQ(gateway.received().toHex(' ').toStdString(), c.wire.toHex(' ').toStdString())
                << c.what;
        }
        // Well inside the 3 s, 5 s and 10 s these waits took before, on a loaded machine.
        EXPECT_LT(tookMs, 1500) << c.what;
        std::cout << c.what << ": ended " << tookMs << " ms after SIGINT\n";
    }
}
