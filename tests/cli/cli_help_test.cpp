// The help tamsel-cli prints, against its option table.
#include "cli/CommandTable.h"
#include "cli/Help.h"
#include "cli/Options.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

bool names(const QString& text, const QString& word) {
    return text.contains(QRegularExpression(QStringLiteral("(?<![\\w-])") +
                                            QRegularExpression::escape(word) +
                                            QStringLiteral("(?![\\w-])")));
}

QString usageOf(const cli::Command& command) {
    const QString help = cli::commandHelp(command);
    return help.left(help.indexOf(QStringLiteral("\n\n")));
}

// The tool's help, from its "Options" heading to its "Commands" heading.
QString globalOptionsPart() {
    const QString help = cli::toolHelp();
    const qsizetype from = help.indexOf(QStringLiteral("\nOptions ("));
    return help.mid(from, help.indexOf(QStringLiteral("\nCommands:\n")) - from);
}

} // namespace

// A command's usage and its lines in the tool's help name every option the
// parser takes for it, and neither is wider than a terminal.
TEST(CliHelp, EachCommandsUsageAndListingNameEveryOptionItTakes) {
    const QString tool = cli::toolHelp();
    const QString listing = tool.mid(tool.indexOf(QStringLiteral("\nCommands:\n")));
    for (const cli::Command& command : cli::commands()) {
        const QString word = QString::fromLatin1(command.word);
        const QString usage = usageOf(command);
        // Its lines in the listing: each line it starts ("start | stop" for stop,
        // "param get", "param set"), and the indented lines after each.
        const QRegularExpression own(QStringLiteral("\n  ((?:\\S+ \\| )?") + word +
                                     QStringLiteral("(?![\\w-])[^\n]*(\n {5,}[^\n]*)*)"));
        QString listed;
        for (const QRegularExpressionMatch& match : own.globalMatch(listing))
            listed += match.captured(1) + u'\n';
        EXPECT_FALSE(listed.isEmpty()) << word.toStdString();
        for (const cli::Option& option : cli::options()) {
            if (!option.takenByCommand(word)) continue;
            const QString name = QString::fromLatin1(option.name);
            EXPECT_TRUE(names(usage, name)) << word.toStdString() << ' ' << option.name;
            EXPECT_TRUE(names(listed, name)) << word.toStdString() << ' ' << option.name;
            if (option.takesValue()) {
                EXPECT_TRUE(usage.contains(name + u' ' + QString::fromLatin1(option.placeholder)))
                    << word.toStdString() << ' ' << option.name;
            }
        }
        for (const QString& line : usage.split(u'\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
    }
    for (const cli::Option& option : cli::options())
        if (option.help) {
            EXPECT_TRUE(names(globalOptionsPart(), QString::fromLatin1(option.name)));
        }
    for (const QString& line : tool.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}
