/*
 * Runs programs as child processes through QProcess and keeps, per child, its process, its bounded
 * standard output and its standard error split into lines. Each process's signals call readOutput
 * or readError, which apply the ChildBounds, and then news, which ends a wait in progress early.
 * Callers start children, call wait again and again, and read end, takeErrorLines and output by
 * the index start returned. Children are held by unique_ptr, so a Child keeps its address as the
 * vector grows, which the lambdas capturing &child depend on.
 */
#include "platform/Children.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <algorithm>
#include <utility>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace platform {

// One started program; end stays Running until the process fails to start or finishes, and cut is
// shared by output and error.
struct Children::Child {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;
    QByteArray line;           // standard error after its last line end
    bool skippingLine = false; // the rest of a line too long to keep
    QStringList lines;
    bool cut = false;
    ChildEnd end;
};

Children::Children(ChildBounds bounds) : bounds(bounds) {}

Children::~Children() {
    for (std::size_t i = 0; i < children.size(); ++i)
        kill(i);
}

std::size_t Children::start(const QString& program, const QStringList& args,
                            const QStringList& unset, const QStringList& set) {
    // Pushed first, so the index returned below is size - 1 and matches this entry.
    children.push_back(std::make_unique<Child>());
    Child& child = *children.back();
    QProcess& process = *child.process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        environment.remove(name);
    for (const QString& variable : set)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(environment);
    // The child reads end of file at once from its standard input.
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef __linux__
    // A parent killed outright leaves no child holding its port: each is asked
    // to stop, as by Ctrl-C, at its next step.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Each connection has the process as its context, so it goes away with the process.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this, &child] {
        readOutput(child);
        news();
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this, &child] {
        readError(child);
        news();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &process,
                     [this, &child](QProcess::ProcessError error) {
                         // Only a failure to start is recorded here; any other end is taken from
                         // finished.
                         if (error != QProcess::FailedToStart) return;
                         child.end = {ChildEnd::Kind::NotStarted, 0, child.process->errorString()};
                         news();
                     });
    QObject::connect(&process, &QProcess::finished, &process,
                     [this, &child](int exitCode, QProcess::ExitStatus status) {
                         // Drained before the end is set, so nothing the child wrote last is lost;
                         // a last error line with no line end is then kept whole, even when
                         // pendingLines is already reached.
                         readOutput(child);
                         readError(child);
                         if (!child.line.isEmpty() && !child.skippingLine)
                             child.lines << QString::fromUtf8(child.line);
                         child.line.clear();
                         child.end.kind = status == QProcess::NormalExit ? ChildEnd::Kind::Exited
                                                                         : ChildEnd::Kind::Crashed;
                         child.end.exitCode = exitCode;
                         news();
                     });
    process.start(program, args);
    return children.size() - 1;
}

// Room never goes below zero while output stays within outputBytes; e.g. 10 bytes of room and 100
// arriving keeps 10 and sets cut.
void Children::readOutput(Child& child) {
    const QByteArray bytes = child.process->readAllStandardOutput();
    const qsizetype room = bounds.outputBytes - child.output.size();
    if (bytes.size() > room) child.cut = true;
    child.output += bytes.left(std::max<qsizetype>(room, 0));
}

// Bytes are scanned one by one; with lineBytes 4096, a 5000-byte line keeps its first 4096 bytes
// as a line, skips the rest up to its line end and sets cut.
void Children::readError(Child& child) {
    const QByteArray bytes = child.process->readAllStandardError();
    for (const char c : bytes) {
        if (c == '\n') {
            if (!child.skippingLine) {
                // With pendingLines lines untaken, the line is dropped; takeErrorLines makes room
                // again.
                if (child.lines.size() < bounds.pendingLines)
                    child.lines << QString::fromUtf8(child.line);
                else
                    child.cut = true;
            }
            child.line.clear();
            child.skippingLine = false;
        } else if (child.skippingLine) {
            continue;
        } else if (child.line.size() >= bounds.lineBytes) {
            // What fits is kept as the line; the rest of it goes.
            if (child.lines.size() < bounds.pendingLines)
                child.lines << QString::fromUtf8(child.line);
            child.line.clear();
            child.skippingLine = true;
            child.cut = true;
        } else {
            child.line += c;
        }
    }
}

// With no wait running this does nothing.
void Children::news() {
    if (waiting) waiting->quit();
}

// The handlers above only run inside an event loop such as this one, so output and ends are
// gathered while a wait runs.
void Children::wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Set before exec so news can quit this loop, and cleared after so a later news never reaches
    // a loop that is gone.
    waiting = &loop;
    loop.exec();
    waiting = nullptr;
}

ChildEnd Children::end(std::size_t child) const {
    return children.at(child)->end;
}

bool Children::anyRunning() const {
    for (const auto& child : children)
        if (child->end.kind == ChildEnd::Kind::Running) return true;
    return false;
}

// Leaves the list empty, which frees the room that readError counts against pendingLines.
QStringList Children::takeErrorLines(std::size_t child) {
    return std::exchange(children.at(child)->lines, {});
}

const QByteArray& Children::output(std::size_t child) const {
    return children.at(child)->output;
}

bool Children::cut(std::size_t child) const {
    return children.at(child)->cut;
}

qint64 Children::pid(std::size_t child) const {
    return children.at(child)->process->processId();
}

void Children::interrupt(std::size_t child) {
    Child& c = *children.at(child);
    // Only a child still marked Running is sent the request.
    if (c.end.kind == ChildEnd::Kind::Running) c.process->terminate();
}

void Children::kill(std::size_t child) {
    Child& c = *children.at(child);
    // Judged by the process state rather than end, so the destructor can call this for every
    // child, at most 5 seconds each.
    if (c.process->state() == QProcess::NotRunning) return;
    c.process->kill();
    c.process->waitForFinished(5000);
}

} // namespace platform
