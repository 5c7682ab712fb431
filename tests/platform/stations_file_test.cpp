// The stations file's bytes as found: a missing file is none, anything that is
// not a small regular file is refused before it is read.
#include "platform/StationsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Writes bytes to stations.ini in dir, truncating whatever an earlier call left there, then reads
// it back through readStationsFile.
platform::StationsBytes readBytes(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("stations.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    return platform::readStationsFile(path);
}

} // namespace

// The header "[press3]\nport = 1\n" is 18 bytes, so adding 256*1024-18 semicolons makes the file
// exactly 256 KiB, which must still be read whole.
TEST(StationsFile, ReadsTheBytesUpToItsBoundAndAMissingFileIsNoProblem) {
    const QTemporaryDir dir;
    const QByteArray full = "[press3]\nport = 1\n" + QByteArray(256 * 1024 - 18, ';');
    const platform::StationsBytes text = readBytes(dir, full);
    EXPECT_TRUE(text.found);
    EXPECT_TRUE(text.problem.isEmpty()) << text.problem.toStdString();
    EXPECT_EQ(text.bytes, full);

    // A file that isn't there is not found, has no problem and gives no bytes.
    const platform::StationsBytes missing =
        platform::readStationsFile(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.problem.isEmpty());
    EXPECT_TRUE(missing.bytes.isEmpty());
}

TEST(StationsFile, WhatCantBeAStationsFileIsOneProblemWithNoBytes) {
    const QTemporaryDir dir;
    // One byte past 256 KiB gives the size problem and no bytes.
    const platform::StationsBytes large = readBytes(dir, QByteArray(256 * 1024 + 1, ';'));
    EXPECT_EQ(large.problem, QStringLiteral("it is larger than 256 KiB"));
    EXPECT_TRUE(large.bytes.isEmpty());

    // The temporary folder itself is given as the path and must be refused.
    EXPECT_EQ(platform::readStationsFile(dir.path()).problem, QStringLiteral("it is not a file"));
    // A fifo would block the read until someone writes into it.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(platform::readStationsFile(fifo).problem, QStringLiteral("it is not a file"));
    // /dev/zero is a character device that never runs dry, so it must be refused before any read.
    EXPECT_EQ(platform::readStationsFile(QStringLiteral("/dev/zero")).problem,
              QStringLiteral("it is not a file"));

    // Root can read a file whatever its permissions, so the unreadable case runs only for other
    // users; found stays true because the file does exist.
    if (geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked.ini"));
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFile::Permissions());
        const platform::StationsBytes unreadable = platform::readStationsFile(locked);
        EXPECT_TRUE(unreadable.found);
        EXPECT_EQ(unreadable.problem, QStringLiteral("it can't be read"));
    }
}
