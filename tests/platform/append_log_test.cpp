// A log appended line by line (the trace here; the history in its own test):
// a write that fails half-way leaves no part of a line behind.
#include "platform/TraceFile.h"

#include "SizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

TEST(AppendLog, AWriteThatFailsHalfWayIsCutBackToTheLastWholeLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    platform::TraceFile trace;
    QStringList told;
    trace.onLost([&told](const QString& why) { told << why; });
    ASSERT_EQ(trace.open(path), QString());
    trace.writeLine(QStringLiteral("first"));
    {
        // Room for "first\n" and four bytes of the next line.
        const SizeLimit limit(10);
        trace.writeLine(QStringLiteral("second line"));
        trace.writeLine(QStringLiteral("x"));
    }
    EXPECT_EQ(contents(path), QByteArray("first\n"));
    EXPECT_EQ(told, QStringList{QStringLiteral("the file has reached the largest size allowed")})
        << "told once; the rest is lost";
}

// Only the trace takes a stream, and never waits for a FIFO's reader.
TEST(AppendLog, TheTraceTakesADeviceButNotAFolderOrAFifoThatNothingReads) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    platform::TraceFile trace;
    EXPECT_EQ(trace.open(QStringLiteral("/dev/null")).toStdString(), "");
    EXPECT_EQ(trace.open(dir.path()).toStdString(), "it is a folder");
    EXPECT_EQ(trace.open(fifo).toStdString(), "it is a FIFO that nothing reads");
    EXPECT_EQ(trace.path(), QString());
}
