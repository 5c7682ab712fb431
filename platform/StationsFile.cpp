#include "platform/StationsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace platform {

namespace {

// A stations file is a few lines an operator wrote; anything this big is not one.
constexpr qint64 largestFile = 256 * 1024;

QString valueText(const QVariant& value) {
    // An unquoted comma makes QSettings split the value into a list.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// A [a/b] section reads back as group a holding group b: each is told apart by
// its whole name, so that the name can be refused.
void readGroup(QSettings& settings, const QString& name, QList<StationSection>& sections) {
    StationSection section{name, {}};
    for (const QString& key : settings.childKeys())
        section.entries.append({key, valueText(settings.value(key))});
    const QStringList inner = settings.childGroups();
    if (!section.entries.isEmpty() || inner.isEmpty()) sections.append(section);
    for (const QString& group : inner) {
        settings.beginGroup(group);
        readGroup(settings, name + u'/' + group, sections);
        settings.endGroup();
    }
}

// QSettings keeps no trace of a section without keys; the operator still meant a
// station by it, so it is found by its header line.
QStringList sectionHeaders(const QString& path) {
    QFile file(path);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly)) return names;
    for (const QByteArray& line : file.read(largestFile).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.size() > 2 && trimmed.startsWith('[') && trimmed.endsWith(']'))
            names << QUrl::fromPercentEncoding(trimmed.mid(1, trimmed.size() - 2));
    }
    return names;
}

} // namespace

QString stationsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tamsel/stations.ini");
}

StationsText readStationsFile(const QString& path) {
    StationsText text;
    text.path = path;
    const QFileInfo info(path);
    if (!info.exists()) return text;
    text.found = true;
    if (!info.isFile()) {
        text.problem = QStringLiteral("it is not a file");
        return text;
    }
    if (!info.isReadable()) {
        text.problem = QStringLiteral("it can't be read");
        return text;
    }
    if (info.size() > largestFile) {
        text.problem = QStringLiteral("it is larger than %1 KiB").arg(largestFile / 1024);
        return text;
    }
    QSettings settings(path, QSettings::IniFormat);
    const QStringList outside = settings.childKeys();
    const QStringList groups = settings.childGroups();
    if (settings.status() == QSettings::AccessError) {
        text.problem = QStringLiteral("it can't be read");
        return text;
    }
    if (settings.status() == QSettings::FormatError) {
        text.problem = QStringLiteral("it is not an INI file of [station] sections");
        return text;
    }
    if (!outside.isEmpty()) {
        text.problem = QStringLiteral("'%1' stands outside any station's section (before the "
                                      "first, or under [General])")
                           .arg(outside.front());
        return text;
    }
    for (const QString& group : groups) {
        settings.beginGroup(group);
        readGroup(settings, group, text.sections);
        settings.endGroup();
    }
    for (const QString& name : sectionHeaders(path))
        if (name != QLatin1String("General") &&
            std::none_of(text.sections.begin(), text.sections.end(),
                         [&](const StationSection& s) { return s.name == name; }))
            text.sections.append({name, {}});
    return text;
}

} // namespace platform
