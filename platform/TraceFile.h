#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Where the link's flight recorder writes: one line at a time.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void writeLine(const QString& line) = 0;
};

// A trace file, written through at every line so that it survives a crash or
// a kill. The one file the program writes, and only when asked to.
class TraceFile : public LineSink {
  public:
    // Empty on success, else why the file could not be opened for writing.
    QString open(const QString& path);
    void writeLine(const QString& line) override;

  private:
    QFile file;
};

} // namespace platform
