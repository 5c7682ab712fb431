/*
 * Tests how program files are named, found and read. programPath and namedFilePath build paths in
 * the program folder, and ensureProgramFolder creates that folder. readProgramFile reads through a
 * platform::Files with engine::largestImage as its cap; DiskFiles reads from disk, and loadImage
 * turns a file into an image or a message. TemporaryHome gives each test its own program folder,
 * whose path ends in a separator, so names are appended to it directly; StubFiles replaces the
 * disk to force each read failure.
 */
#include "engine/ProgramFiles.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using engine::readProgramFile;

TEST(ProgramPath, IsTheFolderTheNameAsGivenAndTheExtension) {
    TemporaryHome home;
    // The folder, name and extension are joined as they stand: an empty name leaves ".lcd" alone,
    // and "line.v2" keeps its dot and still gets ".plx".
    EXPECT_EQ(engine::programPath(QStringLiteral("mixer"), QStringLiteral(".plx")),
              home.folder() + QStringLiteral("mixer.plx"));
    EXPECT_EQ(engine::programPath(QString(), QStringLiteral(".lcd")),
              home.folder() + QStringLiteral(".lcd"));
    EXPECT_EQ(engine::programPath(QStringLiteral("line.v2"), QStringLiteral(".plx")),
              home.folder() + QStringLiteral("line.v2.plx"));
}

