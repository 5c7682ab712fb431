#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// What the system can tell about a serial device when an exchange fails. Each fact
// is read from a root folder that tests replace with a fake tree; a fact the system
// does not give (another OS, no such file, no permission) reads as absent.

// The kernel's name for the device, symlinks resolved: /dev/serial/by-id/usb-...
// gives "ttyUSB0". The plain file name when the device can't be resolved.
QString kernelTtyName(const QString& device);

// A USB-serial adapter's latency timer: how long it holds received bytes before
// passing them on. nullopt for other devices or when it can't be read.
std::optional<int> usbLatencyTimerMs(const QString& device,
                                     const QString& sysRoot = QStringLiteral("/sys"));

// The other processes that hold the device, each as "ModemManager (pid 812)" or
// "process 812" when its name can't be read: first the owner of its lock file
// (LCK..NAME in /var/lock or /run/lock under lockRoot, the pid inside), then every
// process that has it open; the first one found may be a mere bystander. Empty
// when none is found; processes of other users are only seen with the rights to
// read them.
QStringList portHolders(const QString& device, const QString& procRoot = QStringLiteral("/proc"),
                        const QString& lockRoot = QStringLiteral("/"));

// Whether brltty, a braille display service that takes over some USB serial
// adapters as soon as they are plugged in, is installed under root.
bool brailleServiceInstalled(const QString& root = QStringLiteral("/"));

} // namespace platform
