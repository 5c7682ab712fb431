#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace platform {

// A log appended line by line: the history, the trace. Each line goes to the
// end of the file (O_APPEND), so that lines of programs running at once never
// mix, and the log never keeps a part of a line: a write that fails half-way is
// cut back to where the line began.
class AppendLog {
  public:
    AppendLog() = default;
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;
    ~AppendLog() { close(); }

    // Opens the log, made when it isn't there yet, as checkTarget judges it. With
    // `streams` a terminal, a character device, a socket or a FIFO that something
    // reads is taken too; a FIFO or a socket then never holds a write up (a line
    // it can't take at once is a failed write). Empty on success, else why not.
    QString open(const QString& path, const QStringList& others, bool streams);
    void close();
    bool isOpen() const;
    // Whether the open log is the file at path, by whatever name.
    bool isFile(const QString& path) const;

    // The line whole, or none of it where it can be taken back (a regular file
    // nothing else wrote after it). Empty on success, else why not.
    QString append(const QByteArray& line);

  private:
#ifdef Q_OS_UNIX
    int fd = -1;
    bool regular = false;
#else
    QFile file;
#endif
};

} // namespace platform
