#include "platform/Files.h"

#include "platform/NewFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

class FileLineReader : public LineReader {
  public:
    explicit FileLineReader(std::unique_ptr<QFile> file) : file(std::move(file)) {}
    bool atEnd() override { return file->atEnd(); }
    QString readLine() override {
        QByteArray line = file->readLine(longestLine + 1); // + 1: room for the end mark
        if (line.endsWith('\n'))
            line.chop(1);
        else if (!file->atEnd())
            skipLine(); // the rest of an over-long line
        if (line.endsWith('\r')) line.chop(1);
        // Listings come from an ANSI editor; Latin-1 keeps every byte as one character.
        return QString::fromLatin1(line);
    }

    void skipLine() override {
        char chunk[4096];
        for (;;) {
            const qint64 n = file->readLine(chunk, sizeof chunk);
            if (n <= 0 || chunk[n - 1] == '\n') return;
        }
    }

  private:
    std::unique_ptr<QFile> file;
};

// Opens a regular file for reading without ever waiting in open(): a FIFO
// would block there until a writer comes, with Ctrl-C caught and resumed.
FileProblem openRegular(const QString& path, QFile& file) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable;
    // Not even opened: opening a serial device would raise its control lines.
    if (!S_ISREG(before.st_mode)) return FileProblem::NotRegular;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable;
    // What was opened is what counts: the name may have been swapped meanwhile.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return FileProblem::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileProblem::Unreadable;
    }
    return FileProblem::None;
#else
    const QFileInfo info(path);
    if (!info.exists()) return FileProblem::Missing;
    if (!info.isFile()) return FileProblem::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? FileProblem::None : FileProblem::Unreadable;
#endif
}

} // namespace

FileBytes DiskFiles::readFile(const QString& path, qint64 cap) {
    QFile file;
    FileBytes result;
    result.problem = openRegular(path, file);
    if (result.problem != FileProblem::None) return result;
    // One byte past the cap tells a file that is too long, whatever its size said.
    result.bytes = file.read(cap + 1);
    if (result.bytes.size() > cap) {
        result.problem = FileProblem::TooLarge;
        result.bytes.clear();
    } else if (file.error() != QFileDevice::NoError) {
        result.problem = FileProblem::Unreadable;
        result.bytes.clear();
    }
    return result;
}

TextFile DiskFiles::openText(const QString& path) {
    auto file = std::make_unique<QFile>();
    TextFile result;
    result.problem = openRegular(path, *file);
    if (result.problem == FileProblem::None)
        result.lines = std::make_unique<FileLineReader>(std::move(file));
    return result;
}

bool DiskFiles::writeFile(const QString& path, const QByteArray& bytes) {
    return writeNewFile(path, bytes, true, {}).isEmpty();
}

NewFileCheck DiskFiles::checkNew(const QString& path, const QStringList& others) {
    return checkNewFile(path, others);
}

QString DiskFiles::writeNew(const QString& path, const QByteArray& bytes, bool replace,
                            const QStringList& others) {
    return writeNewFile(path, bytes, replace, others);
}

} // namespace platform
