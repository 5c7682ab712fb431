/*
 * Two stores behind the Preferences interface: one kept in the system's settings place through
 * QSettings, one held in hashes for this run. Each SystemPreferences call opens a fresh QSettings
 * on the same names, so all instances share one store.
 */
#include "platform/Preferences.h"

#include <QSettings>

namespace platform {

namespace {
QSettings store() {
    return QSettings(QStringLiteral("Tamsel"), QStringLiteral("tamsel"));
}
} // namespace

bool SystemPreferences::flag(const QString& key, bool fallback) {
    return store().value(key, fallback).toBool();
}

void SystemPreferences::setFlag(const QString& key, bool value) {
    store().setValue(key, value);
}

QString SystemPreferences::text(const QString& key) {
    // A key never set gives an invalid value, whose toString is empty.
    return store().value(key).toString();
}

void SystemPreferences::setText(const QString& key, const QString& value) {
    store().setValue(key, value);
}

bool RunPreferences::flag(const QString& key, bool fallback) {
    return flags.value(key, fallback);
}

void RunPreferences::setFlag(const QString& key, bool value) {
    flags.insert(key, value);
}

QString RunPreferences::text(const QString& key) {
    return texts.value(key);
}

void RunPreferences::setText(const QString& key, const QString& value) {
    texts.insert(key, value);
}

} // namespace platform
