/*
 * Runs one command on several controllers at once, each as a child of this same program. runOnEach
 * first asks refusal whether the line may run so at all. It then starts one child per target with
 * childArguments. A polling loop sorts each child's standard error into progress records and kept
 * messages, prints an end line as each child ends, passes an interrupt on once and kills
 * stragglers after stopWaitMs, and redraws the live rows. When every child has ended it clears the
 * rows, folds the exit codes with worseExit and prints the summary.
 */
#include "cli/ParallelRun.h"

#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/ControllerReport.h"
#include "cli/Json.h"
#include "engine/MemoryAreas.h"
#include "engine/ProgramFiles.h"
#include "platform/Children.h"
#include "platform/Interrupt.h"
#include "platform/NewFile.h"
#include "platform/Places.h"
#include "platform/SharedPort.h"
#include "platform/Terminal.h"
#include "platform/Waiting.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>

namespace cli {

namespace {

// How long runs told to stop may take to reach their next step boundary before
// they are killed.
constexpr qint64 stopWaitMs = 5000;
// Each run's messages kept to tell when it fails; the rest are counted.
constexpr qsizetype keptMessages = 40;
// The live rows are redrawn at most this often; an ending run forces the next pass to redraw by
// invalidating sinceDrawn.
constexpr qint64 redrawEveryMs = 100;
// How long gateways' host names may take to be looked up before they are
// compared as typed.
constexpr int hostLookupMs = 3000;

// The row of the command's form says whether it runs on several controllers, and as what.
std::optional<Job> jobOf(const CommandLine& line) {
    // With no form, or a form without a several row, there is no job, and refusal answers that the
    // command runs on one controller at a time.
    if (!line.form || !line.form->several) return std::nullopt;
    return line.form->several->job(line.invocation);
}

// True only when the command's row says NAME must become each controller's own; both saveClash and
// the NAME rewrite in childArguments depend on it.
bool ownName(const CommandLine& line) {
    return line.form && line.form->several && line.form->several->ownName;
}

// The part of the end line only the command line knows.
QString detailOf(const Invocation& inv, Job job) {
    // Eeprom and Save name their memory area; ParamSet names its values file when one is given,
    // else the parameter (0 when none was given) and its value; every other job has no detail.
    if (job == Job::Eeprom || job == Job::Save) return engine::areaWord(inv.area);
    if (job == Job::ParamSet && !inv.paramFile.isEmpty())
        return QStringLiteral("values of %1 written").arg(inv.paramFile);
    if (job == Job::ParamSet)
        return QStringLiteral("parameter %1 set to %2")
            .arg(QString::number(inv.parameter.value_or(0)), QString::number(inv.value));
    return {};
}

// The station when one is given, else the port as typed; this one name labels the rows, end lines,
// messages and save names.
QString nameOf(const Target& target) {
    return target.station.isEmpty() ? target.link.port.typed() : target.station;
}

// Each controller's save goes to a file of its own: NAME-press1.plx, named by the
// station, else by the port with every character a file name can't hold as "_".
QString saveNameFor(const Invocation& inv, const QString& label) {
    // "/dev/ttyUSB0" becomes "_dev_ttyUSB0"; non-ASCII letters are replaced too, because unicode()
    // must be below 128.
    QString mark = label;
    for (QChar& c : mark)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    const QString extension = engine::uploadArea(inv.area, inv.dw512).extension;
    QString name = inv.name;
    // "press.plx" with extension ".plx" and label COM3 gives "press-COM3.plx"; a name that is only
    // ".plx" is not chopped, and "press" gives "press-COM3", leaving the extension to
    // namedFilePath.
    if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size()) {
        name.chop(extension.size());
        return name + u'-' + mark + extension;
    }
    return name + u'-' + mark;
}

// The file a target's save writes, as its own run will name it.
QString savePathFor(const Invocation& inv, const Target& target) {
    return engine::namedFilePath(saveNameFor(inv, nameOf(target)),
                                 engine::uploadArea(inv.area, inv.dw512).extension, inv.folder);
}

// Two names can give one file ("x" and "x.plx"), as can a link: the files are
// compared, so that no controller's save replaces another's.
QString saveClash(const Invocation& inv) {
    // paths[k] belongs to inv.targets[k], so the indices below name the right pair of targets.
    QStringList paths;
    for (const Target& target : inv.targets)
        paths << savePathFor(inv, target);
    // Each pair is tested once, and the first pair that checkNewFile reports as one file is the
    // answer.
    for (qsizetype i = 0; i < paths.size(); ++i)
        for (qsizetype j = i + 1; j < paths.size(); ++j)
            if (platform::checkNewFile(paths[i], {paths[j]}).sameAs == paths[j])
                return QStringLiteral("%1 and %2 would save into one file, %3: give each its "
                                      "own name")
                    .arg(nameOf(inv.targets[static_cast<std::size_t>(i)]),
                         nameOf(inv.targets[static_cast<std::size_t>(j)]), paths[i]);
    return {};
}

// Why the line can't run on several controllers; empty when it can.
QString refusal(const CommandLine& line) {
    // The checks run in order (no job, --trace, a shared port, a save clash), and the first reason
    // found is returned.
    const Invocation& inv = line.invocation;
    if (!jobOf(line))
        return QStringLiteral("%1 runs on one controller at a time; give one port or station")
            .arg(QLatin1String(line.command->word));
    if (!inv.tracePath.isEmpty())
        return QStringLiteral("--trace follows one link; leave it out of a run on several "
                              "controllers");
    std::vector<platform::PortAddress> ports;
    for (const Target& target : inv.targets)
        ports.push_back(target.link.port);
    // The indices it returns point into ports, which follows inv.targets; host names of gateways
    // get hostLookupMs to resolve.
    if (const auto shared = platform::firstSharedPort(ports, hostLookupMs))
        return QStringLiteral("%1 and %2 are the same port: each controller needs its own")
            .arg(nameOf(inv.targets[shared->first]), nameOf(inv.targets[shared->second]));
    // Only commands that name a file per controller can clash on files, so only they are checked.
    if (ownName(line)) return saveClash(inv);
    return {};
}

// One per target, at the same index as inv.targets and as the child in Children; ended is set
// once, so each child's end is handled exactly once.
struct Running {
    ControllerRun run;
    QElapsedTimer clock;
    QElapsedTimer stageClock; // since its progress took its label
    QStringList messages;
    qsizetype messagesLeftOut = 0;
    bool ended = false;
};

// The runs still going, a row each, every row within the terminal's width, and
// no more rows than the terminal has lines: rows scrolled off could not be
// found again to redraw.
QStringList rows(const std::vector<Running>& runs, int columns, int lines) {
    QStringList shown;
    const int width = columns > 0 ? columns : 80;
    // One terminal line is left free, 24 rows are assumed when the size is unknown, and at least 2
    // rows are kept. With 30 runs going and 11 lines: room 10, more = 21, and 9 rows plus "(21
    // more at work)" are shown.
    const qsizetype room = std::max(lines > 0 ? lines - 1 : 24, 2);
    for (const Running& each : runs) {
        if (each.ended) continue;
        const QString label = each.run.name + u':';
        // progressLine fits the row to width itself; a run without progress yet is cut to width -
        // 1, which keeps the last column free.
        if (each.run.progress)
            shown << progressLine(each.run.progress->done, each.run.progress->total,
                                  each.stageClock.elapsed(), width,
                                  label + u' ' + each.run.progress->label);
        else
            shown << (label + QStringLiteral(" running")).left(width - 1);
    }
    if (shown.size() > room) {
        const qsizetype more = shown.size() - room + 1;
        shown.resize(room - 1);
        shown << QStringLiteral("(%1 more at work)").arg(more).left(width - 1);
    }
    return shown;
}

// A progress record replaces the run's progress, and a new label (or the first record) restarts
// stageClock so rate and time left are per stage. Other lines are kept up to keptMessages and
// counted after that.
void take(Running& each, const QStringList& lines) {
    for (const QString& line : lines) {
        if (const auto record = readProgressRecord(line)) {
            if (!each.run.progress || each.run.progress->label != record->label)
                each.stageClock.start();
            each.run.progress = record;
        } else if (each.messages.size() < keptMessages) {
            each.messages << line;
        } else {
            ++each.messagesLeftOut;
        }
    }
}

// Sets run.exitCode and returns the problem text, which is empty for a normal exit; a positive
// code of a crash is shown as its signal. Running is never passed in, because the caller skips
// running children.
QString endOf(const platform::ChildEnd& end, ControllerRun& run) {
    switch (end.kind) {
    case platform::ChildEnd::Kind::Exited:
        run.exitCode = end.exitCode;
        return {};
    case platform::ChildEnd::Kind::Crashed:
        run.exitCode = exitUnknown;
        return end.exitCode > 0 ? QStringLiteral("crashed (signal %1)").arg(end.exitCode)
                                : QStringLiteral("crashed");
    case platform::ChildEnd::Kind::NotStarted:
        run.exitCode = exitUnknown;
        return QStringLiteral("not started: %1").arg(end.why);
    case platform::ChildEnd::Kind::Running:
        break;
    }
    return {};
}

} // namespace

