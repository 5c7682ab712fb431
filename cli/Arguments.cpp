/*
 * Turns the argument list into a CommandLine. One pass over args sorts each argument into the
 * command word, the command's words, global options or command options, and builds ownArgs for
 * each run of a run on several controllers. Help and version end the parse before any value is
 * applied. After that the Invocation is filled in this order: the stations (read only when
 * --station or --all-stations is given), then the environment variables, then the global options.
 * Several ports or stations each make a target. readCommand then applies the command's own options
 * and reads its words against the form it picks. One Refusal is shared by every step, and steps
 * from readCommand onward run only while nothing is refused.
 */
#include "cli/Arguments.h"

#include "cli/CommandTable.h"
#include "cli/Refusal.h"
#include "engine/LinkWords.h"
#include "engine/Stations.h"
#include "platform/PortAddress.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cli {

namespace {

// A variable is refused in its own name, as its option would be.
void applyVariable(Invocation& inv, const Option& option, const QString& value, Refusal& refusal) {
    // The variable's own name goes into every refusal, so the operator is told which variable to
    // fix rather than an option they never typed.
    const QString name = QString::fromLatin1(option.variable);
    // A switch has no value, so the variable's text is read as an on/off word. An unreadable word
    // is refused, an off word leaves the switch unset, and only an on word applies the option, as
    // if the switch had been typed.
    if (!option.takesValue()) {
        // A switch's variable: on or off, and nothing else.
        const auto on = engine::switchOfWord(value);
        // switchOfWord gives an optional: empty when the word is neither on nor off.
        if (!on)
            refusal.refuse(engine::switchRefusal(name, value));
        else if (*on)
            option.apply(inv, value, name, refusal);
        return;
    }
    // An option that takes a value gets the variable's text as that value, checked by the option's
    // own apply.
    option.apply(inv, value, name, refusal);
}

// Options typed on the line are refused under their typed name, such as --port, where
// applyVariable uses the variable's name.
void apply(Invocation& inv, const Option& option, const QString& value, Refusal& refusal) {
    option.apply(inv, value, QString::fromLatin1(option.name), refusal);
}

using GivenOptions = std::vector<std::pair<const Option*, QString>>;

// "-5" is a (bad) number, not an option.
bool isOption(const QString& arg) {
    // A lone "-" is one character long, so it counts as a word. "-5" is a word too, and "-j" or
    // "--port" is an option.
    return arg.size() > 1 && arg.front() == u'-' && !arg.at(1).isDigit();
}

// True when any given option has this role; a role given several times is found just the same.
bool isGiven(const GivenOptions& given, Role role) {
    return std::any_of(given.begin(), given.end(),
                       [&](const auto& g) { return g.first->role == role; });
}

// The stations --station (a list, the option given once or more) or
// --all-stations names, each checked: a station that is unknown or has a bad
// entry is refused by name. The file is read into `book` only when one is named.
std::vector<const engine::Station*>
stationsAsked(const GivenOptions& globals, const std::function<engine::StationBook()>& readBook,
              engine::StationBook& book, Refusal& refusal) {
    // Collects every --station value split on commas, in order: "--station a,b --station c" gives
    // a, b, c.
    QStringList names;
    for (const auto& [option, value] : globals) {
        if (option->role != Role::Station) continue;
        // An empty piece, as in "a,,b" or a trailing comma, refuses the whole value as typed, and
        // nothing is chosen.
        for (const QString& each : value.split(u','))
            if (each.trimmed().isEmpty()) {
                refusal.refuse(
                    QStringLiteral("--station '%1': a station's name is missing").arg(value));
                return {};
            } else {
                names << each.trimmed();
            }
    }
    // Neither --station nor --all-stations was given, so nothing is chosen and readBook is never
    // called. A broken stations file then can't stop the run.
    const bool all = isGiven(globals, Role::AllStations);
    if (names.isEmpty() && !all) return {};
    // --as-station is refused only once a station option is known to be given. Without one, it is
    // left to the other options.
    if (isGiven(globals, Role::AsStation)) {
        refusal.refuse(QStringLiteral("--as-station can't go with --station or --all-stations"));
        return {};
    }
    // Both forms together are refused before the file is read.
    if (!names.isEmpty() && all) {
        refusal.refuse(QStringLiteral("--station and --all-stations can't go together"));
        return {};
    }
    // The only call to readBook. Every conflict between the options has already been refused, so a
    // refused line never reads the file.
    book = readBook();
    // A problem with the whole file leaves no station to choose.
    if (!book.problem.isEmpty()) {
        refusal.refuse(QStringLiteral("the stations file %1: %2").arg(book.path, book.problem));
        return {};
    }
    // Used only when book.found is false, so a missing file is told apart from a file that lacks
    // the name.
    const QString noFile = QStringLiteral("there is no stations file %1").arg(book.path);
    std::vector<const engine::Station*> chosen;
    // An empty book is refused, but the loop still runs over nothing, and chosen stays empty. Each
    // pointer taken here points into `book`, which the caller owns.
    if (all) {
        if (book.stations.empty())
            refusal.refuse(book.found
                               ? QStringLiteral("--all-stations: no stations in %1").arg(book.path)
                               : QStringLiteral("--all-stations: %1").arg(noFile));
        for (const engine::Station& station : book.stations)
            chosen.push_back(&station);
    } else {
        // Names are kept in the order typed, and the targets later follow that order.
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The same controller twice would be two links fighting over one port.
            if (names.indexOf(names[i]) < i) {
                refusal.refuse(QStringLiteral("station '%1' is named twice").arg(names[i]));
                return {};
            }
            const engine::Station* station = book.named(names[i]);
            // An unknown name is refused before any station's entry is checked, so a mistyped name
            // is told first.
            if (!station) {
                refusal.refuse(
                    book.found ? QStringLiteral("no station '%1' in %2").arg(names[i], book.path)
                               : QStringLiteral("no station '%1': %2").arg(names[i], noFile));
                return {};
            }
            chosen.push_back(station);
        }
    }
    // Only the chosen stations are checked for a bad entry. A bad station that is not named
    // doesn't stop the run.
    for (const engine::Station* station : chosen)
        if (!station->ok()) {
            refusal.refuse(QStringLiteral("station '%1' in %2: %3")
                               .arg(station->name, book.path, station->problem));
            return {};
        }
    // A refusal from anywhere earlier, such as an empty --all-stations or an unknown option,
    // returns no stations at all.
    return refusal.refused() ? std::vector<const engine::Station*>{} : chosen;
}

