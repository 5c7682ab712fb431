#pragma once

#include "cli/Invocation.h"
#include "engine/Connection.h"
#include "engine/Steps.h"
#include "platform/AnyPort.h"
#include "platform/Sleeper.h"

#include <optional>

namespace cli {

// Tells the link's failures on standard error, a line where the window shows a
// message box.
class ErrorLineListener : public engine::LinkListener {
  public:
    void exchangeFailed(const engine::LinkFailure& failure) override;
    void portUnavailable(const platform::OpenResult& result) override;

    // Why the last exchange failed, in a word for scripts: "no reply", "wrong
    // reply", "port lost" or "no port"; empty while none has.
    QString lastProblem;
};

// The link on the port that the command line names, with its settings and trace,
// for one command.
class Session {
  public:
    explicit Session(const Invocation& invocation);
    ~Session();

    // Opens the trace file, then the port. nullopt when the command can go on;
    // else the exit code, the reason told. A trace that is one of the inputs (or
    // the port) is refused before anything is written or sent.
    std::optional<int> open(const QStringList& inputs = {});
    engine::Link& link() { return connection.link(); }
    // What ErrorLineListener::lastProblem holds; "no port" when the port
    // could not be opened.
    QString problem() const { return listener.lastProblem; }

    // Nothing to yield to between two steps; Ctrl-C stops there.
    static engine::Steps steps();
    static bool interrupted();
    // Says on standard error that count replies may have been another frame's;
    // true when there were any (the command then exits 2, whatever it printed).
    static bool toldDoubts(int count);
    // Closes the port, says how far the command got, and gives the exit code.
    int interruptedAfter(const QString& howFar);

  private:
    std::optional<int> startTrace(const QStringList& inputs);

    const Invocation& invocation;
    platform::AnyPort port;
    platform::ThreadSleeper sleeper;
    ErrorLineListener listener;
    engine::Connection connection;
};

} // namespace cli
