#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace platform {

// A record stream: a file a command writes from its start, such as a recording.
// Checked first (checkTarget, for a regular file written in place) and left as
// it is; created, or emptied when it is already there, only at the first write,
// so that a command that fails before it has anything to write destroys nothing.
// Never one of the command's inputs.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Empty when the file may be written, else why not. Changes nothing and never
    // waits: a FIFO is refused at once.
    QString prepare(const QString& path, const QStringList& inputs);
    // Each call's bytes are written whole or not at all: after a failed write the
    // file ends with the last whole write, and errorString() says why.
    bool write(const QByteArray& bytes);
    QString errorString() const { return why; }

  private:
    bool start();
    bool fail(int error);

    QString path;
    QStringList inputs;
    int fd = -1;          // held from prepare() when the file was there
    bool started = false; // created or emptied
    qint64 whole = 0;     // bytes of whole writes
    QString why;
#ifndef Q_OS_UNIX
    QFile file;
#endif
};

} // namespace platform
