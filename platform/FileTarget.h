#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The program writes files three ways: a whole file at once (NewFile.h), a log
// appended line by line (AppendLog.h), and a record stream written from its
// start (OutputFile.h). What each may write into is judged here, alike for all
// three, and a failed write is worded here once.

// Whether a file may be written at a path, looked at before the work that makes
// its bytes begins.
struct TargetCheck {
    enum class Verdict {
        Free,    // nothing there yet
        Exists,  // a file (or a link) is there: replaced only when asked
        Refused, // never written: why says so
    };
    Verdict verdict = Verdict::Free;
    QString why;    // Refused: in the operator's words
    QString sameAs; // Refused because it is this one of the others, links counted
};

struct TargetRules {
    // Besides a regular file, a stream: a terminal, a character device, a socket,
    // a FIFO that something reads. Only the trace takes them.
    bool streams = false;
    // A file there is replaced by a rename beside it: its folder must let this
    // user write too.
    bool renamed = false;
};

// Changes nothing, opens nothing and never waits. A path that is one of `others`
// (by device and inode, so that a link counts; by name when it is not there yet)
// is refused, as is a folder, anything else the rules don't take, and a folder
// this user can't write into. A link is judged by the file it leads to.
TargetCheck checkTarget(const QString& path, const QStringList& others, TargetRules rules);

// A target checked, then opened for writing without waiting (a FIFO that nothing
// reads is refused at once) and judged again by what was opened, should the name
// have changed meanwhile. Without `create`, a target not there yet gives no
// descriptor and no refusal.
struct OpenedTarget {
    int fd = -1;
    TargetCheck check;
};
enum class OpenMode { Existing, Create, CreateAppend };
OpenedTarget openTarget(const QString& path, const QStringList& others, TargetRules rules,
                        OpenMode mode);

// Whether the descriptor is the file at path (links count), by device and inode.
bool isSameFile(int fd, const QString& path);

// Writes bytes from `done` on, going on after a short write (which tells no
// reason) until all went or a write failed. 0, or the errno of the failure.
int writeRest(int fd, const QByteArray& bytes, qint64& done);

// Why a write failed, for an errno: "the disk is full", a size limit, a quota.
QString writeErrorText(int error);

// A path made absolute and clean: two names of files not there yet meet by it.
QString absoluteName(const QString& path);

} // namespace platform