TEST(ProgramFolder, IsCreatedWhenMissingAndWhatIsInItStays) {
    TemporaryHome home;
    // A file already in the folder must survive ensureProgramFolder with its bytes unchanged.
    home.write(QStringLiteral("mine.plx"), QByteArray::fromHex("0102"));
    EXPECT_TRUE(platform::ensureProgramFolder());
    QFile mine(home.folder() + QStringLiteral("mine.plx"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray::fromHex("0102"));

    // With the folder removed, a second call must create it again, empty.
    ASSERT_TRUE(QDir(home.folder()).removeRecursively());
    EXPECT_TRUE(platform::ensureProgramFolder());
    EXPECT_TRUE(QDir(home.folder()).exists());
    EXPECT_TRUE(QDir(home.folder()).isEmpty());

    // A file where the folder should be is left as it is.
    ASSERT_TRUE(QDir(home.folder()).removeRecursively());
    // chopped(1) drops the trailing separator, so a plain file sits at the folder's own path;
    // ensureProgramFolder must then fail and leave that file as a file.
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
    // length starts at -1 so the test can see that it is set, even to 0.
    std::int32_t length = -1;

    // An empty file reads as one zero byte with length 0; seven bytes come back as eight, the last
    // a zero, and length is 7, so the trailing zero is not counted.
    EXPECT_EQ(readProgramFile(files, home.folder() + "empty.plx", length), QByteArray(1, '\0'));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(readProgramFile(files, home.folder() + "seven.plx", length),
              QByteArray::fromHex("01020304FF060700"));
    EXPECT_EQ(length, 7);
}

namespace {
// Gives one answer to every read and notes the cap asked for.
struct StubFiles : platform::Files {
    // answer is returned unchanged by every read; cap holds the limit of the last read, and stays
    // -1 until a read happens.
    platform::FileBytes answer;
    qint64 cap = -1;
    platform::FileBytes readFile(const QString&, qint64 asked) override {
        cap = asked;
        return answer;
    }
    // Every member other than readFile reports failure.
    platform::TextFile openText(const QString&) override {
        return {platform::FileProblem::Missing, nullptr};
    }
    bool writeFile(const QString&, const QByteArray&) override { return false; }
    platform::NewFileCheck checkNew(const QString&, const QStringList&) override {
        return {platform::NewFileCheck::Verdict::Refused, QStringLiteral("no disk"), {}};
    }
    QString writeNew(const QString&, const QByteArray&, bool, const QStringList&) override {
        return QStringLiteral("no disk");
    }
};
} // namespace

TEST(ReadProgramFile, FailuresGiveAnEmptyImageSayWhyAndKeepTheLength) {
    using platform::FileProblem;
    const struct {
        FileProblem problem;
    } cases[] = {
        {FileProblem::Missing},
        {FileProblem::NotRegular},
        {FileProblem::Unreadable},
        {FileProblem::TooLarge},
    };
    for (const auto& c : cases) {
        StubFiles files;
        files.answer.problem = c.problem;
        // length starts at 12 and must still be 12 after each failure; why receives the problem
        // the stub reported.
        std::int32_t length = 12;
        FileProblem why = FileProblem::None;
        EXPECT_TRUE(readProgramFile(files, "x.plx", length, &why).isEmpty());
        EXPECT_EQ(why, c.problem);
        EXPECT_EQ(length, 12);
        // The cap must equal largestImage, so readProgramFile passes that limit to the read.
        EXPECT_EQ(files.cap, engine::largestImage) << "read once, with the cap";
    }
}

// A FIFO or a device is never opened to be read: open() would wait for a writer.
TEST(DiskFiles, ReadsWholeRegularFilesOnlyAndStopsOneBytePastTheCap) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("seven", QByteArray::fromHex("01020304FF0607"));
    // With the cap of 7 used below, "seven" is exactly at the cap and is read whole, while "eight"
    // is one byte over it and gives TooLarge with no bytes.
    write("eight", QByteArray(8, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // mkfifo makes a FIFO with mode 0600, and the symlink below points at it; both must report
    // NotRegular, as must a folder and /dev/zero.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("fifo")), dir.filePath("link")));
    using platform::FileProblem;
    // A path below a regular file ("seven/below") counts as Missing, not NotRegular.
    const struct {
        QString path;
        FileProblem problem;
        QByteArray bytes;
    } cases[] = {
        {dir.filePath("seven"), FileProblem::None, QByteArray::fromHex("01020304FF0607")},
        {dir.filePath("eight"), FileProblem::TooLarge, {}},
        {dir.filePath("missing"), FileProblem::Missing, {}},
        {dir.filePath("seven/below"), FileProblem::Missing, {}},
        {dir.filePath("folder"), FileProblem::NotRegular, {}},
        {dir.filePath("fifo"), FileProblem::NotRegular, {}},
        {dir.filePath("link"), FileProblem::NotRegular, {}},
        {QStringLiteral("/dev/zero"), FileProblem::NotRegular, {}},
    };
    platform::DiskFiles files;
    for (const auto& c : cases) {
        const platform::FileBytes got = files.readFile(c.path, 7);
        EXPECT_EQ(got.problem, c.problem) << c.path.toStdString();
        EXPECT_EQ(got.bytes, c.bytes) << c.path.toStdString();
        // openText takes no cap, so a file too large to read opens with no problem; in every other
        // case openText must report the same problem as readFile.
        EXPECT_EQ(files.openText(c.path).problem,
                  c.problem == FileProblem::TooLarge ? FileProblem::None : c.problem)
            << c.path.toStdString();
    }
}

TEST(LoadImage, AnEmptyFileIsRefusedLikeAMissingOne) {
    TemporaryHome home;
    platform::DiskFiles files;
    home.write(QStringLiteral("empty.plx"), QByteArray());
    // The name "empty" gets the folder and ".plx"; an empty file is refused with its own message
    // giving the full path.
    const engine::Image image = engine::loadImage(files, "empty", engine::programArea(false));
    EXPECT_FALSE(image.ok());
    EXPECT_EQ(image.problem,
              QStringLiteral("The program file %1empty.plx is empty.").arg(home.folder()));
}

// A name may hold "%1": the message names the file as it is.
TEST(LoadImage, AFileTooLongForItsAreaIsNamedAsItIs) {
    TemporaryHome home;
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(false);
    // The tail shared by both messages: the area's name, its base H2400 and its limit.
    const QString where = area.name + QStringLiteral(" at H2400 holds at most ") +
                          QString::number(area.limit) + QStringLiteral(" bytes.");
    // One byte over the area's limit reports the file's size; one byte over largestImage says
    // "longer than" and gives largestImage instead of the size.
    const struct {
        qsizetype size;
        QString said;
    } cases[] = {
        {area.limit + 1, QStringLiteral(" is ") + QString::number(area.limit + 1) +
                             QStringLiteral(" bytes long; the ") + where},
        {engine::largestImage + 1, QStringLiteral(" is longer than ") +
                                       QString::number(engine::largestImage) +
                                       QStringLiteral(" bytes; the ") + where},
    };
    for (const auto& c : cases) {
        // The file name holds "%1" literally; the expected message keeps it, so building the
        // message by substituting into text that already holds the name would fail here.
        home.write(QStringLiteral("big%1.plx"), QByteArray(c.size, 'x'));
        const engine::Image image = engine::loadImage(files, "big%1", area);
        EXPECT_EQ(image.problem,
                  QStringLiteral("The program file ") + home.folder() + "big%1.plx" + c.said);
    }
}

TEST(UploadArea, OptionsAndFiveTwelveDwChooseFileAndBase) {
    // Option 0 is the ".plx" program area at 0x2400, or 0x3A00 with 512 DW; option 1 with the flag
    // is at 0xA000 and option 2 without it at 0xBC00, both ".lcd".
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
    // A bare name is placed in the folder and gets the extension unless it already ends in it,
    // whatever the case ("mixer.PLX" is kept as it is); ".plx" alone is taken as a name and
    // becomes ".plx.plx"; a name with a directory part, relative or absolute, is used unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(engine::namedFilePath(QLatin1String(c.name), QStringLiteral(".plx"), folder),
                  QLatin1String(c.path))
            << c.name;
}
