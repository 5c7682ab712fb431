/*
 * Reads a stations file into a StationBook: a problem with the file itself or with its parse
 * leaves the book without stations. Otherwise each section becomes a Station whose name is
 * checked, whose entries are read key by key into its link settings and note, and whose problems
 * are joined into one text. Stations are sorted by name with file order kept among equal names, so
 * named returns the first of duplicates in file order; good lists only the stations whose ok()
 * holds.
 */
#include "engine/Stations.h"

#include "engine/LinkWords.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

constexpr qsizetype longestName = 64;

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Each key returns a refusal text or an empty string; a repeated key overwrites the earlier value,
// since each value is simply assigned.
QString readEntry(Station& station, const QString& key, const QString& value) {
    LinkSettings& link = station.link;
    if (key == QLatin1String("port")) {
        const platform::PortAddressParse parse = platform::parsePortAddress(value);
        if (!parse.ok()) return QStringLiteral("port '%1': %2").arg(parse.typed, parse.problem);
        // A port that parses but names no port is refused, as a missing port would be.
        if (parse.address.isNone()) return QStringLiteral("no port");
        link.port = parse.address;
        return {};
    }
    if (key == QLatin1String("baud")) {
        const auto speed = lineSpeedOfWord(value);
        if (!speed) return lineSpeedRefusal(key, value);
        link.baud = *speed;
        return {};
    }
    if (key == QLatin1String("delay")) {
        const auto ms = replyDelayOfWord(value);
        if (!ms) return replyDelayRefusal(key, value);
        link.replyDelayMs = *ms;
        return {};
    }
    if (key == QLatin1String("fast")) {
        const auto on = switchOfWord(value);
        if (!on) return switchRefusal(key, value);
        link.replyMode = *on ? ReplyMode::Fast : ReplyMode::Fixed;
        return {};
    }
    if (key == QLatin1String("note")) {
        // The note is printed on terminals and shown in the prompt: nothing in it may drive them.
        if (std::any_of(value.begin(), value.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            return QStringLiteral("a control character in the note");
        station.note = value;
        return {};
    }
    // A misspelt key left out would run the station at settings nobody chose.
    return QStringLiteral("unknown key '%1' (a station takes port, baud, delay, fast and note)")
        .arg(key);
}

} // namespace

const Station* StationBook::named(const QString& name) const {
    for (const Station& station : stations)
        if (station.name == name) return &station;
    return nullptr;
}

std::vector<const Station*> StationBook::good() const {
    std::vector<const Station*> all;
    for (const Station& station : stations)
        if (station.ok()) all.push_back(&station);
    return all;
}

bool isStationName(const QString& name) {
    // 'a1.b' passes; '1a', '.x' and an empty name fail on the first character.
    if (name.isEmpty() || name.size() > longestName || !isAsciiLetter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
    });
}

Station readStation(const IniSection& section) {
    Station station;
    station.name = section.name;
    QList<IniProblem> problems = section.problems;
    // A bad name is reported, but the station is still read, so its entries' problems are told
    // too.
    if (!isStationName(section.name))
        problems.append(
            {section.line, QStringLiteral("'%1' can't be a station's name: give a letter, then "
                                          "letters, digits, '.', '-' or '_' (%2 at most)")
                               .arg(section.name, QString::number(longestName))});
    bool hasPort = false;
    for (const IniEntry& entry : section.entries) {
        // A port key counts even when its value is refused, so a bad port is told once and not
        // also as missing.
        hasPort = hasPort || entry.key == QLatin1String("port");
        if (const QString why = readEntry(station, entry.key, entry.value); !why.isEmpty())
            problems.append({entry.line, why});
    }
    // A line refused unread may have been the port: then it alone is told.
    if (!hasPort && section.problems.isEmpty())
        problems.append({section.line, QStringLiteral("no port")});
    station.problem = problemsText(problems);
    return station;
}

StationBook readStationBook(const platform::StationsBytes& file) {
    StationBook book;
    book.path = file.path;
    book.found = file.found;
    book.problem = file.problem;
    // A file not found gives an empty book with no problem.
    if (!book.problem.isEmpty() || !file.found) return book;
    const IniText text = readIniText(file.bytes);
    if (!text.problems.isEmpty()) {
        book.problem = problemsText(text.problems);
        return book;
    }
    book.stations.reserve(static_cast<std::size_t>(text.sections.size()));
    for (const IniSection& section : text.sections)
        book.stations.push_back(readStation(section));
    std::stable_sort(book.stations.begin(), book.stations.end(),
                     [](const Station& a, const Station& b) { return a.name < b.name; });
    return book;
}

} // namespace engine
