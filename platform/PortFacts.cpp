#include "platform/PortFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return file.read(256);
}

QString resolvedDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

#ifdef Q_OS_UNIX
bool allDigits(const char* name) {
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

QString stableDeviceName(const QString& device, const QString& devRoot) {
    const QString target = resolvedDevice(device);
    const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files)) {
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.filePath();
    }
    return {};
}

std::optional<int> usbLatencyTimerMs(const QString& device, const QString& sysRoot) {
    const QString tty = kernelTtyName(device);
    if (tty.isEmpty() || tty.startsWith(QLatin1Char('.'))) return std::nullopt;
    const auto text = readSmallFile(sysRoot + QStringLiteral("/bus/usb-serial/devices/") + tty +
                                    QStringLiteral("/latency_timer"));
    if (!text) return std::nullopt;
    bool ok = false;
    const int ms = text->trimmed().toInt(&ok);
    if (!ok || ms < 0) return std::nullopt;
    return ms;
}

QString portHolder(const QString& device, const QString& procRoot) {
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(resolvedDevice(device));
    const QByteArray root = QFile::encodeName(procRoot) + '/';
    const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
    DIR* processes = ::opendir(root.constData());
    if (!processes) return {};
    QString holder;
    while (holder.isEmpty()) {
        const dirent* entry = ::readdir(processes);
        if (!entry) break;
        if (!allDigits(entry->d_name) || self == entry->d_name) continue;
        const QByteArray pid(entry->d_name);
        if (!folderHasLinkTo(root + pid + "/fd", target)) continue;
        const auto comm = readSmallFile(QFile::decodeName(root + pid + "/comm"));
        const QString name = comm ? QString::fromLocal8Bit(comm->trimmed()) : QString();
        holder = name.isEmpty() ? QStringLiteral("process %1").arg(QLatin1String(pid))
                                : QStringLiteral("%1 (pid %2)").arg(name, QLatin1String(pid));
    }
    ::closedir(processes);
    return holder;
#else
    Q_UNUSED(device);
    Q_UNUSED(procRoot);
    return {};
#endif
}

bool brailleServiceInstalled(const QString& root) {
    const QDir top(root);
    for (const char* program : {"usr/bin/brltty", "bin/brltty"})
        if (QFileInfo::exists(top.filePath(QLatin1String(program)))) return true;
    const QStringList ruleFiles{QStringLiteral("*brltty*.rules")};
    for (const char* rules : {"lib/udev/rules.d", "usr/lib/udev/rules.d"})
        if (!QDir(top.filePath(QLatin1String(rules))).entryList(ruleFiles, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace platform
