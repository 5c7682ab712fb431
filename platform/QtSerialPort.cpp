#include "platform/QtSerialPort.h"

#include "platform/PortAdvice.h"
#include "platform/PortFacts.h"
#include "platform/Waiting.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {
constexpr int writeTimeoutMs = 2000;

bool isFatal(QSerialPort::SerialPortError e) {
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
           e == QSerialPort::WriteError || e == QSerialPort::DeviceNotFoundError ||
           e == QSerialPort::PermissionError;
}
// The driver's settings are reached through the descriptor (Unix only).
int descriptor(QSerialPort& port) {
#ifdef Q_OS_UNIX
    return port.handle();
#else
    Q_UNUSED(port);
    return -1;
#endif
}
} // namespace

QtSerialPort::QtSerialPort() {
    // The notifier can still report errors while the window idles; close at once
    // instead of spinning on a dead device.
    QObject::connect(&port, &QSerialPort::errorOccurred, &port,
                     [this](QSerialPort::SerialPortError e) {
                         if (isFatal(e) && port.isOpen()) closeOnError();
                     });
}

OpenResult describeOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                               const QString& qtText) {
    OpenResult r;
    const QFileInfo info(device);
#ifdef Q_OS_UNIX
    const bool isPath = device.startsWith(QLatin1Char('/'));
    if (error == QSerialPort::DeviceNotFoundError || (isPath && !info.exists())) {
        r.error = OpenError::NoSuchDevice;
        r.reason = QStringLiteral("no such device");
        return r;
    }
    if (isPath && ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0) {
        r.error = OpenError::PermissionDenied;
        r.reason = QStringLiteral("permission denied (on Linux, add your user to the dialout "
                                  "group: sudo usermod -aG dialout $USER, then log in again)");
        return r;
    }
    if (error == QSerialPort::PermissionError) {
        r.error = OpenError::Busy;
        // Say who holds it where the system tells (it often is a modem manager).
        const QStringList holders = portHolders(device);
        r.reason = holders.isEmpty()
                       ? QStringLiteral("the port is busy (another program is using it)")
                       : QStringLiteral("the port is busy. %1").arg(holderAdvice(holders));
        if (r.reason.endsWith(QLatin1Char('.'))) r.reason.chop(1);
        return r;
    }
#else
    if (error == QSerialPort::DeviceNotFoundError) {
        r.error = OpenError::NoSuchDevice;
        r.reason = QStringLiteral("no such device");
        return r;
    }
    if (error == QSerialPort::PermissionError) {
        r.error = OpenError::Busy;
        r.reason = QStringLiteral("the port is busy or access is denied");
        return r;
    }
#endif
    r.error = OpenError::Other;
    r.reason = qtText.isEmpty() ? QStringLiteral("unknown error") : qtText;
    return r;
}

OpenResult QtSerialPort::open(const PortAddress& address, int baud) {
    close();
    const QString& device = address.device();
    if (device.isEmpty()) {
        OpenResult r;
        r.port = address;
        r.error = address.isNone() ? OpenError::NoPortGiven : OpenError::NoSuchDevice;
        r.reason = address.isNone() ? QStringLiteral("no port number was given")
                                    : QStringLiteral("not a serial device");
        return r;
    }
#ifdef Q_OS_UNIX
    // The port's lock file is named after the name it is opened by: a link and
    // the device it points at must meet at one lock, or two programs (root, to
    // whom the exclusive open mode does not apply) could both hold one port.
    const QString canonical =
        device.startsWith(QLatin1Char('/')) ? QFileInfo(device).canonicalFilePath() : QString();
    port.setPortName(canonical.isEmpty() ? device : canonical);
#else
    port.setPortName(device);
#endif
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        const auto error = port.error();
        const QString text = port.errorString();
        port.clearError();
        OpenResult r = describeOpenFailure(device, error, text);
        r.port = address;
        return r;
    }
    if (wantLowLatency) lowLatency.engage(descriptor(port));
    // A line that floods fills this and then the driver's own buffer, both bounded.
    port.setReadBufferSize(inputLimit);
    OpenResult r;
    r.port = address;
    return r;
}

void QtSerialPort::setLowLatency(bool on) {
    if (on == wantLowLatency) return;
    wantLowLatency = on;
    if (!port.isOpen()) return;
    if (on)
        lowLatency.engage(descriptor(port));
    else
        lowLatency.restore(descriptor(port));
}

void QtSerialPort::close() {
    if (port.isOpen()) {
        lowLatency.restore(descriptor(port));
        port.close();
    }
    port.clearError();
}

bool QtSerialPort::isOpen() const {
    return port.isOpen();
}

void QtSerialPort::closeOnError() {
    // The device may be gone; the driver's setting goes with it.
    lowLatency.restore(descriptor(port));
    port.close();
    port.clearError();
}

bool QtSerialPort::write(const QByteArray& bytes) {
    if (!port.isOpen()) return false;
    if (port.write(bytes) != bytes.size()) {
        closeOnError();
        return false;
    }
    // The write notifier does not run while the link sleeps: push the bytes out now.
    port.flush();
    while (port.isOpen() && port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(writeTimeoutMs)) {
            closeOnError();
            return false;
        }
    }
    return port.isOpen();
}

int QtSerialPort::bytesWaiting() {
    if (!port.isOpen()) return 0;
    // Pull in what the driver holds; no event loop does it for us here.
    port.waitForReadyRead(0);
    if (isFatal(port.error())) {
        closeOnError();
        return 0;
    }
    port.clearError();
    return port.isOpen() ? static_cast<int>(port.bytesAvailable()) : 0;
}

int QtSerialPort::waitForInput(int ms) {
    return waitUntil(
        ms, [this] { return bytesWaiting() > 0; },
        [this](int slice) {
            if (!port.isOpen()) return false;
            // Sleeps in poll() on the device until it is readable or the slice is up.
            port.waitForReadyRead(slice);
            return true;
        });
}

QByteArray QtSerialPort::readAll() {
    if (!port.isOpen()) return {};
    return port.readAll();
}

void QtSerialPort::clearInput() {
    if (!port.isOpen()) return;
    port.clear(QSerialPort::Input);
    port.readAll();
}

} // namespace platform