// The link is given first, then the typed words. wordsAt.front() indexes the NAME word within
// ownArgs. --json goes right after the command word, at commandAt + 1, so the output that
// takeOutput reads is in JSON.
QStringList childArguments(const CommandLine& line, const Target& target) {
    const engine::LinkSettings& link = target.link;
    QStringList args = {QStringLiteral("--port"),   link.port.typed(),
                        QStringLiteral("--baud"),   QString::number(link.baud),
                        QStringLiteral("--delay"),  QString::number(link.replyDelayMs),
                        QStringLiteral("--folder"), line.invocation.folder};
    if (link.replyMode == engine::ReplyMode::Fast) args << QStringLiteral("--fast");
    if (!target.station.isEmpty()) args << QStringLiteral("--as-station") << target.station;
    QStringList own = line.ownArgs;
    if (ownName(line) && !line.wordsAt.empty())
        own[line.wordsAt.front()] = saveNameFor(line.invocation, nameOf(target));
    if (const auto job = jobOf(line); job && printsJson(*job))
        own.insert(line.commandAt + 1, QStringLiteral("--json"));
    return args + own;
}

int runOnEach(const CommandLine& line) {
    const Invocation& inv = line.invocation;
    // A refused line starts no child and ends with exitBadInput.
    if (const QString why = refusal(line); !why.isEmpty()) {
        printErrorLine(QStringLiteral("tamsel-cli: %1").arg(why));
        return exitBadInput;
    }
    // The value is present here, because refusal has already rejected a line without a job.
    const Job job = *jobOf(line);
    const QString detail = detailOf(inv, job);
    // Live rows are drawn only on a terminal, and its size is read once for the whole run.
    const bool drawing = platform::stderrIsTerminal();
    const int columns = drawing ? platform::stderrColumns() : 0;
    const int lines = drawing ? platform::stderrLines() : 0;

    platform::Children children;
    std::vector<Running> runs(inv.targets.size());
    // The link variables are removed from each child's environment so its arguments alone set the
    // link. The records variable makes each child's ProgressBar write records instead of a bar.
    const QStringList unset = {QStringLiteral("TAMSEL_PORT"), QStringLiteral("TAMSEL_BAUD"),
                               QStringLiteral("TAMSEL_DELAY"), QStringLiteral("TAMSEL_FAST")};
    const QStringList set = {QString::fromLatin1(platform::progressRecordsVariable) +
                             QStringLiteral("=1")};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Target& target = inv.targets[i];
        ControllerRun& run = runs[i].run;
        run.name = nameOf(target);
        run.station = target.station;
        run.port = target.link.port.typed();
        // The clock starts before the child does, so a run's seconds include its start-up.
        runs[i].clock.start();
        children.start(platform::runningProgram(), childArguments(line, target), unset, set);
    }

    bool interrupted = false;
    bool killed = false;
    QElapsedTimer sinceInterrupt;
    QElapsedTimer sinceDrawn;
    std::size_t ended = 0;
    // Each pass drains every child, handles an interrupt, redraws if due, then waits up to
    // waitSliceMs for children to change.
    while (true) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Running& each = runs[i];
            if (each.ended) continue;
            // Error lines are taken before the end is checked, so a finished child's last messages
            // are kept before they are printed.
            take(each, children.takeErrorLines(i));
            const platform::ChildEnd end = children.end(i);
            if (end.kind == platform::ChildEnd::Kind::Running) continue;
            each.ended = true;
            ++ended;
            ControllerRun& run = each.run;
            run.seconds = static_cast<double>(each.clock.elapsed()) / 1000.0;
            run.problem = endOf(end, run);
            // Output is read only after a normal exit; a crashed or unstarted run keeps only its
            // problem.
            if (run.problem.isEmpty()) takeOutput(run, job, children.output(i), children.cut(i));
            const QString endText = endLine(run, job, detail);
            // With --json, standard output holds only the final object, so the end lines go to
            // standard error.
            if (inv.json)
                printErrorLine(endText);
            else
                printLine(endText);
            // A run that did not do its work says why in its own words.
            if (run.exitCode != exitDone && run.exitCode != exitDiffers &&
                run.exitCode != exitInterrupted) {
                for (const QString& message : each.messages)
                    printErrorLine(QStringLiteral("%1: %2").arg(run.name, message));
                if (each.messagesLeftOut > 0)
                    printErrorLine(QStringLiteral("%1: (%2 more lines not shown)")
                                       .arg(run.name, QString::number(each.messagesLeftOut)));
            }
            // The ended run's row must disappear at once, so the next pass redraws without
            // waiting.
            sinceDrawn.invalidate();
        }
        // The loop ends only when every run has ended, killed ones included.
        if (ended == runs.size()) break;
        // The interrupt is passed on only once, to every child index, and it starts the stop
        // timer.
        if (!interrupted && platform::interruptRequested()) {
            interrupted = true;
            sinceInterrupt.start();
            for (std::size_t i = 0; i < runs.size(); ++i)
                children.interrupt(i);
        }
        // After stopWaitMs the runs not yet ended are killed, and only once; ended runs are left
        // alone.
        if (interrupted && !killed && sinceInterrupt.elapsed() > stopWaitMs) {
            killed = true;
            for (std::size_t i = 0; i < runs.size(); ++i)
                if (!runs[i].ended) {
                    printErrorLine(QStringLiteral("%1: did not stop within %2 s; killed")
                                       .arg(runs[i].run.name, QString::number(stopWaitMs / 1000)));
                    children.kill(i);
                }
        }
        if (drawing && (!sinceDrawn.isValid() || sinceDrawn.elapsed() >= redrawEveryMs)) {
            writeLiveRows(rows(runs, columns, lines));
            sinceDrawn.start();
        }
        children.wait(platform::waitSliceMs);
    }
    // Drawing an empty list clears the live rows before the summary.
    if (drawing) writeLiveRows({});

    // worseExit folds the codes, starting from exitDone; an interrupt then overrides whatever the
    // runs gave.
    int exitCode = exitDone;
    QStringList entries;
    std::size_t done = 0;
    for (const Running& each : runs) {
        exitCode = worseExit(exitCode, each.run.exitCode);
        entries << jsonEntry(each.run, job);
        // done counts only the runs that did their work, for the interrupt message.
        if (didItsWork(each.run, job)) ++done;
    }
    if (interrupted) exitCode = exitInterrupted;
    // The controllers array follows the order of the targets.
    if (inv.json)
        printLine(JsonObject()
                      .add("exit", exitWordFor(job, exitCode))
                      .add("exitCode", exitCode)
                      .addRaw("controllers", jsonArray(entries))
                      .text());
    if (interrupted)
        printErrorLine(QStringLiteral("Interrupted: %1 of %2 controllers had done their work.")
                           .arg(done)
                           .arg(runs.size()));
    return exitCode;
}

} // namespace cli
