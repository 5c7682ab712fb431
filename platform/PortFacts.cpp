/*
 * Reads facts about a serial device from the kernel's file trees: its resolved tty name, a USB
 * adapter's latency timer under sysfs, the processes that hold it through a lock file or an open
 * descriptor, and whether the braille service is installed. Every reader takes its root folder as
 * a parameter, and an unreadable file gives an absent or empty answer rather than an error.
 * portHolders merges lock-file owners and descriptor scans into one list without repeats.
 */
#include "platform/PortFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Kernel files report a page as their size whatever they hold: read a bounded piece.
std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // 256 bytes is ample for a pid, a number or a process name; a read error gives an empty array,
    // not nullopt.
    return file.read(256);
}

QString resolvedDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath is empty when the path does not exist or is no file path (COM3, say), so
    // the name is kept as given.
    return canonical.isEmpty() ? device : canonical;
}

#ifdef Q_OS_UNIX
bool allDigits(const char* name) {
    // An empty name is not a pid.
    if (*name == '\0') return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// True when one of the descriptor links in the folder points at target.
bool folderHasLinkTo(const QByteArray& folder, const QByteArray& target) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    char link[4096];
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        // readlinkat does not terminate the buffer, so the length check is what makes memcmp
        // compare whole paths; entries that are not links, such as "." and "..", give -1 and never
        // match.
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, link, sizeof link);
        found = n == target.size() && std::memcmp(link, target.constData(), target.size()) == 0;
    }
    ::closedir(dir);
    return found;
}
#endif

} // namespace

QString kernelTtyName(const QString& device) {
    return QFileInfo(resolvedDevice(device)).fileName();
}

std::optional<int> usbLatencyTimerMs(const QString& device, const QString& sysRoot) {
    const QString tty = kernelTtyName(device);
    // Names such as "." or ".." would point the sysfs path outside the devices folder, so they are
    // refused.
    if (tty.isEmpty() || tty.startsWith(QLatin1Char('.'))) return std::nullopt;
    const auto text = readSmallFile(sysRoot + QStringLiteral("/bus/usb-serial/devices/") + tty +
                                    QStringLiteral("/latency_timer"));
    if (!text) return std::nullopt;
    bool ok = false;
    const int ms = text->trimmed().toInt(&ok);
    // A file holding "16\n" trims to 16; text that is not a number, or is negative, counts as
    // unreadable.
    if (!ok || ms < 0) return std::nullopt;
    return ms;
}

QStringList portHolders(const QString& device, const QString& procRoot, const QString& lockRoot) {
#ifdef Q_OS_UNIX
    const QString canonical = resolvedDevice(device);
    const QByteArray target = QFile::encodeName(canonical);
    const QByteArray root = QFile::encodeName(procRoot) + '/';
    // The caller's own pid is left out, so a port this process has open does not name itself.
    const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
    QList<QByteArray> pids;
    // Keeps first-found order and drops repeats, so a lock owner that also has the port open is
    // listed once, in its lock-file place.
    auto note = [&](const QByteArray& pid) {
        if (pid != self && !pids.contains(pid)) pids << pid;
    };

    // Lock files are named after the device: "ttyUSB0", or "pts_3" as Qt names /dev/pts/3.
    QStringList lockNames{QStringLiteral("LCK..") + kernelTtyName(device)};
    if (canonical.startsWith(QLatin1String("/dev/")))
        lockNames << QStringLiteral("LCK..") + canonical.mid(5).replace(u'/', u'_');
    const QDir top(lockRoot);
    for (const char* folder : {"var/lock", "run/lock"}) {
        for (const QString& name : lockNames) {
            const auto text = readSmallFile(top.filePath(QLatin1String(folder) + u'/' + name));
            if (!text) continue;
            // The pid comes first, padded or not (UUCP and Qt lock files alike).
            const QByteArray pid = text->trimmed().split('\n').value(0).trimmed();
            // A stale lock names nobody.
            if (allDigits(pid.constData()) && QFileInfo::exists(QFile::decodeName(root + pid)))
                note(pid);
        }
    }

    QList<qint64> openers;
    if (DIR* processes = ::opendir(root.constData())) {
        while (const dirent* entry = ::readdir(processes)) {
            if (!allDigits(entry->d_name)) continue;
            const QByteArray pid(entry->d_name);
            // The fd folders of processes this user may not read fail to open and are skipped.
            if (folderHasLinkTo(root + pid + "/fd", target)) openers << pid.toLongLong();
        }
        ::closedir(processes);
    }
    std::sort(openers.begin(), openers.end()); // the same text however the folder is listed
    for (const qint64 pid : openers)
        note(QByteArray::number(pid));

    QStringList holders;
    for (const QByteArray& pid : pids) {
        const auto comm = readSmallFile(QFile::decodeName(root + pid + "/comm"));
        const QString name = comm ? QString::fromLocal8Bit(comm->trimmed()) : QString();
        holders << (name.isEmpty() ? QStringLiteral("process %1").arg(QLatin1String(pid))
                                   : QStringLiteral("%1 (pid %2)").arg(name, QLatin1String(pid)));
    }
    return holders;
#else
    // Without /proc and lock files to read, the answer is always empty.
    Q_UNUSED(device);
    Q_UNUSED(procRoot);
    Q_UNUSED(lockRoot);
    return {};
#endif
}

bool brailleServiceInstalled(const QString& root) {
    const QDir top(root);
    // Either the program in a bin folder or any udev rule file with the name in it counts, so an
    // install whose program lives elsewhere is still found by its rules.
    for (const char* program : {"usr/bin/brltty", "bin/brltty"})
        if (QFileInfo::exists(top.filePath(QLatin1String(program)))) return true;
    const QStringList ruleFiles{QStringLiteral("*brltty*.rules")};
    for (const char* rules : {"lib/udev/rules.d", "usr/lib/udev/rules.d"})
        if (!QDir(top.filePath(QLatin1String(rules))).entryList(ruleFiles, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace platform
