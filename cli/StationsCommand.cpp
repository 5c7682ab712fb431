// stations: the controllers of the stations file, by name; needs no port.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Json.h"
#include "engine/Stations.h"
#include "platform/StationsFile.h"
#include "platform/Terminal.h"

#include <QList>
#include <algorithm>

namespace cli {

namespace {

// A usable station: fast is a boolean, and the note is null when it is empty.
QString stationJson(const engine::Station& station) {
    return JsonObject()
        .add("name", station.name)
        .add("port", station.link.port.typed())
        .add("baud", station.link.baud)
        .add("delay", station.link.replyDelayMs)
        .add("fast", station.link.replyMode == engine::ReplyMode::Fast)
        .add("note", station.note.isEmpty() ? std::nullopt : std::optional<QString>(station.note))
        .text();
}

// A station that was left out carries only its name and the reason.
QString badJson(const engine::Station& station) {
    return JsonObject().add("name", station.name).add("problem", station.problem).text();
}

// Only usable stations are listed. Every cell is escaped before any width is measured.
void printTable(const std::vector<const engine::Station*>& good) {
    QList<QStringList> table;
    // The header on a terminal only, as ports does: a pipe gets the rows alone.
    if (platform::stdoutIsTerminal())
        table << QStringList{QStringLiteral("name"), QStringLiteral("port"),
                             QStringLiteral("baud"), QStringLiteral("delay"),
                             QStringLiteral("fast"), QStringLiteral("note")};
    for (const engine::Station* station : good)
        table << QStringList{station->name,
                             station->link.port.typed(),
                             QString::number(station->link.baud),
                             QString::number(station->link.replyDelayMs),
                             station->link.replyMode == engine::ReplyMode::Fast
                                 ? QStringLiteral("yes")
                                 : QStringLiteral("no"),
                             station->note.isEmpty() ? QStringLiteral("-") : station->note};
    // Shown escaped before the widths are taken, so that the columns line up.
    for (auto& row : table)
        for (QString& cell : row)
            cell = escapedText(cell);
    // The note, at index 5, is the last column and is printed without padding, so lines carry no
    // trailing spaces. The five columns before it are padded to their widest cell.
    const int last = 5;
    QList<qsizetype> widths(last, 0);
    for (const auto& row : table)
        for (int column = 0; column < last; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const auto& row : table) {
        QString line;
        for (int column = 0; column < last; ++column)
            line += row[column].leftJustified(widths[column]) + QStringLiteral("  ");
        printTableLine(line + row[last]);
    }
}

} // namespace

// Reads the stations file, then lists the usable stations as a table or as one JSON object, and
// names the others.
int listStations(const Invocation& inv) {
    const engine::StationBook book =
        engine::readStationBook(platform::readStationsFile(platform::stationsFilePath()));
    const std::vector<const engine::Station*> good = book.good();
    // Bad when the file as a whole has a problem, or when fewer stations are usable than were
    // read.
    const bool anyBad = !book.problem.isEmpty() || good.size() < book.stations.size();
    if (inv.json) {
        QStringList goodEntries;
        QStringList badEntries;
        // Each station lands in exactly one of the two arrays, by the same ok() test.
        for (const engine::Station& station : book.stations)
            (station.ok() ? goodEntries : badEntries)
                << (station.ok() ? stationJson(station) : badJson(station));
        printLine(JsonObject()
                      .add("file", book.path)
                      .add("found", book.found)
                      .add("problem", book.problem.isEmpty() ? std::nullopt
                                                             : std::optional<QString>(book.problem))
                      .addRaw("stations", jsonArray(goodEntries))
                      .addRaw("bad", jsonArray(badEntries))
                      .add("error", anyBad ? std::optional<QString>(QStringLiteral("bad input"))
                                           : std::nullopt)
                      .text());
        // Usable stations are still listed in the object, but any bad one makes the exit code bad
        // input.
        return anyBad ? exitBadInput : exitDone;
    }
    // A problem with the whole file ends the plain-text listing before any table.
    if (!book.problem.isEmpty()) {
        printErrorLine(
            QStringLiteral("The stations file %1 can't be used: %2.").arg(book.path, book.problem));
        return exitBadInput;
    }
    // No stations is no error; found tells a missing file from an empty one.
    if (book.stations.empty()) {
        printErrorLine(book.found ? QStringLiteral("No stations in %1.").arg(book.path)
                                  : QStringLiteral("No stations: there is no %1.").arg(book.path));
        return exitDone;
    }
    printTable(good);
    // Bad stations are named on standard error after the table, so standard output keeps the rows
    // alone.
    for (const engine::Station& station : book.stations)
        if (!station.ok())
            printErrorLine(QStringLiteral("Station %1 in %2 is left out: %3.")
                               .arg(station.name, book.path, station.problem));
    return anyBad ? exitBadInput : exitDone;
}

} // namespace cli
