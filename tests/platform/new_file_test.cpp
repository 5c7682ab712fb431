// A file written whole beside its place and renamed there: the path holds the
// old file or the new one, never a part, and nothing else is left behind.
#include "platform/NewFile.h"

#include "SizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// "(none)" marks a file that can't be opened.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden and system entries too, sorted by name, so a temporary file left beside the target shows
// up.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

} // namespace

TEST(NewFile, IsWrittenWholeAndAFailedWriteLeavesTheOldFileAndNothingBeside) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.plx"));
    // Free: nothing is at the path yet.
    EXPECT_EQ(platform::checkNewFile(path, {}).verdict, platform::NewFileCheck::Verdict::Free);
    // With `replace` false and nothing there, the write succeeds and returns an empty string.
    EXPECT_EQ(platform::writeNewFile(path, "12345", false, {}), QString());
    EXPECT_EQ(contents(path), QByteArray("12345"));
    EXPECT_EQ(platform::checkNewFile(path, {}).verdict, platform::NewFileCheck::Verdict::Exists);
    // Without `replace`, an existing file is refused as "it exists" and its bytes stay.
    EXPECT_EQ(platform::writeNewFile(path, "67890", false, {}), QStringLiteral("it exists"));
    EXPECT_EQ(contents(path), QByteArray("12345"));
    {
        // While `limit` is in scope the 13-byte write fails with the size message, and the old 5
        // bytes survive.
        const SizeLimit limit(3);
        EXPECT_EQ(platform::writeNewFile(path, "a longer file", true, {}),
                  QStringLiteral("the file has reached the largest size allowed"));
    }
    EXPECT_EQ(contents(path), QByteArray("12345"));
    // The file replaced keeps its permissions, whatever a new file would get.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_EQ(platform::writeNewFile(path, "67890", true, {}), QString());
    EXPECT_EQ(contents(path), QByteArray("67890"));
    struct stat replaced {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 0777, 0640u);
    // Only the target is left; nothing written beside it remains.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("old.plx")});
}

// Found between the look and the write: still kept without `replace`.
TEST(NewFile, AFileMadeMeanwhileIsKeptUnlessReplaceIsAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.plx"));
    // Free at the look; another writer then makes the file before writeNewFile, which must look
    // again.
    ASSERT_EQ(platform::checkNewFile(path, {}).verdict, platform::NewFileCheck::Verdict::Free);
    write(path, "THEIRS");
    EXPECT_EQ(platform::writeNewFile(path, "MINE", false, {}), QStringLiteral("it exists"));
    EXPECT_EQ(contents(path), QByteArray("THEIRS"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("new.plx")});
}

TEST(NewFile, WhatIsNoRegularFileOrIsOneOfTheOthersIsRefusedAndLeftAsItIs) {
    QTemporaryDir dir;
    const QString listing = dir.filePath(QStringLiteral("demo.stl"));
    write(listing, "LISTING");
    // A symbolic link to the listing.
    ASSERT_TRUE(QFile::link(listing, dir.filePath(QStringLiteral("link.plx"))));
    // A hard link: a second name for the listing itself.
    ASSERT_EQ(::link(QFile::encodeName(listing).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("hard.plx"))).constData()),
              0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.plx")));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.plx"))).constData(), 0600), 0);
    const struct {
        const char* name;
        QString why;
    } cases[] = {
        {"link.plx", QStringLiteral("it is ") + listing},
        {"hard.plx", QStringLiteral("it is ") + listing},
        {"demo.stl", QStringLiteral("it is ") + listing},
        {"folder.plx", QStringLiteral("it is a folder")},
        {"fifo.plx", QStringLiteral("it is not a regular file")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        // The listing is passed as the one other file in use, so both links, which lead to it, are
        // refused in its name.
        const platform::NewFileCheck check = platform::checkNewFile(path, {listing});
        EXPECT_EQ(check.verdict, platform::NewFileCheck::Verdict::Refused) << c.name;
        EXPECT_EQ(check.why, c.why) << c.name;
        // writeNewFile refuses in the same words as checkNewFile, even with `replace`.
        EXPECT_EQ(platform::writeNewFile(path, "NEW", true, {listing}), c.why) << c.name;
    }
    // None of the refused writes reached the listing through either link.
    EXPECT_EQ(contents(listing), QByteArray("LISTING"));
    EXPECT_EQ(entries(dir),
              (QStringList{"demo.stl", "fifo.plx", "folder.plx", "hard.plx", "link.plx"}));
}

