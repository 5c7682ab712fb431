#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QEventLoop;
class QProcess;

namespace platform {

// How a child process ended, or that it has not yet.
struct ChildEnd {
    enum class Kind { Running, Exited, Crashed, NotStarted };
    Kind kind = Kind::Running;
    int exitCode = 0; // Exited: its exit code; Crashed: the signal, when known (else 0)
    QString why;      // NotStarted: the system's reason
};

// What each child may leave in memory: a flooding child is cut off, never
// allowed to fill the parent's.
struct ChildBounds {
    qsizetype outputBytes = 8 * 1024 * 1024; // standard output, kept whole up to here
    qsizetype lineBytes = 4096;              // a line of standard error, longer ones cut
    qsizetype pendingLines = 1024;           // lines of standard error not yet taken
};

// Programs run side by side as child processes. Each child's standard output is
// kept up to a bound; its standard error comes as whole lines, taken as they
// arrive. Standard input is empty. Children still running at destruction are
// killed; on Linux, a parent that dies outright has them asked to stop (SIGTERM).
class Children {
  public:
    explicit Children(ChildBounds bounds = {});
    ~Children();
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    // Starts one; its index counts from 0 in the order started. The environment
    // is this process's, without the variables `unset`, with `set` ("NAME=value").
    std::size_t start(const QString& program, const QStringList& args,
                      const QStringList& unset = {}, const QStringList& set = {});

    // Returns once any child has sent output or ended, or after ms at most.
    void wait(int ms);

    ChildEnd end(std::size_t child) const;
    bool anyRunning() const;
    // Lines of standard error since the last call, without their line ends.
    QStringList takeErrorLines(std::size_t child);
    const QByteArray& output(std::size_t child) const;
    // Whether some output or error was dropped at a bound.
    bool cut(std::size_t child) const;
    qint64 pid(std::size_t child) const;

    // Asks a running child to stop (SIGTERM: the program's own Ctrl-C).
    void interrupt(std::size_t child);
    // Ends it at once (SIGKILL), and waits until it has.
    void kill(std::size_t child);

  private:
    struct Child;
    void readOutput(Child& child);
    void readError(Child& child);
    void news();

    ChildBounds bounds;
    std::vector<std::unique_ptr<Child>> children;
    QEventLoop* waiting = nullptr;
};

} // namespace platform
