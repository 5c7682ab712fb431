#include "cli/Arguments.h"

#include "cli/CommandTable.h"
#include "cli/Refusal.h"
#include "engine/LinkWords.h"
#include "engine/ListingPager.h"
#include "engine/MemoryAreas.h"
#include "engine/ProgramFiles.h"
#include "engine/Stations.h"
#include "engine/TextNumber.h"
#include "platform/PortAddress.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace cli {

namespace {

// An option: whether it takes a value, whether it is global (before or after
// the command) or a command's own, and what it sets.
struct Option {
    const char* name;
    const char* shortName; // "-p", or null
    bool takesValue;
    bool global;
    void (*apply)(Invocation& invocation, const QString& value, Refusal& refusal);
};

void applyBaud(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto speed = engine::lineSpeedOfWord(value))
        inv.link.baud = *speed;
    else
        refusal.refuse(engine::lineSpeedRefusal(QStringLiteral("--baud"), value));
}

void applyDelay(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto ms = engine::replyDelayOfWord(value))
        inv.link.replyDelayMs = *ms;
    else
        refusal.refuse(engine::replyDelayRefusal(QStringLiteral("--delay"), value));
}

void applyFolder(Invocation& inv, const QString& value, Refusal& refusal) {
    inv.folder = value;
    if (value.isEmpty()) refusal.refuse(QStringLiteral("--folder needs a folder"));
    if (!inv.folder.endsWith(u'/') && !inv.folder.endsWith(u'\\')) inv.folder += u'/';
}

void applyTrace(Invocation& inv, const QString& value, Refusal& refusal) {
    inv.tracePath = value;
    if (value.isEmpty()) refusal.refuse(QStringLiteral("--trace needs a file name"));
}

void applyArea(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto area = engine::areaOfWord(value))
        inv.area = *area;
    else
        refusal.refuse(
            QStringLiteral("--area takes %1, not '%2'").arg(engine::areaWordChoice(), value));
}

// The area's own limit is checked with the command, once --area and --wide are known.
void applyLength(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto n = numberIn(value, 1, engine::largestImage, QStringLiteral("--length"),
                                QStringLiteral("1..%1").arg(engine::largestImage), refusal))
        inv.length = static_cast<std::int32_t>(*n);
}

void applyLine(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto n = numberIn(value, -32768, engine::lastPageStart, QStringLiteral("--line"),
                                QStringLiteral("-32768..%1").arg(engine::lastPageStart), refusal))
        inv.line = static_cast<int>(*n);
}

void applyCycles(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto n = numberIn(value, 1, 0x7FFFFFFF, QStringLiteral("--cycles"),
                                QStringLiteral("1..2147483647"), refusal))
        inv.cycles = static_cast<int>(*n);
}

void applyKey(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto n =
            numberIn(value, 0, 255, QStringLiteral("key code"), QStringLiteral("0..255"), refusal))
        inv.key = static_cast<std::uint8_t>(*n);
}

void applyEvery(Invocation& inv, const QString& value, Refusal& refusal) {
    if (const auto n = numberIn(value, 0, 86400000, QStringLiteral("--every"),
                                QStringLiteral("0..86400000 ms"), refusal))
        inv.everyMs = static_cast<int>(*n);
}

// The port is read here, where it is typed, and travels as an address from here on.
void applyPort(Invocation& inv, const QString& value, Refusal& refusal) {
    const platform::PortAddressParse parse = platform::parsePortAddress(value);
    if (!parse.ok())
        refusal.refuse(QStringLiteral("--port '%1': %2").arg(value.trimmed(), parse.problem));
    inv.link.port = parse.address;
}

void applyAsStation(Invocation& inv, const QString& value, Refusal& refusal) {
    if (engine::isStationName(value))
        inv.station = value;
    else
        refusal.refuse(QStringLiteral("--as-station '%1' is no station's name").arg(value));
}

void applyRecording(QString& path, const char* option, const QString& value, Refusal& refusal) {
    path = value;
    if (value.isEmpty())
        refusal.refuse(QStringLiteral("%1 needs a file name, or - for standard output")
                           .arg(QLatin1String(option)));
}

