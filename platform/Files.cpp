#include "platform/Files.h"

#include <QSaveFile>

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

class FileLineReader : public LineReader {
  public:
    explicit FileLineReader(const QString& path) : file(path) {}
    bool open() { return file.open(QIODevice::ReadOnly); }
    bool atEnd() override { return file.atEnd(); }
    QString readLine() override {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        // Listings come from an ANSI editor; Latin-1 keeps every byte as one character.
        return QString::fromLatin1(line);
    }

    void skipLine() override {
        char chunk[4096];
        for (;;) {
            const qint64 n = file.readLine(chunk, sizeof chunk);
            if (n <= 0 || chunk[n - 1] == '\n') return;
        }
    }

  private:
    QFile file;
};

} // namespace

std::optional<qint64> DiskFiles::fileLength(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

std::optional<QByteArray> DiskFiles::readBytes(const QString& path, qint64 count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(count);
}

std::unique_ptr<LineReader> DiskFiles::openText(const QString& path) {
    auto reader = std::make_unique<FileLineReader>(path);
    if (!reader->open()) return nullptr;
    return reader;
}

bool DiskFiles::writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

} // namespace platform
