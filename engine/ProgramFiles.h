#pragma once

#include "engine/MemoryAreas.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace engine {

// Path of a program file: the fixed program folder, the name as given, the extension.
QString programPath(const QString& name, const QString& extension);

// Path of a program file named on the command line: a name that contains a path
// separator is a file path, used as given; any other is a base name in the folder
// (which ends in its separator), with the extension added unless it ends in it.
QString namedFilePath(const QString& name, const QString& extension, const QString& folder);
// Every file of a program so named: its listing, program and text files (.stl,
// .plx, .lcd), none of which a trace or a recording may ever be written into.
QStringList filesOfName(const QString& name, const QString& folder);

// Why a file could not be read, after its name: "does not exist", "is not a
// regular file", "could not be read"; a file too large is worded where its limit
// is known. Empty for None.
QString fileProblemText(platform::FileProblem problem);

// No memory area of the controller takes more than this; longer files are not loaded.
constexpr std::int32_t largestImage = 0x10000;

// The whole file followed by one 0 (L + 1 bytes), with programLength set to L.
// Empty when the file can't be read: programLength stays as it was. The file is
// read once, at most largestImage + 1 bytes of it.
QByteArray readProgramFile(platform::Files& files, const QString& path, std::int32_t& programLength,
                           platform::FileProblem* failure = nullptr);

// A program file as it goes to an area: the file and its trailing 0 (length + 1 bytes).
struct Image {
    QByteArray bytes;
    std::int32_t length = 0;
    QString problem; // why there is no image, for the operator
    bool ok() const { return !bytes.isEmpty(); }
};

// The positions of the area an image covers: the file and its closing 0 (length + 1),
// or the file alone when it fills the area, since the 0 would lie past its last byte.
// Upload writes them (and zeros to the end of its last block), verify compares them.
std::int32_t imageSpan(const Image& image, const MemoryArea& area);

// The image of the named program for the area, read with readProgramFile. Empty, with
// the reason in problem, when there is no name, no readable file, an empty file, or the
// image is longer than the area: upload and verify check this before anything is sent,
// because an empty image would send bytes that are in no file (an empty file, often a
// compiler's broken output, would zero the head of the area) and a long one would wrap
// the address.
Image loadImage(platform::Files& files, const QString& name, const MemoryArea& area);
// The same for a file given by its path.
Image loadImageFile(platform::Files& files, const QString& path, const MemoryArea& area);

enum class Tool { Editor, Compiler };

// The sibling tool's program file in the program folder.
QString toolPath(Tool tool);

// The program name in a chosen listing path: the last part of the path (after the
// last "/" or "\"), cut before its last "."; nullopt when that part has no ".".
std::optional<QString> programNameOfPath(const QString& path);

} // namespace engine
