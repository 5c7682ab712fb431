#pragma once

#include "platform/AppendLog.h"

#include <QString>
#include <functional>

namespace platform {

// Where the link's flight recorder writes: one line at a time.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void writeLine(const QString& line) = 0;
};

// A trace file, a log written through at every line so that it survives a crash
// or a kill. Runs append to it, each after a header line of its own: a trace file
// named by mistake loses nothing it held. Besides a regular file it may be a
// stream: a terminal, a character device, a socket or a FIFO that is read.
class TraceFile : public LineSink {
  public:
    // Empty on success, else why the file could not be opened for writing. Never
    // waits in open(): a FIFO without a reader is refused at once.
    QString open(const QString& path);
    // Whether the open trace is the file at path, by whatever name (a link, a
    // second hard link): a trace must never be written into a command's input.
    bool isFile(const QString& path) const;
    // The path it was opened at; empty when none is open.
    QString path() const { return log.isOpen() ? openedAt : QString(); }
    // "# " and the text, not timed like the link's lines.
    void writeHeader(const QString& text);
    void writeLine(const QString& line) override;
    // Told once, with the reason, when a line can't be written; the rest is lost.
    void onLost(std::function<void(const QString& why)> tell) { lostTeller = std::move(tell); }

  private:
    void put(const QByteArray& bytes);

    AppendLog log;
    QString openedAt;
    bool lost = false;
    std::function<void(const QString&)> lostTeller;
};

} // namespace platform
