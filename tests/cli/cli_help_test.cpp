// The help tamsel-cli prints, against its option table and against tamsel-cli(1).
#include "cli/CommandTable.h"
#include "cli/Help.h"
#include "cli/Options.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The options a text names: "--json", "-p".
QStringList optionsIn(const QString& text) {
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z0-9-]*)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        if (!found.contains(match.captured(1))) found << match.captured(1);
    return found;
}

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

// The man page as plain words: "\-" a dash, no font changes.
QString manualText() {
    QFile file(QStringLiteral(TAMSEL_CLI_MAN_PAGE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll())
        .replace(QStringLiteral("\\-"), QStringLiteral("-"))
        .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
}

// A section's entries: each .TP paragraph's tag line and its whole text.
std::vector<std::pair<QString, QString>> entriesOf(const QString& page, const QString& heading) {
    const qsizetype from = page.indexOf(QStringLiteral(".SH ") + heading + u'\n');
    if (from < 0) return {};
    const QString section = page.mid(from, page.indexOf(QStringLiteral("\n.SH "), from) - from);
    std::vector<std::pair<QString, QString>> entries;
    const QStringList paragraphs = section.split(QStringLiteral("\n.TP\n"));
    for (qsizetype i = 1; i < paragraphs.size(); ++i)
        entries.emplace_back(paragraphs[i].section(u'\n', 0, 0), paragraphs[i]);
    return entries;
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

// tamsel-cli(1) tells every option and command the help names: the tool's
// options each in an entry of OPTIONS, each command in an entry of COMMANDS
// whose heading names the options of its usage. One added to the tables
// without a word in the man page fails here.
TEST(CliHelp, TheManualHasAnEntryForEachCommandAndOptionTheHelpNames) {
    const QString page = manualText();
    ASSERT_FALSE(page.isEmpty()) << TAMSEL_CLI_MAN_PAGE;

    QString everyHelp = cli::toolHelp();
    for (const cli::Command& command : cli::commands())
        everyHelp += cli::commandHelp(command);
    const QStringList named = optionsIn(everyHelp);
    ASSERT_GE(named.size(), 20);
    for (const QString& option : named)
        EXPECT_TRUE(names(page, option)) << option.toStdString();

    const auto optionEntries = entriesOf(page, QStringLiteral("OPTIONS"));
    ASSERT_GE(optionEntries.size(), 8u);
    for (const QString& option : optionsIn(globalOptionsPart()))
        EXPECT_TRUE(std::any_of(optionEntries.begin(), optionEntries.end(),
                                [&](const auto& entry) { return names(entry.first, option); }))
            << "OPTIONS has no entry for " << option.toStdString();

    const auto commandEntries = entriesOf(page, QStringLiteral("COMMANDS"));
    for (const cli::Command& command : cli::commands()) {
        const QString word = QString::fromLatin1(command.word);
        std::vector<QString> headings;
        for (const auto& [heading, text] : commandEntries)
            if (names(heading, word)) headings.push_back(heading);
        EXPECT_FALSE(headings.empty()) << "COMMANDS has no entry for " << command.word;
        for (const QString& option : optionsIn(usageOf(command)))
            EXPECT_TRUE(std::any_of(headings.begin(), headings.end(),
                                    [&](const QString& heading) { return names(heading, option); }))
                << command.word << ": no entry heading names " << option.toStdString();
    }
}
