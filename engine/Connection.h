#pragma once

#include "engine/Link.h"
#include "platform/PortAddress.h"
#include "platform/SerialPort.h"
#include "platform/TraceFile.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class Sleeper;
} // namespace platform

namespace engine {

// Why a trace was not started; the face words it.
struct TraceRefusal {
    enum class Why { None, CantWrite, IsInput };
    Why why = Why::None;
    QString detail; // CantWrite: the reason; IsInput: the input the trace would overwrite
    bool refused() const { return why != Why::None; }
};

// What heads a trace: the tool and its version, and whether the settings are
// known now (the command line) or may change later (the window).
struct TraceHeading {
    QString producer; // "tamsel-cli 1.4.0"
    bool withTiming = false;
};

// One face's connection to the controller: the link with its settings, the port
// it opens, the flight recorder and what an open had to say. The window and the
// command line both open through it; neither sees which kind of port it is.
class Connection {
  public:
    Connection(platform::SerialPort& port, platform::Sleeper& sleeper);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Link& link() { return link_; }
    const LinkSettings& settings() const { return link_.settings(); }
    void setSettings(const LinkSettings& settings) { link_.setSettings(settings); }

    // Starts the trace at path before the port opens: refused, with nothing
    // written, when it can't be written or is one of `inputs` or the port itself.
    // onLost hears once that a line could not be written.
    TraceRefusal startTrace(const QString& path, const QStringList& inputs,
                            const TraceHeading& heading,
                            std::function<void(const QString& why)> onLost);

    // The trace file's path as it was given; empty when there is no trace.
    QString tracePath() const { return trace.path(); }

    // Opens the port the settings name, closing first. A port lost later is
    // opened again by the next exchange, at the settings of the time.
    platform::OpenResult open();
    // The settings take the address and speed first, whether it opens or not.
    platform::OpenResult openOn(const platform::PortAddress& address, int baud);
    // What an open can do without, said once per port: empty when there is
    // nothing to say, or it has been said for this port.
    QString untoldNote(const platform::OpenResult& opened);
    // Closed by the owner: later exchanges send nothing until an open.
    void close() { link_.closePort(); }

  private:
    platform::TraceFile trace;
    QSet<QString> notesTold; // the ports whose open-time note was said
    Link link_;
};

} // namespace engine
