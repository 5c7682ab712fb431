/*
 * Tests the engine's program-file helpers in a TemporaryHome. They cover how program and named
 * file paths are formed and that the program folder is made without disturbing its contents. They
 * also check how readProgramFile pads and reports failures, and which base address and extension
 * each upload option selects. Real reads go through platform::DiskFiles. Failure cases use
 * StubbornFiles, whose answers each test sets field by field.
 */
#include "engine/ProgramFiles.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "tests/transfer/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using engine::ReadFailure;
using engine::readProgramFile;

// The name is used as given, even empty or dotted: "line.v2" still gets ".plx" appended.
TEST(ProgramPath, IsTheFolderTheNameAsGivenAndTheExtension) {
    TemporaryHome home;
    EXPECT_EQ(engine::programPath(QStringLiteral("mixer"), QStringLiteral(".plx")),
              home.folder() + QStringLiteral("mixer.plx"));
    EXPECT_EQ(engine::programPath(QString(), QStringLiteral(".lcd")),
              home.folder() + QStringLiteral(".lcd"));
    EXPECT_EQ(engine::programPath(QStringLiteral("line.v2"), QStringLiteral(".plx")),
              home.folder() + QStringLiteral("line.v2.plx"));
}

TEST(ProgramFolder, IsCreatedWhenMissingAndWhatIsInItStays) {
    TemporaryHome home;
    home.write(QStringLiteral("mine.plx"), QByteArray::fromHex("0102"));
    EXPECT_TRUE(platform::ensureProgramFolder());
    QFile mine(home.folder() + QStringLiteral("mine.plx"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray::fromHex("0102"));

    // After the folder is deleted, the call must make it again, empty.
    ASSERT_TRUE(QDir(home.folder()).removeRecursively());
    EXPECT_TRUE(platform::ensureProgramFolder());
    EXPECT_TRUE(QDir(home.folder()).exists());
    EXPECT_TRUE(QDir(home.folder()).isEmpty());

    // A file where the folder should be is left as it is.
    ASSERT_TRUE(QDir(home.folder()).removeRecursively());
    // chopped(1) drops the folder's trailing separator, so a plain file sits at the folder's own
    // path.
    QFile inTheWay(home.folder().chopped(1));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    EXPECT_FALSE(platform::ensureProgramFolder());
    EXPECT_TRUE(QFileInfo(inTheWay).isFile());
}

TEST(ReadProgramFile, ReturnsTheBytesWithATrailingZeroAndSetsTheLength) {
    TemporaryHome home;
    platform::DiskFiles files;
    home.write(QStringLiteral("empty.plx"), QByteArray());
    home.write(QStringLiteral("seven.plx"), QByteArray::fromHex("01020304FF0607"));
    std::int32_t length = -1;

    // An empty file still yields one zero byte with length 0; seven bytes give eight, ending in
    // 00.
    EXPECT_EQ(readProgramFile(files, home.folder() + "empty.plx", length), QByteArray(1, '\0'));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(readProgramFile(files, home.folder() + "seven.plx", length),
              QByteArray::fromHex("01020304FF060700"));
    EXPECT_EQ(length, 7);
}

namespace {
// A file that exists but can't be opened, or that reads short.
struct StubbornFiles : platform::Files {
    // Left unset, fileLength reports the file missing; with a length but no bytes, the read fails
    // as unreadable.
    std::optional<qint64> length;
    std::optional<QByteArray> bytes;
    std::optional<qint64> fileLength(const QString&) override { return length; }
    std::optional<QByteArray> readBytes(const QString&, qint64) override { return bytes; }
    // Only the two read calls matter to readProgramFile here; the rest always fail.
    std::unique_ptr<platform::LineReader> openText(const QString&) override { return nullptr; }
    bool writeFile(const QString&, const QByteArray&) override { return false; }
};
} // namespace

TEST(ReadProgramFile, FailuresGiveAnEmptyImageAndSayWhy) {
    StubbornFiles files;
    std::int32_t length = 12;
    ReadFailure why = ReadFailure::None;

    EXPECT_TRUE(readProgramFile(files, "x.plx", length, &why).isEmpty());
    EXPECT_EQ(why, ReadFailure::Missing);
    EXPECT_EQ(length, 12) << "a missing file leaves the length as it was";

    files.length = 4;
    EXPECT_TRUE(readProgramFile(files, "x.plx", length, &why).isEmpty());
    EXPECT_EQ(why, ReadFailure::Unreadable);
    EXPECT_EQ(length, 4);

    // The bytes read in full, yet 100000 is refused as too large; the length is still set first
    // only in the unreadable case checked above.
    files.length = 100000;
    files.bytes = QByteArray(100000, '\x01');
    EXPECT_TRUE(readProgramFile(files, "x.plx", length, &why).isEmpty());
    EXPECT_EQ(why, ReadFailure::TooLarge);
}

TEST(ReadProgramFile, ShortReadLeavesZerosWhereNothingCame) {
    StubbornFiles files;
    files.length = 4;
    files.bytes = QByteArray::fromHex("0909");
    std::int32_t length = 0;
    // Length 4 plus the trailing zero gives five bytes; the two that never came are zero: 09 09 00
    // 00 00.
    EXPECT_EQ(readProgramFile(files, "x.plx", length), QByteArray::fromHex("0909000000"));
    EXPECT_EQ(length, 4);
}

TEST(UploadArea, OptionsAndFiveTwelveDwChooseFileAndBase) {
    // Option 0 gives 0x2400, or 0x3A00 with the flag; option 1 with the flag gives 0xA000, option
    // 2 gives 0xBC00. Option 0 uses .plx, options 1 and 2 use .lcd.
    EXPECT_EQ(engine::uploadArea(0, false).base, 0x2400);
    EXPECT_EQ(engine::uploadArea(0, true).base, 0x3A00);
    EXPECT_EQ(engine::uploadArea(1, true).base, 0xA000);
    EXPECT_EQ(engine::uploadArea(2, false).base, 0xBC00);
    EXPECT_EQ(engine::uploadArea(0, false).extension, QStringLiteral(".plx"));
    EXPECT_EQ(engine::uploadArea(1, false).extension, QStringLiteral(".lcd"));
    EXPECT_EQ(engine::uploadArea(2, false).extension, QStringLiteral(".lcd"));
}

TEST(NamedFilePath, ABaseNameGoesInTheFolderAndAPathIsUsedAsGiven) {
    const QString folder = QStringLiteral("/plc/");
    // A bare name gets folder and extension. A name already ending in .plx, in any case, is not
    // extended again, but "line.v2" and ".plx" are. Anything with a slash is used as given.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"mixer", "/plc/mixer.plx"},
        {"mixer.plx", "/plc/mixer.plx"},
        {"mixer.PLX", "/plc/mixer.PLX"},
        {"line.v2", "/plc/line.v2.plx"},
        {".plx", "/plc/.plx.plx"},
        {"./mixer", "./mixer"},
        {"/home/op/mixer.bin", "/home/op/mixer.bin"},
    };
    // Streaming the name labels which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(engine::namedFilePath(QLatin1String(c.name), QStringLiteral(".plx"), folder),
                  QLatin1String(c.path))
            << c.name;
}
