#pragma once

#include "cli/ExitCode.h"
#include "cli/Job.h"
#include "cli/ProgressBar.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// Whether the job's command prints a JSON object with --json: then each
// controller's run is asked for it, and its end line is made from its fields.
bool printsJson(Job job);

// How one controller's run ended, as the parent saw it.
struct ControllerRun {
    QString name;    // the station, else the port as typed
    QString station; // empty for a bare --port
    QString port;    // as typed
    int exitCode = exitUnknown;
    // Why the exit code is unknown: "crashed (signal 9)"; empty when it is the run's own.
    QString problem;
    // The run's JSON object as it printed it, when the job prints one and it is
    // one whole object; empty otherwise.
    QString result;
    std::optional<ProgressRecord> progress; // the last one told
    double seconds = 0;
};

// Whether the job's command ends with that exit code: verify's 1 is differences,
// save's 1 and 4 its own; a code no run of the job gives is no end of ours.
bool jobGives(Job job, int exitCode);

// Checks a finished run's standard output (exitCode set first): the one object a
// JSON job prints, else nothing at all. Sets result; output cut, an exit code
// the job never gives, a result missing where the run claims its work, or an
// object whose "error" (a save's file, a verify's verdict) does not say what the
// exit code claims, makes the exit code unknown, with the problem.
void takeOutput(ControllerRun& run, Job job, const QByteArray& output, bool cut);

// Whether the run did the job's work: done, or a verdict of differences. A save
// that found nothing to save did none.
bool didItsWork(const ControllerRun& run, Job job);

// The exit code's word for the job, in the JSON object: save's 1 and 4 are
// "nothing to save" and "not written", not verify's and monitor's words.
QString exitWordFor(Job job, int exitCode);

// "press2: Program Verify, 1,204 bytes, 3.1 s". `detail` is the invocation's
// part of the words: the area for eeprom and save, "parameter 90 set to 12" for
// param set.
QString endLine(const ControllerRun& run, Job job, const QString& detail);

// The run's entry in the JSON object of a run on several controllers.
QString jsonEntry(const ControllerRun& run, Job job);

// 1204 as "1,204".
QString grouped(qint64 number);

} // namespace cli
