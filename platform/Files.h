#pragma once

#include "platform/NewFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

// Why a file gave nothing. A FIFO, a folder or a device is NotRegular: opening
// one to read could wait forever for a writer, or stir a serial line.
enum class FileProblem { None, Missing, NotRegular, Unreadable, TooLarge };

// Longest listing line kept; the rest of such a line is skipped, so a file
// without line ends is never read whole into memory.
constexpr qint64 longestLine = 64 * 1024;

// A text file read line by line; line ends (LF or CR LF) are not returned.
class LineReader {
  public:
    virtual ~LineReader() = default;
    virtual bool atEnd() = 0;
    virtual QString readLine() = 0;
    // Moves past the next line without building it, for readers that skip many.
    virtual void skipLine() { readLine(); }
};

struct FileBytes {
    FileProblem problem = FileProblem::None;
    QByteArray bytes;
};

struct TextFile {
    FileProblem problem = FileProblem::None;
    std::unique_ptr<LineReader> lines; // set when problem is None
};

// Access to regular files: the program writes no file but the trace it is asked
// for, the settings of its windows, a trend the operator saves, and a copy of a
// controller's area.
class Files {
  public:
    virtual ~Files() = default;
    // The whole file, read through one descriptor so that a file that changes
    // meanwhile can't pass as whole; TooLarge when it holds more than cap bytes.
    virtual FileBytes readFile(const QString& path, qint64 cap) = 0;
    virtual TextFile openText(const QString& path) = 0;
    // Replaces the file with `bytes` whole, or leaves it as it was, as writeNewFile
    // does with `replace`; false when it can't.
    virtual bool writeFile(const QString& path, const QByteArray& bytes) = 0;
    // A file saved from the controller, as checkNewFile and writeNewFile do it.
    virtual NewFileCheck checkNew(const QString& path, const QStringList& others) = 0;
    virtual QString writeNew(const QString& path, const QByteArray& bytes, bool replace,
                             const QStringList& others) = 0;
};

class DiskFiles : public Files {
  public:
    FileBytes readFile(const QString& path, qint64 cap) override;
    TextFile openText(const QString& path) override;
    bool writeFile(const QString& path, const QByteArray& bytes) override;
    NewFileCheck checkNew(const QString& path, const QStringList& others) override;
    QString writeNew(const QString& path, const QByteArray& bytes, bool replace,
                     const QStringList& others) override;
};

} // namespace platform
