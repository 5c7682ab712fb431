#include "engine/ProgramFiles.h"

#include "platform/Files.h"
#include "platform/Places.h"

namespace engine {

QString programPath(const QString& name, const QString& extension) {
    return platform::programFolder() + name + extension;
}

QString namedFilePath(const QString& name, const QString& extension, const QString& folder) {
#ifdef Q_OS_WIN
    const bool isPath = name.contains(u'/') || name.contains(u'\\');
#else
    const bool isPath = name.contains(u'/');
#endif
    if (isPath) return name;
    // "demo.plx" for "demo" names the same file: the extension is not added twice.
    if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size())
        return folder + name;
    return folder + name + extension;
}

QStringList filesOfName(const QString& name, const QString& folder) {
    const QStringList extensions = {QStringLiteral(".stl"), QStringLiteral(".plx"),
                                    QStringLiteral(".lcd")};
    if (name.isEmpty()) return {};
    // "demo.plx" names demo.stl and demo.lcd as well.
    QString base = name;
    for (const QString& extension : extensions)
        if (base.endsWith(extension, Qt::CaseInsensitive) && base.size() > extension.size()) {
            base.chop(extension.size());
            break;
        }
    QStringList files;
    for (const QString& extension : extensions)
        files << namedFilePath(base + extension, extension, folder);
    return files;
}

QByteArray readProgramFile(platform::Files& files, const QString& path, std::int32_t& programLength,
                           ReadFailure* failure) {
    auto fail = [&](ReadFailure why) {
        if (failure) *failure = why;
        return QByteArray();
    };
    platform::FileBytes file = files.readFile(path, largestImage);
    switch (file.problem) {
    case platform::FileProblem::None:
        break;
    case platform::FileProblem::Missing:
        return fail(ReadFailure::Missing);
    case platform::FileProblem::NotRegular:
        return fail(ReadFailure::NotRegular);
    case platform::FileProblem::Unreadable:
        return fail(ReadFailure::Unreadable);
    case platform::FileProblem::TooLarge:
        return fail(ReadFailure::TooLarge);
    }
    programLength = static_cast<std::int32_t>(file.bytes.size());
    QByteArray image = std::move(file.bytes);
    image.append('\0');
    if (failure) *failure = ReadFailure::None;
    return image;
}

std::int32_t imageSpan(const Image& image, const MemoryArea& area) {
    return image.length < area.limit ? image.length + 1 : image.length;
}

Image loadImage(platform::Files& files, const QString& name, const MemoryArea& area) {
    const QString path = programPath(name, area.extension);
    if (name.isEmpty()) {
        Image image;
        image.problem =
            QStringLiteral("No program name was given (the file would be %1).").arg(path);
        return image;
    }
    return loadImageFile(files, path, area);
}

Image loadImageFile(platform::Files& files, const QString& path, const MemoryArea& area) {
    Image image;
    ReadFailure failure = ReadFailure::None;
    QByteArray bytes = readProgramFile(files, path, image.length, &failure);
    if (failure == ReadFailure::Missing)
        image.problem = QStringLiteral("The program file %1 does not exist.").arg(path);
    else if (failure == ReadFailure::NotRegular)
        image.problem = QStringLiteral("The program file %1 is not a regular file.").arg(path);
    else if (failure == ReadFailure::Unreadable)
        image.problem = QStringLiteral("The program file %1 could not be read.").arg(path);
    else if (failure == ReadFailure::TooLarge)
        image.problem = QStringLiteral("The program file %1 is longer than %2 bytes; the %3 at %4 "
                                       "holds at most %5 bytes.")
                            .arg(path, QString::number(largestImage), area.name,
                                 QStringLiteral("H") + QString::number(area.base, 16).toUpper(),
                                 QString::number(area.limit));
    else if (image.length == 0)
        image.problem = QStringLiteral("The program file %1 is empty.").arg(path);
    else if (image.length > area.limit)
        image.problem = QStringLiteral("The program file %1 is %2 bytes long; the %3 at %4 holds "
                                       "at most %5 bytes.")
                            .arg(path, QString::number(image.length), area.name,
                                 QStringLiteral("H") + QString::number(area.base, 16).toUpper(),
                                 QString::number(area.limit));
    else
        image.bytes = std::move(bytes);
    return image;
}

QString toolPath(Tool tool) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    const QString base =
        tool == Tool::Editor ? QStringLiteral("editor") : QStringLiteral("compiler");
    return platform::programFolder() + base + suffix;
}

std::optional<QString> programNameOfPath(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString fileName = path.mid(cut + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    return fileName.left(dot);
}

} // namespace engine
