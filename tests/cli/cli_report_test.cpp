// How a run on several controllers words each controller's end, from its exit
// code and the object its own run printed.
#include "cli/Arguments.h"
#include "cli/ControllerReport.h"
#include "cli/ParallelRun.h"
#include "engine/Stations.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace cli;

struct Ended {
    Job job;
    int exitCode;
    QByteArray output;
};

ControllerRun ended(const Ended& e) {
    ControllerRun run;
    run.name = QStringLiteral("p%1");
    run.port = QStringLiteral("/dev/p%1");
    run.exitCode = e.exitCode;
    run.seconds = 0.5;
    takeOutput(run, e.job, e.output, false);
    return run;
}

QString exitOf(const ControllerRun& run, Job job) {
    return QJsonDocument::fromJson(jsonEntry(run, job).toUtf8()).object().value("exit").toString();
}

} // namespace

// Each outcome has its own words in the line and in the object, and only real
// work counts as done: a save of an area of zeros is not verify's differences.
TEST(ControllerReport, EachOutcomeHasItsOwnWordsAndOnlyRealWorkCounts) {
    struct Case {
        Ended end;
        QString line;
        QString exit;
        bool worked;
    };
    const Case cases[] = {
        {{Job::Save, 0,
          R"({"bytes": 1204, "path": "/f/run%1-p.plx", "sha256": "ab", "doubtful": 0, )"
          R"("error": null})"},
         "p%1: saved 1,204 bytes to /f/run%1-p.plx, 0.5 s",
         "done",
         true},
        {{Job::Save, 1,
          R"({"bytes": null, "path": "/f/x.plx", "sha256": null, "doubtful": 0, )"
          R"("error": "nothing to save"})"},
         "p%1: nothing to save, the program area holds only zeros; no file written, 0.5 s",
         "nothing to save",
         false},
        {{Job::Save, 4,
          R"({"bytes": null, "path": "/f/x.plx", "sha256": null, "doubtful": 0, )"
          R"("error": "not written"})"},
         "p%1: not written, 0.5 s",
         "not written",
         false},
        // An object that tells another story than its exit code is no answer.
        {{Job::Save, 0,
          R"({"bytes": null, "path": "/f/x.plx", "sha256": null, "doubtful": 0, )"
          R"("error": "nothing to save"})"},
         "p%1: its result does not say what its exit code claims, 0.5 s",
         "unknown",
         false},
        {{Job::Save, 1,
          R"({"bytes": 12, "path": "/f/x.plx", "sha256": "ab", "doubtful": 0, "error": null})"},
         "p%1: its result does not say what its exit code claims, 0.5 s",
         "unknown",
         false},
        {{Job::Verify, 1,
          R"({"compared": 13, "complete": true, "differences": [{"address": 4, "computer": 5, )"
          R"("plc": 99}], "doubtful": 0, "error": null, "length": 12, "verified": false})"},
         "p%1: Program Dont Verify, 1 difference, 12 bytes, 0.5 s",
         "differs",
         true},
    };
    for (const Case& c : cases) {
        const ControllerRun run = ended(c.end);
        const std::string what = c.end.output.toStdString();
        EXPECT_EQ(endLine(run, c.end.job, QStringLiteral("program")).toStdString(),
                  c.line.toStdString())
            << what;
        EXPECT_EQ(exitOf(run, c.end.job).toStdString(), c.exit.toStdString()) << what;
        EXPECT_EQ(didItsWork(run, c.end.job), c.worked) << what;
    }
    // The run's own word for the worst of them.
    EXPECT_EQ(exitWordFor(Job::Save, 1), QStringLiteral("nothing to save"));
    EXPECT_EQ(exitWordFor(Job::Verify, 1), QStringLiteral("differs"));
    EXPECT_EQ(exitWordFor(Job::Save, 4), QStringLiteral("not written"));
}

namespace {

// An object as the job's own run prints it for that exit code.
QByteArray objectFor(Job job, int exitCode) {
    const bool clean = exitCode == exitDone || exitCode == exitDiffers;
    const QByteArray error = exitCode == exitDone || (exitCode == exitDiffers && job != Job::Save)
                                 ? QByteArray("null")
                                 : '"' + QByteArray(exitWordFor(job, exitCode).toLatin1()) + '"';
    switch (job) {
    case Job::Save:
        return exitCode == exitDone
                   ? R"({"bytes": 2, "path": "/f/c.plx", "sha256": "ab", "doubtful": 0, "error": null})"
                   : R"({"bytes": null, "path": "/f/c.plx", "sha256": null, "doubtful": 0, "error": )" +
                         error + '}';
    case Job::Verify:
    case Job::UploadVerify:
        return R"({"verified": )" + QByteArray(exitCode == exitDone ? "true" : "false") +
               R"(, "complete": )" + (clean ? "true" : "false") +
               R"(, "length": 12, "compared": 13, "differences": [)" +
               (exitCode == exitDiffers ? R"({"address": 4, "computer": 5, "plc": 9})" : "") +
               R"(], "doubtful": 0, "error": )" + error + '}';
    case Job::Status:
        return R"({"status": 0, "errors": [], "doubtful": 0, "error": )" + error + '}';
    case Job::ParamGet:
        return R"({"parameters": [{"number": 90, "value": 1}], "complete": true, "doubtful": 0, )"
               R"("error": )" +
               error + '}';
    default:
        return {};
    }
}

} // namespace