const Option options[] = {
    {"--port", "-p", true, true, applyPort},
    {"--baud", "-b", true, true, applyBaud},
    {"--delay", nullptr, true, true, applyDelay},
    {"--fast", nullptr, false, true,
     [](Invocation& inv, const QString&, Refusal&) {
         inv.link.replyMode = engine::ReplyMode::Fast;
     }},
    // Read against the stations file once every option is in; see stationsAsked.
    {"--station", nullptr, true, true, [](Invocation&, const QString&, Refusal&) {}},
    {"--all-stations", nullptr, false, true, [](Invocation&, const QString&, Refusal&) {}},
    // Left out of the help: a run on several stations gives each of its runs
    // the link in full and, with this, the station's name for the history.
    {"--as-station", nullptr, true, true, applyAsStation},
    {"--folder", nullptr, true, true, applyFolder},
    {"--trace", nullptr, true, true, applyTrace},
    {"--area", nullptr, true, false, applyArea},
    {"--line", nullptr, true, false, applyLine},
    {"--cycles", nullptr, true, false, applyCycles},
    {"--every", nullptr, true, false, applyEvery},
    {"--csv", nullptr, true, false,
     [](Invocation& inv, const QString& v, Refusal& r) {
         applyRecording(inv.csvPath, "--csv", v, r);
     }},
    {"--jsonl", nullptr, true, false,
     [](Invocation& inv, const QString& v, Refusal& r) {
         applyRecording(inv.jsonlPath, "--jsonl", v, r);
     }},
    {"--reconnect", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.reconnect = true; }},
    {"--key", nullptr, true, false, applyKey},
    {"--wide", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.dw512 = true; }},
    {"--json", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.json = true; }},
    {"--hex", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.hex = true; }},
    {"--file", nullptr, true, false,
     [](Invocation& inv, const QString& v, Refusal& r) {
         inv.paramFile = v;
         if (v.isEmpty()) r.refuse(QStringLiteral("--file needs a file name"));
     }},
    {"--last", nullptr, true, false,
     [](Invocation& inv, const QString& v, Refusal& r) {
         if (const auto n =
                 numberIn(v, 1, 1000000, QStringLiteral("--last"), QStringLiteral("1..1000000"), r))
             inv.last = static_cast<int>(*n);
     }},
    {"--verify", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.verifyAfter = true; }},
    {"--length", nullptr, true, false, applyLength},
    {"--force", nullptr, false, false,
     [](Invocation& inv, const QString&, Refusal&) { inv.force = true; }},
};

const Option* optionNamed(const QString& name) {
    for (const Option& option : options)
        if (name == QLatin1String(option.name) ||
            (option.shortName && name == QLatin1String(option.shortName)))
            return &option;
    return nullptr;
}

// The settings a variable of the environment may give, and the option each
// stands for: the option wins when both are given.
struct Variable {
    const char* name;
    const char* option;
    QString Environment::*value;
};

constexpr Variable variables[] = {
    {"TAMSEL_PORT", "--port", &Environment::port},
    {"TAMSEL_BAUD", "--baud", &Environment::baud},
    {"TAMSEL_DELAY", "--delay", &Environment::delay},
    {"TAMSEL_FAST", "--fast", &Environment::fast},
};

// A variable is refused in its own name, as its option would be.
void applyVariable(Invocation& inv, const Variable& variable, const QString& value,
                   Refusal& refusal) {
    const QString name = QString::fromLatin1(variable.name);
    const Option* option = optionNamed(QString::fromLatin1(variable.option));
    if (!option->takesValue) {
        // TAMSEL_FAST as a switch: on or off, and nothing else.
        const auto on = engine::switchOfWord(value);
        if (!on)
            refusal.refuse(engine::switchRefusal(name, value));
        else if (*on)
            option->apply(inv, value, refusal);
        return;
    }
    Refusal own;
    option->apply(inv, value, own);
    if (own.refused())
        refusal.refuse(name + own.text.mid(static_cast<qsizetype>(qstrlen(variable.option))));
}

using GivenOptions = std::vector<std::pair<const Option*, QString>>;

// "-5" is a (bad) number, not an option.
bool isOption(const QString& arg) {
    return arg.size() > 1 && arg.front() == u'-' && !arg.at(1).isDigit();
}

bool isGiven(const GivenOptions& given, const char* name) {
    return std::any_of(given.begin(), given.end(),
                       [&](const auto& g) { return qstrcmp(g.first->name, name) == 0; });
}

