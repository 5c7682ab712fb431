/*
 * Builds a per-program watch-list path under the XDG data folder, and creates the folder a given
 * path needs.
 */
#include "platform/WatchLists.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString watchListPath(const QString& program) {
    if (program.isEmpty() || program == u"." || program == u".." || program.contains(u'/') ||
        program.contains(u'\\') || program.contains(QChar(0)))
        return {};
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // isAbsolutePath is false for an empty value too, so an unset, empty or relative XDG_DATA_HOME
    // all fall back to ~/.local/share.
    if (!QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/tamsel/watch/") + program +
                           QStringLiteral(".txt"));
}

bool makeFolderFor(const QString& path) {
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace platform
