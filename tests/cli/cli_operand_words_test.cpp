// Operands typed over one word or several, as the shell splits them.
#include "cli/Arguments.h"
#include "engine/Stations.h"

#include <gtest/gtest.h>

namespace {

// Every case gets the same fixed port, folder and an empty station book, so only the words under
// test shape the parse.
cli::CommandLine parse(const QStringList& args) {
    return cli::parseCommandLine(QStringList{"--port", "/dev/plc"} + args, {},
                                 QStringLiteral("/p/"), [] { return engine::StationBook{}; });
}

// Texts come back in their normal spelling, so "W12" and "w 12" both read as "W 12".
QStringList operandsOf(const cli::CommandLine& line) {
    QStringList texts;
    for (const cli::TypedOperand& typed : line.invocation.operands)
        texts << typed.parse.operand.text();
    return texts;
}

} // namespace

// A word that can't stand as an operand joins the one before: in {"W", "12.3", "0x2218", ":word"},
// "12.3" joins "W" and ":word" joins "0x2218", giving two operands.
TEST(CliOperandWords, WordsThatAreNoOperandAloneGoOnTheOneBefore) {
    const struct {
        QStringList words;
        QStringList operands;
    } cases[] = {
        {{"W", "12", "F", "3"}, {"W 12", "F 3"}},
        {{"W12", "F3"}, {"W 12", "F 3"}},
        {{"W 12", "f 3", "D", "13"}, {"W 12", "F 3", "D 13"}},
        {{"W", "12.3", "0x2218", ":word"}, {"W 12.3", "0x2218:word"}},
        {{"0x2218:", "dword", "LP", "7"}, {"0x2218:dword", "LP 7"}},
    };
    for (const auto& c : cases) {
        // Each case's words go after "watch", as the shell would pass them.
        const cli::CommandLine line = parse(QStringList{"watch"} + c.words);
        EXPECT_EQ(line.action, cli::CommandLine::Action::Run)
            << c.words.join(u'|').toStdString() << ": " << line.error.toStdString();
        EXPECT_EQ(operandsOf(line), c.operands) << c.words.join(u'|').toStdString();
    }
}

// write's last word is its value, in the operand's terms, as is --expect's.
TEST(CliOperandWords, WriteTakesTheOperandThenItsValueAndExpectInItsTerms) {
    // A value is read in its operand's terms: "HFFFF" on word W 12 gives -1, and "HFFFFFFFF" on D
    // 12 gives -1 as --expect; --wide sets dw512 before the operand or after the value.
    const struct {
        QStringList args;
        const char* operand;
        std::int64_t value;
        std::optional<std::int64_t> expect;
        bool dw512;
    } cases[] = {
        {{"write", "W", "12", "1234"}, "W 12", 1234, std::nullopt, false},
        {{"write", "W 12", "HFFFF", "--expect", "0x7FFF"}, "W 12", -1, 0x7FFF, false},
        {{"write", "D12", "-2", "--expect=HFFFFFFFF"}, "D 12", -2, -1, false},
        {{"write", "--wide", "ST", "4", "5"}, "ST 4", 5, std::nullopt, true},
        {{"write", "W 12.3", "1", "--wide"}, "W 12.3", 1, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const cli::CommandLine line = parse(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        // ASSERT, so the field checks below never run on a failed parse.
        ASSERT_EQ(line.action, cli::CommandLine::Action::Run)
            << what << ": " << line.error.toStdString();
        EXPECT_EQ(operandsOf(line), QStringList{QString::fromLatin1(c.operand)}) << what;
        EXPECT_EQ(line.invocation.operandValue, c.value) << what;
        EXPECT_EQ(line.invocation.expect, c.expect) << what;
        EXPECT_EQ(line.invocation.dw512, c.dw512) << what;
    }
}