// The stations --station (a list, the option given once or more) or
// --all-stations names, each checked: a station that is unknown or has a bad
// entry is refused by name. The file is read into `book` only when one is named.
std::vector<const engine::Station*>
stationsAsked(const GivenOptions& globals, const std::function<engine::StationBook()>& readBook,
              engine::StationBook& book, Refusal& refusal) {
    QStringList names;
    for (const auto& [option, value] : globals) {
        if (qstrcmp(option->name, "--station") != 0) continue;
        for (const QString& each : value.split(u','))
            if (each.trimmed().isEmpty()) {
                refusal.refuse(
                    QStringLiteral("--station '%1': a station's name is missing").arg(value));
                return {};
            } else {
                names << each.trimmed();
            }
    }
    const bool all = isGiven(globals, "--all-stations");
    if (names.isEmpty() && !all) return {};
    if (isGiven(globals, "--as-station")) {
        refusal.refuse(QStringLiteral("--as-station can't go with --station or --all-stations"));
        return {};
    }
    if (!names.isEmpty() && all) {
        refusal.refuse(QStringLiteral("--station and --all-stations can't go together"));
        return {};
    }
    book = readBook();
    if (!book.problem.isEmpty()) {
        refusal.refuse(QStringLiteral("the stations file %1: %2").arg(book.path, book.problem));
        return {};
    }
    const QString noFile = QStringLiteral("there is no stations file %1").arg(book.path);
    std::vector<const engine::Station*> chosen;
    if (all) {
        if (book.stations.empty())
            refusal.refuse(book.found
                               ? QStringLiteral("--all-stations: no stations in %1").arg(book.path)
                               : QStringLiteral("--all-stations: %1").arg(noFile));
        for (const engine::Station& station : book.stations)
            chosen.push_back(&station);
    } else {
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The same controller twice would be two links fighting over one port.
            if (names.indexOf(names[i]) < i) {
                refusal.refuse(QStringLiteral("station '%1' is named twice").arg(names[i]));
                return {};
            }
            const engine::Station* station = book.named(names[i]);
            if (!station) {
                refusal.refuse(
                    book.found ? QStringLiteral("no station '%1' in %2").arg(names[i], book.path)
                               : QStringLiteral("no station '%1': %2").arg(names[i], noFile));
                return {};
            }
            chosen.push_back(station);
        }
    }
    for (const engine::Station* station : chosen)
        if (!station->ok()) {
            refusal.refuse(QStringLiteral("station '%1' in %2: %3")
                               .arg(station->name, book.path, station->problem));
            return {};
        }
    return refusal.refused() ? std::vector<const engine::Station*>{} : chosen;
}

// The command's own options and its arguments, into the invocation; the form
// picked by them.
const CommandForm* readCommand(Invocation& inv, const Command& command, QStringList words,
                               const GivenOptions& given, Refusal& refusal) {
    const QString word = QString::fromLatin1(command.word);
    for (const auto& [option, value] : given) {
        const QString name = QString::fromLatin1(option->name);
        // A run on several controllers tells them in one object, whatever the command.
        const bool severalJson = name == QLatin1String("--json") && inv.targets.size() >= 2;
        if (!command.options.contains(name) && !severalJson) {
            refusal.refuse(QStringLiteral("%1 takes no option %2").arg(word, name));
            return nullptr;
        }
        option->apply(inv, value, refusal);
    }

    const QStringList asGiven = words;
    const CommandForm* form = &command.forms.front();
    if (form->subWord) {
        QStringList subWords;
        for (const CommandForm& each : command.forms)
            subWords << QString::fromLatin1(each.subWord);
        const QString choice = subWords.join(QStringLiteral(" or "));
        if (words.isEmpty()) {
            refusal.refuse(QStringLiteral("%1 needs %2").arg(word, choice));
            return nullptr;
        }
        const QString subWord = words.takeFirst();
        form = nullptr;
        for (const CommandForm& each : command.forms)
            if (subWord == QLatin1String(each.subWord)) form = &each;
        if (!form) {
            refusal.refuse(QStringLiteral("%1 takes %2, not '%3'").arg(word, choice, subWord));
            return nullptr;
        }
    }

    const std::vector<Argument>& expected = form->arguments;
    for (std::size_t i = static_cast<std::size_t>(words.size()); i < expected.size(); ++i)
        if (!expected[i].optional) {
            refusal.refuse(
                QStringLiteral("%1 needs %2").arg(word, QString::fromLatin1(expected[i].name)));
            return nullptr;
        }
    if (static_cast<std::size_t>(words.size()) > expected.size()) {
        refusal.refuse(QStringLiteral("%1: unexpected argument '%2'")
                           .arg(word, words[static_cast<qsizetype>(expected.size())]));
        return nullptr;
    }
    for (qsizetype i = 0; i < words.size(); ++i)
        expected[static_cast<std::size_t>(i)].read(inv, word, words[i], refusal);
    if (command.check && !refusal.refused()) command.check(inv, asGiven, refusal);
    return form;
}

} // namespace

