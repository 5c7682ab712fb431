#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace platform {

// A file a command writes from its start, such as a recording: created, or
// emptied when it is already there. Only a regular file is taken, and never one
// of the command's inputs: those are refused before anything is emptied.
class OutputFile {
  public:
    // Empty on success, else why the file was refused. Never waits: a FIFO is
    // refused at once.
    QString open(const QString& path, const QStringList& inputs);
    // All of bytes in one write, or false (why in errorString()).
    bool write(const QByteArray& bytes);
    QString errorString() const { return file.errorString(); }

  private:
    QFile file;
};

} // namespace platform
