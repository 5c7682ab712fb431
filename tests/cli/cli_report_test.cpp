// How a run on several controllers words each controller's end, from its exit
// code and the object its own run printed.
#include "cli/ControllerReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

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