// A run on several controllers tells them in one object, whatever the command.
bool takenOnSeveral(const Option& option, const Invocation& inv) {
    // Command options that are left out of each run, such as the parent's --json, are let through
    // for any command once there are two or more targets. parseCommandLine fills inv.targets
    // before calling readCommand, so the count is known here.
    return option.leftOutOfEachRun && !option.global() && inv.targets.size() >= 2;
}

// The command's own options and its arguments, into the invocation; the form
// picked by them.
const CommandForm* readCommand(Invocation& inv, const Command& command, QStringList words,
                               const GivenOptions& given, Refusal& refusal) {
    const QString word = QString::fromLatin1(command.word);
    // Options are applied before any word is read, so a word's reader can use what an option
    // stored in inv.
    for (const auto& [option, value] : given) {
        // This is only the command-wide test. An option that belongs to one sub-word's form is
        // checked again below, once the form is known.
        if (!option->takenByCommand(word) && !takenOnSeveral(*option, inv)) {
            refusal.refuse(QStringLiteral("%1 takes no option %2").arg(word, option->name));
            return nullptr;
        }
        apply(inv, *option, value, refusal);
    }

    // The checks get the words with the sub-word still first. checkParam, for one, looks for "set"
    // there.
    const QStringList asGiven = words;
    // The first form's subWord decides whether the command needs a sub-word. Without one, the
    // first form is the only form used.
    const CommandForm* form = &command.forms.front();
    if (form->subWord) {
        QStringList subWords;
        for (const CommandForm& each : command.forms)
            subWords << QString::fromLatin1(each.subWord);
        // Lists every sub-word for the messages, such as "get or set".
        const QString choice = subWords.join(QStringLiteral(" or "));
        if (words.isEmpty()) {
            refusal.refuse(QStringLiteral("%1 needs %2").arg(word, choice));
            return nullptr;
        }
        // The sub-word is taken off, so the rest are the form's own arguments.
        const QString subWord = words.takeFirst();
        form = nullptr;
        for (const CommandForm& each : command.forms)
            if (subWord == QLatin1String(each.subWord)) form = &each;
        if (!form) {
            refusal.refuse(QStringLiteral("%1 takes %2, not '%3'").arg(word, choice, subWord));
            return nullptr;
        }
    }

    // A copy, so that widening a `many` argument never changes the table.
    std::vector<Argument> expected = form->arguments;
    // A `many` argument stands for as many words as the others leave over.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it->many) {
            if (const qsizetype extra = words.size() - std::ssize(expected); extra > 0)
                expected.insert(it, static_cast<std::size_t>(extra), *it);
            break;
        }
    // Any argument past the words given must be optional. For read with only ADDRESS, COUNT is
    // then left to its default.
    for (std::size_t i = static_cast<std::size_t>(words.size()); i < expected.size(); ++i)
        if (!expected[i].optional) {
            refusal.refuse(
                QStringLiteral("%1 needs %2").arg(word, QString::fromLatin1(expected[i].name)));
            return nullptr;
        }
    // The first word with no argument to take it is named.
    if (static_cast<std::size_t>(words.size()) > expected.size()) {
        refusal.refuse(QStringLiteral("%1: unexpected argument '%2'")
                           .arg(word, words[static_cast<qsizetype>(expected.size())]));
        return nullptr;
    }
    // Readers run in order, and each can see what earlier ones stored; a value reader can use the
    // operand already read. A refusal doesn't stop the later readers.
    for (qsizetype i = 0; i < words.size(); ++i)
        expected[static_cast<std::size_t>(i)].read(inv, word, words[i], refusal);
    // An option of one form only ("param get --json") is refused with the other.
    if (form->subWord && !refusal.refused())
        for (const auto& [option, value] : given)
            if (!option->takenByForm(word, form->subWord) && !takenOnSeveral(*option, inv)) {
                refusal.refuse(QStringLiteral("%1 %2 takes no option %3")
                                   .arg(word, form->subWord, option->name));
                return nullptr;
            }
    // The command's check sees the whole Invocation and the words as given, but only while nothing
    // is refused.
    if (command.check && !refusal.refused()) command.check(inv, asGiven, refusal);
    // The form is returned even when a reader or check refused. The caller tests the Refusal, not
    // this pointer.
    return form;
}

} // namespace