CommandLine parseCommandLine(const QStringList& args, const Environment& environment,
                             const QString& defaultFolder,
                             const std::function<engine::StationBook()>& stations) {
    CommandLine line;
    line.helpHint = QStringLiteral("tamsel-cli --help");
    Invocation& inv = line.invocation;
    Refusal refusal;
    bool help = false;
    bool version = false;
    bool unknownCommand = false;
    const Command* command = nullptr;
    QStringList words;
    GivenOptions globals;
    GivenOptions commandOptions;
    // The line as typed for each run of a run on several controllers: a "--"
    // typed before the command goes right after it, where the parent's --json
    // can still go before it.
    QStringList& own = line.ownArgs;
    bool endedBeforeCommand = false;

    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            if (command)
                own << arg;
            else
                endedBeforeCommand = true;
            continue;
        }
        if (optionsEnded || !isOption(arg)) {
            if (command) {
                words << arg;
                line.wordsAt.push_back(own.size());
                own << arg;
            } else if (!(command = commandNamed(arg))) {
                unknownCommand = true;
                refusal.refuse(QStringLiteral("unknown command '%1'").arg(arg));
            } else {
                line.commandAt = own.size();
                own << arg;
                if (endedBeforeCommand) own << QStringLiteral("--");
            }
            continue;
        }
        const qsizetype equals = arg.startsWith(QLatin1String("--")) ? arg.indexOf(u'=') : -1;
        const QString name = equals < 0 ? arg : arg.left(equals);
        const std::optional<QString> inlineValue =
            equals < 0 ? std::nullopt : std::optional<QString>(arg.mid(equals + 1));
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (name == QLatin1String("--version")) {
            version = true;
            continue;
        }
        const Option* option = optionNamed(name);
        if (!option) {
            refusal.refuse(QStringLiteral("unknown option '%1'").arg(name));
            continue;
        }
        // What names the targets, and the JSON the parent asks for itself, are
        // each run's own: all else goes to it as typed.
        static const QStringList targetsOrParents = {"--port", "--station", "--all-stations",
                                                     "--as-station", "--json"};
        const bool kept = !targetsOrParents.contains(QLatin1String(option->name));
        if (kept) own << arg;
        QString value;
        if (option->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
                if (kept) own << value;
            } else {
                refusal.refuse(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
        } else if (inlineValue) {
            refusal.refuse(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (option->global)
            globals.emplace_back(option, value);
        else if (!command)
            refusal.refuse(QStringLiteral("%1 belongs after the command").arg(name));
        else
            commandOptions.emplace_back(option, value);
    }

    if (help) {
        if (unknownCommand) {
            line.error = refusal.text;
            return line;
        }
        line.command = command;
        line.action = command ? CommandLine::Action::CommandHelp : CommandLine::Action::ToolHelp;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::Version;
        return line;
    }

    inv.folder = defaultFolder;
    // A station stands for the whole link, so the environment is not read beside
    // it; an option given beside it wins.
    engine::StationBook book;
    const std::vector<const engine::Station*> chosen =
        stationsAsked(globals, stations, book, refusal);
    if (chosen.size() == 1) {
        inv.link = chosen.front()->link;
        inv.station = chosen.front()->name;
    }
    if (command && command->talksToController && chosen.empty())
        for (const Variable& variable : variables) {
            const QString& value = environment.*variable.value;
            const bool overridden = std::any_of(globals.begin(), globals.end(), [&](const auto& g) {
                return qstrcmp(g.first->name, variable.option) == 0;
            });
            if (!value.isEmpty() && !overridden) applyVariable(inv, variable, value, refusal);
        }
    std::vector<platform::PortAddress> ports;
    for (const auto& [option, value] : globals) {
        option->apply(inv, value, refusal);
        if (option->apply == applyPort) ports.push_back(inv.link.port);
    }
    // Each port with the speed, delay and reply mode given once for all.
    if (ports.size() >= 2)
        for (const platform::PortAddress& port : ports) {
            Target target{QString(), inv.link};
            target.link.port = port;
            inv.targets.push_back(target);
        }
    if (chosen.size() > 1) {
        if (isGiven(globals, "--port"))
            refusal.refuse(QStringLiteral("--port can't go with more than one station"));
        for (const engine::Station* station : chosen) {
            Invocation each;
            each.link = station->link;
            Refusal told; // the options were checked on inv above
            for (const auto& [option, value] : globals)
                option->apply(each, value, told);
            inv.targets.push_back({station->name, each.link});
        }
    }
    if (!command && !refusal.refused()) refusal.refuse(QStringLiteral("no command given"));
    const CommandForm* form = nullptr;
    if (command && !refusal.refused())
        form = readCommand(inv, *command, words, commandOptions, refusal);

    if (command && command->talksToController && !refusal.refused()) {
        if (inv.link.port.isNone() && inv.targets.size() < 2)
            refusal.refuse(QStringLiteral("no port: give --port DEVICE or set TAMSEL_PORT"));
    }

    if (refusal.refused()) {
        line.error = refusal.text;
        if (command)
            line.helpHint =
                QStringLiteral("tamsel-cli %1 --help").arg(QLatin1String(command->word));
        return line;
    }
    line.action = CommandLine::Action::Run;
    line.command = command;
    line.form = form;
    line.run = form->run;
    line.change = form->change;
    line.commandWords = QString::fromLatin1(command->word);
    if (form->subWord) line.commandWords += u' ' + QString::fromLatin1(form->subWord);
    return line;
}

} // namespace cli