// Every job against every exit code its run may end with: the word the object
// gives it, and whether it counts as done. A code the job's command never gives
// (start's 1, verify's 4) is no end of ours: unknown, never success.
TEST(ControllerReport, EachJobsExitCodesHaveTheirWordsAndNoOtherCodeIsTrusted) {
    const int codes[] = {0, 1, 2, 3, 4, 130};
    using Row = std::array<const char*, 6>;
    const Row plain = {"done",      "unknown", "no communication",
                       "bad input", "unknown", "interrupted"};
    const Row compares = {"done",      "differs", "no communication",
                          "bad input", "unknown", "interrupted"};
    const Row saves = {"done",      "nothing to save", "no communication",
                       "bad input", "not written",     "interrupted"};
    const std::map<Job, Row> table = {
        {Job::Upload, plain},      {Job::UploadVerify, compares}, {Job::Verify, compares},
        {Job::Save, saves},        {Job::Start, plain},           {Job::Stop, plain},
        {Job::Eeprom, plain},      {Job::Status, plain},          {Job::ParamGet, plain},
        {Job::ParamSet, compares},
    };
    for (const auto& [job, words] : table)
        for (std::size_t i = 0; i < std::size(codes); ++i) {
            const ControllerRun run = ended({job, codes[i], objectFor(job, codes[i])});
            const std::string what = QStringLiteral("job %1, exit %2")
                                         .arg(static_cast<int>(job))
                                         .arg(codes[i])
                                         .toStdString();
            EXPECT_EQ(exitOf(run, job).toStdString(), words[i]) << what;
            const bool unknown = QLatin1String(words[i]) == QLatin1String("unknown");
            EXPECT_EQ(run.exitCode, unknown ? exitUnknown : codes[i]) << what;
            EXPECT_EQ(didItsWork(run, job), codes[i] == 0 || (codes[i] == 1 && words == compares))
                << what;
            if (unknown) {
                EXPECT_EQ(endLine(run, job, {}).toStdString(),
                          QStringLiteral("p%1: it ended with exit code %2, which its command "
                                         "never gives, 0.5 s")
                              .arg(QStringLiteral("%1"), QString::number(codes[i]))
                              .toStdString());
            }
        }
}

// The object's "error" and verdict must say what the exit code claims; one that
// tells another story is no answer.
TEST(ControllerReport, AResultThatBeliesItsExitCodeIsUnknown) {
    const Ended cases[] = {
        {Job::Verify, 0,
         R"({"verified": false, "complete": true, "length": 12, "compared": 13, )"
         R"("differences": [], "doubtful": 0, "error": null})"},
        {Job::UploadVerify, 1,
         R"({"verified": true, "complete": true, "length": 12, "compared": 13, )"
         R"("differences": [], "doubtful": 0, "error": null})"},
        {Job::Status, 0, R"({"status": 4, "errors": [], "doubtful": 0, "error": "no reply"})"},
        {Job::Status, 2, R"({"status": 0, "errors": [], "doubtful": 0, "error": null})"},
        {Job::ParamGet, 0, R"({"parameters": [], "complete": true, "doubtful": 0, "error": 7})"},
        {Job::Save, 4, R"({"bytes": null, "path": "/f/x.plx", "sha256": null, "error": null})"},
    };
    for (const Ended& c : cases) {
        const ControllerRun run = ended(c);
        EXPECT_EQ(run.exitCode, exitUnknown) << c.output.toStdString();
        EXPECT_EQ(run.problem, QStringLiteral("its result does not say what its exit code claims"))
            << c.output.toStdString();
        EXPECT_FALSE(didItsWork(run, c.job));
    }
}

namespace {

cli::CommandLine typed(const QStringList& args) {
    static const engine::StationBook book = engine::readStationBook(
        {QStringLiteral("/etc/stations.ini"),
         true,
         {},
         "[press1]\nport = socket://gw1:4001\nfast = 1\n"
         "[press2]\nport = rfc2217://gw2:4001\nbaud = 115200\ndelay = 45\n"});
    return cli::parseCommandLine(args, {}, QStringLiteral("/p/"), [] { return book; });
}

} // namespace

