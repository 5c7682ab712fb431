#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

// A text file read line by line; line ends (LF or CR LF) are not returned.
class LineReader {
  public:
    virtual ~LineReader() = default;
    virtual bool atEnd() = 0;
    virtual QString readLine() = 0;
    // Moves past the next line without building it, for readers that skip many.
    virtual void skipLine() { readLine(); }
};

// File access: the program reads its files, and writes only what the operator
// names (a trace, a saved trend).
class Files {
  public:
    virtual ~Files() = default;
    // Length of a named file; nullopt when there is no such file.
    virtual std::optional<qint64> fileLength(const QString& path) = 0;
    // Up to count bytes from the start of the file; nullopt when it can't be opened.
    virtual std::optional<QByteArray> readBytes(const QString& path, qint64 count) = 0;
    // nullptr when the file can't be opened for reading.
    virtual std::unique_ptr<LineReader> openText(const QString& path) = 0;
    // Replaces the file with `bytes` whole, or leaves it as it was; false when it can't.
    virtual bool writeFile(const QString& path, const QByteArray& bytes) = 0;
};

class DiskFiles : public Files {
  public:
    std::optional<qint64> fileLength(const QString& path) override;
    std::optional<QByteArray> readBytes(const QString& path, qint64 count) override;
    std::unique_ptr<LineReader> openText(const QString& path) override;
    bool writeFile(const QString& path, const QByteArray& bytes) override;
};

} // namespace platform
