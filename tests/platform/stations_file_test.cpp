// The stations file as QSettings reads it, with the turns an INI file takes:
// commas, sections without keys, a slash in a name, keys outside any section.
#include "platform/StationsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

platform::StationsText readText(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("stations.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    return platform::readStationsFile(path);
}

QStringList names(const platform::StationsText& text) {
    QStringList all;
    for (const auto& section : text.sections)
        all << section.name;
    return all;
}

} // namespace

TEST(StationsFile, ReadsEachSectionAsWrittenEmptyOnesAndOddNamesIncluded) {
    const QTemporaryDir dir;
    const platform::StationsText text = readText(dir, "; the plant\n"
                                                      "[press3]\n"
                                                      "port = rfc2217://gw.plant.example:4001\n"
                                                      "baud = 115200\n"
                                                      "note = east door, by the crane\n"
                                                      "\n"
                                                      "[empty]\n"
                                                      "[a/b]\n"
                                                      "port = 1\n"
                                                      "[odd%20name]\n"
                                                      "port=2\n");
    EXPECT_TRUE(text.found);
    EXPECT_TRUE(text.problem.isEmpty()) << text.problem.toStdString();
    EXPECT_EQ(names(text), (QStringList{"a/b", "odd name", "press3", "empty"}));
    ASSERT_EQ(text.sections.size(), 4);
    const auto& press3 = text.sections[2].entries;
    ASSERT_EQ(press3.size(), 3);
    EXPECT_EQ(press3[0], (std::pair<QString, QString>{"baud", "115200"}));
    // QSettings splits an unquoted comma into a list: the note comes back whole.
    EXPECT_EQ(press3[1], (std::pair<QString, QString>{"note", "east door, by the crane"}));
    EXPECT_EQ(press3[2], (std::pair<QString, QString>{"port", "rfc2217://gw.plant.example:4001"}));
    EXPECT_TRUE(text.sections[3].entries.isEmpty());
}

TEST(StationsFile, AFileThatCantBeAStationsFileIsOneProblemAndAMissingOneIsNone) {
    const QTemporaryDir dir;
    const platform::StationsText missing =
        platform::readStationsFile(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.problem.isEmpty());
    EXPECT_TRUE(missing.sections.isEmpty());

    const std::pair<QByteArray, QString> cases[] = {
        {"port = 1\n[a]\nport = 2\n",
         "'port' stands outside any station's section (before the first, or under [General])"},
        {"[General]\nport = 1\n",
         "'port' stands outside any station's section (before the first, or under [General])"},
        {QByteArray(256 * 1024 + 1, ';'), "it is larger than 256 KiB"},
    };
    for (const auto& [bytes, problem] : cases) {
        const platform::StationsText text = readText(dir, bytes);
        EXPECT_EQ(text.problem, problem) << bytes.left(30).toStdString();
        EXPECT_TRUE(text.sections.isEmpty());
    }
    const platform::StationsText folder = platform::readStationsFile(dir.path());
    EXPECT_EQ(folder.problem, QStringLiteral("it is not a file"));
}
