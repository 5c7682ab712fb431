#pragma once

#include "cli/Ending.h"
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
};

// The link on the port that the command line names, with its settings and trace,
// for one command.
class Session {
  public:
    explicit Session(const Invocation& invocation);
    ~Session();

    // Opens the trace file, then the port. nullopt when the command can go on;
    // else how it ends, the reason told. A trace that is one of the inputs (or
    // the port) is refused before anything is written or sent.
    std::optional<Ending> open(const QStringList& inputs = {});
    engine::Link& link() { return connection.link(); }

    // Nothing to yield to between two steps; Ctrl-C stops there.
    static engine::Steps steps();
    static bool interrupted();
    // Closes the port, says how far the command got, and gives the exit code.
    int interruptedAfter(const QString& howFar);

  private:
    std::optional<Ending> startTrace(const QStringList& inputs);

    const Invocation& invocation;
    platform::AnyPort port;
    platform::ThreadSleeper sleeper;
    ErrorLineListener listener;
    engine::Connection connection;
};

} // namespace cli