// A program file that is a link: replacing it replaces the file it leads to, and
// the link stays (as the other systems' save does it).
TEST(NewFile, ALinkIsWrittenThroughAndStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    const QString real = dir.filePath(QStringLiteral("shared/demo.plx"));
    write(real, "OLD");
    const QString link = dir.filePath(QStringLiteral("demo.plx"));
    // A relative target, resolved from the link's own folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("shared/demo.plx"), link));
    // A link to an existing file counts as existing without `replace`.
    EXPECT_EQ(platform::writeNewFile(link, "NEW", false, {}), QStringLiteral("it exists"));
    EXPECT_EQ(platform::writeNewFile(link, "NEW", true, {}), QString());
    // symLinkTarget gives the absolute path, so it equals `real`.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real) << "the link stays";
    EXPECT_EQ(contents(real), QByteArray("NEW"));
    // No temporary file is left beside the link or beside the file it leads to.
    EXPECT_EQ(entries(dir), (QStringList{"demo.plx", "shared"}));
    EXPECT_EQ(QDir(dir.filePath("shared")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"demo.plx"});

    // A link that leads nowhere yet makes its file, unless that is one of the others.
    const QString dangling = dir.filePath(QStringLiteral("new.plx"));
    // The link's target does not exist yet.
    ASSERT_TRUE(QFile::link(QStringLiteral("shared/new.plx"), dangling));
    // The target is refused as one of the others even though it does not exist.
    EXPECT_EQ(platform::writeNewFile(dangling, "N", true, {dir.filePath("shared/new.plx")}),
              QStringLiteral("it is ") + dir.filePath("shared/new.plx"));
    // With no others given, the write goes through the link and makes shared/new.plx.
    EXPECT_EQ(platform::writeNewFile(dangling, "N", true, {}), QString());
    EXPECT_EQ(contents(dir.filePath("shared/new.plx")), QByteArray("N"));
}

// A save killed while writing leaves its temporary file: the next save of that
// file removes it, but never one a save under way still holds.
TEST(NewFile, LeftoversOfAKilledSaveGoAtTheNextOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.plx"));
    // Leftovers are named as a dot, the file's name, ".tamsel-" and a suffix; only demo.plx's
    // unlocked one is expected to go.
    write(dir.filePath(QStringLiteral(".demo.plx.tamsel-dead")), "PART");
    write(dir.filePath(QStringLiteral(".demo.plx.tamsel-live")), "PART");
    write(dir.filePath(QStringLiteral(".other.plx.tamsel-dead")), "PART");
    // No ".tamsel-" in its name, so it must be kept.
    write(dir.filePath(QStringLiteral(".demo.plx.mine")), "KEPT");
    QFile live(dir.filePath(QStringLiteral(".demo.plx.tamsel-live")));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    // An exclusive lock held here stands for a save under way, whose file must survive.
    ASSERT_EQ(::flock(live.handle(), LOCK_EX), 0);

    // After the save only the dead leftover of demo.plx has gone; the other file's leftover, the
    // locked one and ".mine" stay.
    EXPECT_EQ(platform::writeNewFile(path, "NEW", false, {}), QString());
    EXPECT_EQ(entries(dir), (QStringList{".demo.plx.mine", ".demo.plx.tamsel-live",
                                         ".other.plx.tamsel-dead", "demo.plx"}));
}