// Each controller's run is the line as typed, in its order: only what names
// the targets and the parent's --json are left out, the link comes first in
// full, and a save's NAME is made the controller's own.
TEST(ParallelRunArguments, EachRunGetsTheLineAsTypedWithItsOwnLinkAndName) {
    struct Case {
        QStringList args;
        QStringList first;  // the first target's run
        QStringList second; // the second's
    };
    const QStringList link1 = {"--port",  "/dev/a", "--baud",   "115200",
                               "--delay", "30",     "--folder", "/p/"};
    const QStringList link2 = {"--port",  "/dev/b", "--baud",   "115200",
                               "--delay", "30",     "--folder", "/p/"};
    const Case cases[] = {
        {{"-p", "/dev/a", "--port=/dev/b", "--baud", "115200", "save", "copy", "--length", "2",
          "--area", "pmetre", "--force", "--json"},
         link1 + QStringList{"--baud", "115200", "save", "--json", "copy-_dev_a", "--length", "2",
                             "--area", "pmetre", "--force"},
         link2 + QStringList{"--baud", "115200", "save", "--json", "copy-_dev_b", "--length", "2",
                             "--area", "pmetre", "--force"}},
        // A name given with its extension keeps it last; one after "--" stays a name.
        {{"--baud=115200", "--port", "/dev/a", "-p", "/dev/b", "save", "--wide", "--", "-x.plx"},
         link1 + QStringList{"--baud=115200", "save", "--json", "--wide", "--", "-x-_dev_a.plx"},
         link2 + QStringList{"--baud=115200", "save", "--json", "--wide", "--", "-x-_dev_b.plx"}},
        // A "--" before the command stands after it, where --json can go before it.
        {{"--port", "/dev/a", "--port", "/dev/b", "--baud", "115200", "--", "status"},
         link1 + QStringList{"--baud", "115200", "status", "--json", "--"},
         link2 + QStringList{"--baud", "115200", "status", "--json", "--"}},
        // A command that prints no JSON gets none, even when the parent was asked for it.
        {{"--port", "/dev/a", "param", "--json", "set", "96", "3", "--port", "/dev/b", "--baud",
          "115200"},
         link1 + QStringList{"param", "set", "96", "3", "--baud", "115200"},
         link2 + QStringList{"param", "set", "96", "3", "--baud", "115200"}},
        {{"--port", "/dev/a", "--port", "/dev/b", "--baud", "115200", "upload", "demo", "--verify",
          "--json", "--wide"},
         link1 + QStringList{"--baud", "115200", "upload", "--json", "demo", "--verify", "--wide"},
         link2 + QStringList{"--baud", "115200", "upload", "--json", "demo", "--verify", "--wide"}},
        // Stations: each its own link and name, the options beside them as typed.
        {{"--station", "press2,press1", "--delay", "60", "eeprom", "opanel"},
         {"--port", "rfc2217://gw2:4001", "--baud", "115200", "--delay", "60", "--folder", "/p/",
          "--as-station", "press2", "--delay", "60", "eeprom", "opanel"},
         {"--port", "socket://gw1:4001", "--baud", "9600", "--delay", "60", "--folder", "/p/",
          "--fast", "--as-station", "press1", "--delay", "60", "eeprom", "opanel"}},
    };
    for (const Case& c : cases) {
        const cli::CommandLine line = typed(c.args);
        ASSERT_EQ(line.action, cli::CommandLine::Action::Run)
            << c.args.join(u' ').toStdString() << ": " << line.error.toStdString();
        ASSERT_EQ(line.invocation.targets.size(), 2u);
        EXPECT_EQ(cli::childArguments(line, line.invocation.targets[0]).join(u' ').toStdString(),
                  c.first.join(u' ').toStdString());
        EXPECT_EQ(cli::childArguments(line, line.invocation.targets[1]).join(u' ').toStdString(),
                  c.second.join(u' ').toStdString());
        // Each run reads them back as the link, station and command meant for it.
        for (const cli::Target& target : line.invocation.targets) {
            const cli::CommandLine child = typed(cli::childArguments(line, target));
            ASSERT_EQ(child.action, cli::CommandLine::Action::Run) << child.error.toStdString();
            EXPECT_EQ(child.command, line.command);
            EXPECT_EQ(child.form, line.form);
            EXPECT_TRUE(child.invocation.targets.empty());
            const auto linkText = [](const engine::LinkSettings& link) {
                return QStringLiteral("%1|%2|%3|%4")
                    .arg(link.port.typed())
                    .arg(link.baud)
                    .arg(link.replyDelayMs)
                    .arg(link.replyMode == engine::ReplyMode::Fast)
                    .toStdString();
            };
            EXPECT_EQ(linkText(child.invocation.link), linkText(target.link));
            EXPECT_EQ(child.invocation.station, target.station);
            EXPECT_EQ(child.invocation.area, line.invocation.area);
            EXPECT_EQ(child.invocation.length, line.invocation.length);
        }
    }
}
