/*
 * Owns a face's Link together with the trace file it writes to and the set of ports whose open
 * note has already been shown. startTrace checks and heads the trace before any port opens, then
 * hands it to the link. openOn stores the address and speed in the settings before opening. The
 * destructor closes the port and detaches the trace, because the link would otherwise keep a
 * pointer to the trace member.
 */
#include "engine/Connection.h"

#include <QDateTime>

namespace engine {

Connection::Connection(platform::SerialPort& port, platform::Sleeper& sleeper)
    : link_(port, sleeper) {}

Connection::~Connection() {
    link_.closePort();
    link_.setTrace(nullptr);
}

TraceRefusal Connection::startTrace(const QString& path, const QStringList& inputs,
                                    const TraceHeading& heading,
                                    std::function<void(const QString&)> onLost) {
    // The file is opened first so its write error can be reported, and only then checked against
    // each input and the port's device.
    const QString why = trace.open(path);
    if (!why.isEmpty()) return {TraceRefusal::Why::CantWrite, why};
    const LinkSettings& now = settings();
    // The port's own device is added to the inputs, so a trace path that names the serial device
    // is refused as well.
    for (const QString& input : inputs + QStringList{now.port.device()})
        if (!input.isEmpty() && trace.isFile(input)) return {TraceRefusal::Why::IsInput, input};
    trace.onLost(std::move(onLost));

    const QDateTime clock = QDateTime::currentDateTime();
    QString header = QStringLiteral("%1, %2, port %3")
                         .arg(heading.producer,
                              clock.toOffsetFromUtc(clock.offsetFromUtc()).toString(Qt::ISODate),
                              now.port.isNone() ? QStringLiteral("to be asked") : now.port.name());
    // Speed, reply delay and reply mode are added only when withTiming is set, since they may
    // still change after the trace starts.
    if (heading.withTiming)
        header += QStringLiteral(", %1 bit/s, reply delay %2 ms, %3 replies")
                      .arg(now.baud)
                      .arg(now.replyDelayMs)
                      .arg(now.replyMode == ReplyMode::Fast ? QStringLiteral("fast")
                                                            : QStringLiteral("fixed"));
    trace.writeHeader(header);
    // The header is written before the link is given the trace, so it heads every frame line.
    link_.setTrace(&trace);
    return {};
}

platform::OpenResult Connection::open() {
    return link_.open();
}

platform::OpenResult Connection::openOn(const platform::PortAddress& address, int baud) {
    LinkSettings next = settings();
    // A trace started before the port was asked names it once it is chosen.
    if (!address.isNone() && address != next.port)
        trace.writeHeader(QStringLiteral("port %1").arg(address.name()));
    next.port = address;
    next.baud = baud;
    link_.setSettings(next);
    return link_.open();
}

QString Connection::untoldNote(const platform::OpenResult& opened) {
    if (!opened.ok() || opened.note.isEmpty()) return {};
    const QString port = opened.port.name();
    // The note is keyed by port name, so a second port still gets its note once.
    if (notesTold.contains(port)) return {};
    notesTold.insert(port);
    return opened.note + QLatin1Char('.');
}

} // namespace engine
