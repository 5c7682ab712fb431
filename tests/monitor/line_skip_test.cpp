/*
 * Writes a file with CRLF lines, a 5000-byte line, an empty LF line and a last line without a line
 * end. platform::DiskFiles reads it twice: once line by line to fix the expected lines, and once
 * with skipLine, to show that skipping stops at the same places as reading.
 */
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
    auto skipped = files.openText(path);
    auto read = files.openText(path);
    ASSERT_TRUE(skipped && read);
    QStringList expected;
    while (!read->atEnd())
        expected << read->readLine();
    EXPECT_EQ(expected, (QStringList{"A I 5", QString::fromLatin1(longLine), "", "LDW 3", "last"}));

    // The three skips cover "A I 5", the long line and the empty line.
    for (int n = 0; n < 3; ++n)
        skipped->skipLine();
    EXPECT_EQ(skipped->readLine(), QStringLiteral("LDW 3"));
    skipped->skipLine();
    EXPECT_TRUE(skipped->atEnd()) << "a last line without its line end counts as a line";
}
