// Child processes side by side: bounded output, whole error lines, and every
// way a child can end told apart.
#include "platform/Children.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sizesMean = false; // the sanitizer's shadow memory swamps the figure
#else
constexpr bool sizesMean = true;
#endif

// The peak resident size of this process in bytes. VmHWM is given in kB, hence the * 1024. The
// result is 0 when the file can't be read or has no such line.
long long peakRss() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}

std::size_t shell(platform::Children& children, const QString& script) {
    return children.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
}

// Waits in 20 ms steps, up to 60 s, for every child to end, and if asked gathers child 0's error
// lines on the way. Returns false if any child still runs.
bool waitForAll(platform::Children& children, QStringList* lines = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (children.anyRunning() && clock.elapsed() < 60000) {
        children.wait(20);
        if (lines) *lines += children.takeErrorLines(0);
    }
    return !children.anyRunning();
}

} // namespace

TEST(Children, AFloodingChildIsCutAtItsBoundsAndStillEnds) {
    // With a 1 MB output bound, 100-byte lines and 3 pending lines, output is cut at 1 MB. The 8
    // MB line becomes 100 x's, and only two of the 10000 "short" lines stay beside it.
    platform::Children children({.outputBytes = 1024 * 1024, .lineBytes = 100, .pendingLines = 3});
    const long long before = peakRss();
    // 64 MB on standard output, a line of 8 MB and then many short ones on standard error.
    const std::size_t child =
        shell(children, QStringLiteral("head -c 67108864 /dev/zero; "
                                       "head -c 8388608 /dev/zero | tr '\\0' x >&2; echo >&2; "
                                       "yes short | head -n 10000 >&2; exit 3"));
    ASSERT_TRUE(waitForAll(children));
    EXPECT_EQ(children.end(child).kind, platform::ChildEnd::Kind::Exited);
    EXPECT_EQ(children.end(child).exitCode, 3);
    EXPECT_EQ(children.output(child).size(), 1024 * 1024);
    EXPECT_TRUE(children.cut(child));
    EXPECT_EQ(children.takeErrorLines(child),
              (QStringList{QString(100, u'x'), QStringLiteral("short"), QStringLiteral("short")}));
    // Peak growth under 32 MB shows the 64 MB of output was never held whole.
    if (sizesMean) {
        EXPECT_LT(peakRss() - before, 32LL * 1024 * 1024);
    }
}

TEST(Children, ErrorLinesComeWholeAsTheyArriveAndTheLastOneWithoutItsLineEnd) {
    platform::Children children;
    // "two" is split across writes 0.2 s apart and must come out whole. "three" has no line end
    // yet still comes out.
    shell(children, QStringLiteral("printf 'one\\ntw' >&2; sleep 0.2; printf 'o\\nthree' >&2"));
    QStringList lines;
    ASSERT_TRUE(waitForAll(children, &lines));
    EXPECT_EQ(lines, (QStringList{"one", "two", "three"}));
    EXPECT_FALSE(children.cut(0));
}

TEST(Children, ACrashAFailedStartAndAnAskedStopAreEachToldForWhatTheyAre) {
    platform::Children children;
    // The shell kills itself with signal 9, which is expected as Crashed with exitCode 9.
    const std::size_t crashing = shell(children, QStringLiteral("kill -9 $$"));
    const std::size_t missing =
        children.start(QStringLiteral("/nonexistent/tamsel-cli"), {QStringLiteral("status")});
    // Ready once its trap is set, so that the stop meets the trap.
    const std::size_t stopping = shell(
        children, QStringLiteral("trap 'exit 130' TERM; echo ready >&2; while :; do sleep 0.05; "
                                 "done"));
    QElapsedTimer clock;
    clock.start();
    // Waits for "ready" so that the trap is set before the interrupt. Exit code 130 can only come
    // from that trap's TERM handler.
    while (children.takeErrorLines(stopping).isEmpty() && clock.elapsed() < 20000)
        children.wait(20);
    children.interrupt(stopping);
    ASSERT_TRUE(waitForAll(children));

    EXPECT_EQ(children.end(crashing).kind, platform::ChildEnd::Kind::Crashed);
    EXPECT_EQ(children.end(crashing).exitCode, 9);
    EXPECT_EQ(children.end(missing).kind, platform::ChildEnd::Kind::NotStarted);
    EXPECT_FALSE(children.end(missing).why.isEmpty());
    EXPECT_EQ(children.end(stopping).kind, platform::ChildEnd::Kind::Exited);
    EXPECT_EQ(children.end(stopping).exitCode, 130);
}
