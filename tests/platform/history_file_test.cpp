// The history file: lines appended whole, folders made, and its end read back.
#include "platform/History.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// A file that can't be opened reads as "(unreadable)", so a missing file fails the comparison
// visibly rather than as empty bytes.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

TEST(HistoryFile, MakesItsFoldersAndAppendsEachLineWhole) {
    QTemporaryDir dir;
    // Neither "state" nor "tamsel" exists yet; append must make both folders.
    const QString path = dir.filePath(QStringLiteral("state/tamsel/history.jsonl"));
    platform::HistoryFile history(path);
    // std::nullopt means the line was written; a problem comes back as text.
    EXPECT_EQ(history.append("{\"a\": 1}\n"), std::nullopt);
    // A second HistoryFile on the same path appends after the first line instead of replacing it.
    EXPECT_EQ(platform::HistoryFile(path).append("{\"b\": 2}\n"), std::nullopt);
    EXPECT_EQ(contents(path), "{\"a\": 1}\n{\"b\": 2}\n");
}

TEST(HistoryFile, AFileWhereAFolderShouldBeOrAFolderWhereTheFileShouldBeIsSaid) {
    QTemporaryDir dir;
    // A plain file named "tamsel" stands where the folder must be made.
    QFile blocker(dir.filePath(QStringLiteral("tamsel")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto inFile =
        platform::HistoryFile(dir.filePath(QStringLiteral("tamsel/history.jsonl"))).append("x\n");
    EXPECT_EQ(inFile, QStringLiteral("the folder %1 can't be made").arg(dir.filePath("tamsel")));

    // mkpath makes a folder at the very path the history file should take.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other/history.jsonl")));
    const QString folder = dir.filePath(QStringLiteral("other/history.jsonl"));
    EXPECT_EQ(platform::HistoryFile(folder).append("x\n"),
              QStringLiteral("%1 can't be opened: it is a folder").arg(folder));
}

TEST(HistoryFile, ItsEndIsReadWithinTheBoundLeavingOutALineCutByIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.jsonl"));
    // No file yet gives no lines and no problem: a missing history is not an error.
    EXPECT_TRUE(platform::readHistoryTail(path, 100).lines.empty()) << "no history yet";
    EXPECT_TRUE(platform::readHistoryTail(path, 100).problem.isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 34 bytes, holding an empty line and a last line without its newline.
    file.write("first line\nsecond\n\nthird\nhalf-writ");
    file.close();
    const platform::HistoryTail whole = platform::readHistoryTail(path, 1000);
    EXPECT_FALSE(whole.cut);
    // The empty line is left out, and the unterminated last line is kept.
    EXPECT_EQ(whole.lines, (std::vector<QByteArray>{"first line", "second", "third", "half-writ"}));

    // Taking the last 20 of the 34 bytes starts at "ond" inside "second", a line cut by the bound,
    // which is left out along with the empty line.
    const platform::HistoryTail end = platform::readHistoryTail(path, 20);
    EXPECT_TRUE(end.cut);
    EXPECT_EQ(end.lines, (std::vector<QByteArray>{"third", "half-writ"}));
}

#ifdef Q_OS_UNIX
// A write cut short by a file size limit, on a disk with room: the reason is
// the limit, not a full disk.
TEST(HistoryFile, AShortWriteIsUndoneAndNotBlamedOnAFullDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.jsonl"));
    platform::HistoryFile history(path);
    ASSERT_EQ(history.append("{\"a\": 1}\n"), std::nullopt);

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Crossing the size limit otherwise raises SIGXFSZ, which would end the process; ignored, the
    // write fails instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // The 9 bytes already in the file plus 5, so only part of the 20-byte second line fits.
    small.rlim_cur = 9 + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto problem = history.append("{\"second\": 2222222}\n");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(problem,
              QStringLiteral("%1 can't be written: the file has reached the largest size allowed")
                  .arg(path));
    // The 5 bytes of the second line that got in are removed, leaving the first 9.
    EXPECT_EQ(contents(path), "{\"a\": 1}\n") << "the part written is taken back";
}
#endif