CommandLine parseCommandLine(const QStringList& args, const Environment& environment,
                             const QString& defaultFolder,
                             const std::function<engine::StationBook()>& stations) {
    CommandLine line;
    // The general help hint, which is replaced by the command's own once the command is known.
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
    // Set when "--" comes before the command. The "--" is then put into ownArgs right after the
    // command's word, so each run's --json can still go before it.
    bool endedBeforeCommand = false;

    // Only the first "--" ends the options. A later "--" is taken as a word.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            // A "--" after the command keeps its place in ownArgs.
            if (command)
                own << arg;
            else
                endedBeforeCommand = true;
            continue;
        }
        // Once options have ended, or for a word that is not an option, the first word names the
        // command and every later one is its word. wordsAt records where each word lands in
        // ownArgs.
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
        // Only a long option splits at its first "=": "--port=/dev/x" gives the name --port and
        // the value /dev/x. A short option keeps any "=" in its name, so it is not found.
        const qsizetype equals = arg.startsWith(QLatin1String("--")) ? arg.indexOf(u'=') : -1;
        const QString name = equals < 0 ? arg : arg.left(equals);
        const std::optional<QString> inlineValue =
            equals < 0 ? std::nullopt : std::optional<QString>(arg.mid(equals + 1));
        const Option* option = optionNamed(name);
        if (!option) {
            refusal.refuse(QStringLiteral("unknown option '%1'").arg(name));
            continue;
        }
        // Help and version are only noted here. Every other option on the line is still read, so
        // errors in them are collected.
        if (option->role == Role::Help) {
            help = true;
            continue;
        }
        if (option->role == Role::Version) {
            version = true;
            continue;
        }
        // What names the targets, and the JSON the parent asks for itself, are
        // each run's own: all else goes to it as typed.
        const bool kept = !option->leftOutOfEachRun;
        if (kept) own << arg;
        QString value;
        if (option->takesValue()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value whatever it looks like, so "--port
                // --json" makes "--json" the port.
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
        // Global options are gathered wherever they stand. A command option before the command is
        // refused.
        if (option->global())
            globals.emplace_back(option, value);
        else if (!command)
            refusal.refuse(QStringLiteral("%1 belongs after the command").arg(name));
        else
            commandOptions.emplace_back(option, value);
    }

    // Help wins over version and over every refusal except an unknown command. "upload --help"
    // gives the upload help, while "bogus --help" gives the error.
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

    // Set before the global options are applied, so a --folder typed on the line replaces it.
    inv.folder = defaultFolder;
    // A station stands for the whole link, so the environment is not read beside
    // it; an option given beside it wins.
    engine::StationBook book;
    const std::vector<const engine::Station*> chosen =
        stationsAsked(globals, stations, book, refusal);
    // A single station sets the link. The global options are applied after this, so --port, --baud
    // and the like given beside it win.
    if (chosen.size() == 1) {
        inv.link = chosen.front()->link;
        inv.station = chosen.front()->name;
    }
    // The environment is read only for commands that talk to a controller, and never beside a
    // station. `environment.*option.environment` reads the field the option's pointer-to-member
    // names.
    if (command && command->talksToController && chosen.empty())
        for (const Option& option : options()) {
            if (!option.environment) continue;
            const QString& value = environment.*option.environment;
            // An option that was typed wins over its variable, and an empty variable counts as
            // unset.
            const bool overridden = std::any_of(globals.begin(), globals.end(),
                                                [&](const auto& g) { return g.first == &option; });
            if (!value.isEmpty() && !overridden) applyVariable(inv, option, value, refusal);
        }
    // The port is taken after each --port is applied. The other link options are applied in the
    // same loop, and the targets are built only after it, so "--port A --baud 115200 --port B"
    // gives both targets 115200.
    std::vector<platform::PortAddress> ports;
    for (const auto& [option, value] : globals) {
        apply(inv, *option, value, refusal);
        if (option->role == Role::Port) ports.push_back(inv.link.port);
    }
    // Each port with the speed, delay and reply mode given once for all.
    if (ports.size() >= 2)
        for (const platform::PortAddress& port : ports) {
            Target target{QString(), inv.link};
            target.link.port = port;
            inv.targets.push_back(target);
        }
    // Each station gets its own link, with every global option applied over it on a fresh
    // Invocation. --baud beside --all-stations therefore changes every station.
    if (chosen.size() > 1) {
        if (isGiven(globals, Role::Port))
            refusal.refuse(QStringLiteral("--port can't go with more than one station"));
        for (const engine::Station* station : chosen) {
            Invocation each;
            each.link = station->link;
            Refusal told; // the options were checked on inv above
            for (const auto& [option, value] : globals)
                apply(each, *option, value, told);
            inv.targets.push_back({station->name, each.link});
        }
    }
    // Told only when nothing else was refused, so the message speaks of the first problem.
    if (!command && !refusal.refused()) refusal.refuse(QStringLiteral("no command given"));
    const CommandForm* form = nullptr;
    if (command && !refusal.refused())
        form = readCommand(inv, *command, words, commandOptions, refusal);

    // needsPort lets a command ask for a port only in some cases; compare needs one only when a
    // side is plc. Two or more targets make a single port unnecessary.
    if (command && command->talksToController && !refusal.refused() &&
        (!command->needsPort || command->needsPort(inv))) {
        if (inv.link.port.isNone() && inv.targets.size() < 2)
            refusal.refuse(QStringLiteral("no port: give --port DEVICE or set TAMSEL_PORT"));
    }

    // Once the command is known, the hint points at that command's own help.
    if (refusal.refused()) {
        line.error = refusal.text;
        if (command)
            line.helpHint =
                QStringLiteral("tamsel-cli %1 --help").arg(QLatin1String(command->word));
        return line;
    }
    // Nothing was refused, so command is set and readCommand returned a form: readCommand returns
    // null only after refusing.
    line.action = CommandLine::Action::Run;
    line.command = command;
    line.form = form;
    line.run = form->run;
    line.change = form->change;
    line.commandWords = QString::fromLatin1(command->word);
    // The sub-word joins the command word, as in "param set".
    if (form->subWord) line.commandWords += u' ' + QString::fromLatin1(form->subWord);
    return line;
}

} // namespace cli
