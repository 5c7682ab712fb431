// The command line's progress line, its time given as the bar's clock would.
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

TEST(ProgressLine, SaysTheTimeLeftInTheWindowsWordsAndFitsItsColumns) {
    const struct {
        std::int64_t done, total, elapsedMs;
        int columns;
        const char* label;
        const char* line;
    } cases[] = {
        // A full area at 9600 bit/s, some 20 ms a byte.
        {1204, 23552, 24080, 0, "",
         "[#.......................]   5%  1204/23552 bytes  50 B/s  about 7 min left"},
        {0, 5000, 0, 0, "",
         "[........................]   0%  0/5000 bytes  --- B/s  time left not known yet"},
        {100, 1000, 1000, 0, "verify",
         "verify [##......................]  10%  100/1000 bytes  100 B/s  about 9 s left"},
        {5000, 5000, 10000, 0, "", "[########################] 100%  5000/5000 bytes  500 B/s"},
        // The bar shrinks, then goes, then the line is cut, the last column free.
        {1204, 23552, 24080, 60, "", "[........]   5%  1204/23552 bytes  50 B/s  about 7 min left"},
        {1204, 23552, 24080, 50, "", "  5%  1204/23552 bytes  50 B/s  about 7 min left"},
        {1204, 23552, 24080, 30, "", "  5%  1204/23552 bytes  50 B/"},
    };
    for (const auto& c : cases) {
        const QString line =
            cli::progressLine(c.done, c.total, c.elapsedMs, c.columns, QString::fromUtf8(c.label));
        EXPECT_EQ(line.toStdString(), c.line) << c.done << " " << c.elapsedMs << " " << c.columns;
        if (c.columns > 0) {
            EXPECT_LT(line.size(), c.columns);
        }
    }
}
