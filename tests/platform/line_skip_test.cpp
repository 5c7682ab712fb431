#include "platform/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ListingFileOnDisk, SkippingALineLandsWhereReadingItWould) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.stl"));
    const QByteArray longLine(5000, 'x'); // longer than one read of the skip
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A I 5\r\n" + longLine + "\r\n\nLDW 3\r\nlast");
    }
    platform::DiskFiles files;
    auto skipped = files.openText(path).lines;
    auto read = files.openText(path).lines;
    ASSERT_TRUE(skipped && read);
    QStringList expected;
    while (!read->atEnd())
        expected << read->readLine();
    EXPECT_EQ(expected, (QStringList{"A I 5", QString::fromLatin1(longLine), "", "LDW 3", "last"}));

    for (int n = 0; n < 3; ++n)
        skipped->skipLine();
    EXPECT_EQ(skipped->readLine(), QStringLiteral("LDW 3"));
    skipped->skipLine();
    EXPECT_TRUE(skipped->atEnd()) << "a last line without its line end counts as a line";
}

// A file without line ends is never taken in whole: the rest of a long line is skipped.
TEST(ListingFileOnDisk, ALineIsCutAtItsLongestAndTheNextLineReadsWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.stl"));
    const QByteArray kept(platform::longestLine, 'x');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept + QByteArray(3 * platform::longestLine, 'y') + "\r\nLDW 3\n" + kept + "\n" +
                kept + "z");
    }
    platform::DiskFiles files;
    auto read = files.openText(path).lines;
    ASSERT_TRUE(read);
    // Lengths and heads, so that a failure does not print 64 KB lines.
    QStringList got;
    while (!read->atEnd()) {
        const QString line = read->readLine();
        got << QStringLiteral("%1 %2").arg(line.size()).arg(line.left(6));
    }
    const QString keptLine = QStringLiteral("%1 xxxxxx").arg(platform::longestLine);
    EXPECT_EQ(got, (QStringList{keptLine, "5 LDW 3", keptLine, keptLine}));
}
