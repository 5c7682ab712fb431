/*
 * Resolves program names to file paths and reads program images for the controller's memory areas.
 * Paths are built from the program folder or a folder the caller gives. readProgramFile reads with
 * a size cap and appends one zero byte. loadImageFile turns every failure into a sentence for the
 * operator and keeps the bytes only when the image fits its area. imageSpan gives how many area
 * positions an image occupies.
 */
#include "engine/ProgramFiles.h"

#include "platform/Files.h"
#include "platform/Places.h"

namespace engine {

QString programPath(const QString& name, const QString& extension) {
    // The parts are joined without adding a separator.
    return platform::programFolder() + name + extension;
}

QString namedFilePath(const QString& name, const QString& extension, const QString& folder) {
#ifdef Q_OS_WIN
    // On Windows both slashes separate; elsewhere a backslash is an ordinary name character.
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
    // An empty name has no files.
    if (name.isEmpty()) return {};
    // "demo.plx" names demo.stl and demo.lcd as well.
    QString base = name;
    // At most one known extension is cut: "demo.lcd.plx" becomes "demo.lcd", and its files are
    // then "demo.lcd.stl" and so on.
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
                           platform::FileProblem* failure) {
    platform::FileBytes file = files.readFile(path, largestImage);
    if (failure) *failure = file.problem;
    if (file.problem != platform::FileProblem::None) return {};
    // The length is set only on success, before the zero is appended, so it excludes that zero.
    programLength = static_cast<std::int32_t>(file.bytes.size());
    QByteArray image = std::move(file.bytes);
    image.append('\0');
    return image;
}

QString fileProblemText(platform::FileProblem problem) {
    switch (problem) {
    case platform::FileProblem::Missing:
        return QStringLiteral("does not exist");
    case platform::FileProblem::NotRegular:
        return QStringLiteral("is not a regular file");
    case platform::FileProblem::Unreadable:
        return QStringLiteral("could not be read");
    case platform::FileProblem::TooLarge:
        return QStringLiteral("is too large");
    // None breaks out to the empty string below.
    case platform::FileProblem::None:
        break;
    }
    return {};
}

std::int32_t imageSpan(const Image& image, const MemoryArea& area) {
    // With an area limit of 256, a 255-byte image spans 256 positions, its zero included; a
    // 256-byte image also spans 256, because its zero is dropped.
    return image.length < area.limit ? image.length + 1 : image.length;
}

Image loadImage(platform::Files& files, const QString& name, const MemoryArea& area) {
    const QString path = programPath(name, area.extension);
    // The path is built first, so the message can show where the file would have been.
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
    platform::FileProblem failure = platform::FileProblem::None;
    QByteArray bytes = readProgramFile(files, path, image.length, &failure);
    // The checks run in order: too large, other read problems, empty, then longer than the area.
    // bytes is filled only in the last branch, so ok() is false in every refused case. A read
    // failure leaves length at 0.
    if (failure == platform::FileProblem::TooLarge)
        image.problem = QStringLiteral("The program file %1 is longer than %2 bytes; the %3 at %4 "
                                       "holds at most %5 bytes.")
                            .arg(path, QString::number(largestImage), area.name,
                                 QStringLiteral("H") + QString::number(area.base, 16).toUpper(),
                                 QString::number(area.limit));
    else if (failure != platform::FileProblem::None)
        image.problem =
            QStringLiteral("The program file %1 %2.").arg(path, fileProblemText(failure));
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
    // lastIndexOf returns -1 when a separator is absent, so cut + 1 takes the whole path; either
    // slash counts on every platform.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString fileName = path.mid(cut + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "C:\progs\demo.stl" gives "demo", "a/b.tar.plx" gives "b.tar", and ".plx" gives an empty
    // name, not nullopt.
    if (dot < 0) return std::nullopt;
    return fileName.left(dot);
}

} // namespace engine
