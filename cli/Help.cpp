/*
 * Builds the --help texts for the tool and for each command from the option and command tables, so
 * the usage lines follow those tables. toolHelp joins a fixed head, the global options in two
 * columns, a listing of every command's synopses with summaries at column 33, and a fixed tail.
 * commandHelp gives each form a plain usage line, adds mode and instead lines where the form has
 * such options, and follows them with the command's own help. synopsisItems decides which
 * arguments and options each kind of line shows, and wrapped breaks the lines at 80 columns.
 */
#include "cli/Help.h"

#include "cli/CommandTable.h"
#include "cli/Options.h"

namespace cli {

namespace {

const char* const toolHead = R"(Usage: tamsel-cli [OPTIONS] COMMAND [ARGS]
       tamsel-cli COMMAND --help
       tamsel-cli --help | --version

The command-line face of Tamsel, for a small programmable logic controller on a
serial line: the same frames, retries, bursts and reply delay as the window.
Message box texts of the window come as lines on standard error.

Options (before or after the command):
)";

const char* const toolTail = R"(
NAME is a base name in the folder, the area's extension added; a NAME with a
path separator is a file path, used as given. --wide is the "512 DW" box.
Numbers are decimal, or hex with 0x.

An option wins over its variable; a bad value in a variable is a usage error.
A station gives the whole link: the variables are not read beside it, and an
option given beside it wins.
--json prints one object on standard output; messages stay on standard error.

Exit status: 0 done, 1 verify found differences (save: the area holds only
zeros), 2 communication failure or the port can't be opened, 3 usage error or
file problem (nothing was sent), 4 monitor's recording could not be written on
(it keeps every whole cycle) or save's file could not be written, 5 a run on
several controllers lost one's own run (crashed, not started),
130 interrupted (Ctrl-C ends at the next step, never inside a frame).

On several ports or stations (--port given more than once, --station a,b,
--all-stations) upload, verify, save, start, stop, status, eeprom and param
run on every controller at once, each on its own link: a line per controller
as it ends, "press2: Program Verify, 1,204 bytes, 3.1 s"; on a terminal a
progress line each meanwhile. Each controller's run takes the command line as
typed, every option of the command included, less --port, --station,
--all-stations and --json; each save writes NAME-STATION (or NAME-PORT). With
--json (taken by each of them here) one object, an entry per controller with
its station, port, exit word and the command's own object. Exit 0 when all did
their work, else the worst of theirs. See tamsel-cli(1).
)";

// Wrapped lines stay within 80 characters where the items allow it; an item too long for that
// still gets a line of its own.
constexpr qsizetype width = 80;
// Option help starts at this column; a head longer than 22 characters leaves no two-space gap, so
// its help moves to the next line.
constexpr qsizetype optionHelpColumn = 24;
// Summaries in the command listing start here; a last synopsis line longer than 31 characters puts
// the summary on a line of its own.
constexpr qsizetype summaryColumn = 33;

// Gives the option's name, followed by a space and its placeholder when it takes a value.
QString optionWithValue(const Option& option) {
    QString text = QString::fromLatin1(option.name);
    if (option.takesValue()) text += u' ' + QString::fromLatin1(option.placeholder);
    return text;
}

// Which of a form's synopses: the tool's one line for it, or a usage line of its help.
enum class Line { Listing, Plain, Mode, Instead };

// True when any option in the table is used by this form at `place`; commandHelp prints a Mode or
// Instead usage line only for forms where this holds.
bool formHas(const Command& command, const CommandForm& form, Place place) {
    const QString word = QString::fromLatin1(command.word);
    for (const Option& option : options())
        if (const Use* use = option.useBy(word, form.subWord); use && use->place == place)
            return true;
    return false;
}

// The words after the command's: its arguments, then its options in the
// option table's order.
QStringList synopsisItems(const Command& command, const CommandForm& form, Line line) {
    QStringList items;
    // Arguments that an option may stand instead of are left out only by that option.
    const bool instead = formHas(command, form, Place::Instead);
    // The Instead line shows the option in place of the arguments, so it lists none of them.
    if (line != Line::Instead)
        for (const Argument& argument : form.arguments) {
            // An argument shows its literal word when it has one, else its name.
            const QString word = QString::fromLatin1(argument.word ? argument.word : argument.name);
            items << (argument.optional && !instead ? u'[' + word + u']' : word);
        }
    const QString word = QString::fromLatin1(command.word);
    // WithinMode options are gathered first because they never appear on their own, only next to
    // the Mode option.
    QStringList withinMode;
    for (const Option& option : options())
        if (const Use* use = option.useBy(word, form.subWord);
            use && use->place == Place::WithinMode)
            withinMode << u'[' + optionWithValue(option) + u']';
    for (const Option& option : options()) {
        const Use* use = option.useBy(word, form.subWord);
        if (!use) continue;
        const QString bare = optionWithValue(option);
        switch (use->place) {
        case Place::Optional:
            items << u'[' + bare + u']';
            break;
        case Place::OutsideMode:
            // OutsideMode options appear on every kind of line except the Mode line.
            if (line != Line::Mode) items << u'[' + bare + u']';
            break;
        case Place::Mode:
            // In the listing, the mode option and its WithinMode options form one bracketed group,
            // "[OPT [A] [B]]". On the Mode line they stand unbracketed, so the mode reads as
            // required. Plain and Instead lines leave them out.
            if (line == Line::Listing)
                items << u'[' + (QStringList{bare} + withinMode).join(u' ') + u']';
            else if (line == Line::Mode)
                items << bare << withinMode;
            break;
        case Place::WithinMode:
            break;
        case Place::Instead:
            // The listing offers the Instead option as an alternative after a "|". The Instead
            // line shows it alone, and the Plain and Mode lines omit it.
            if (line == Line::Listing)
                items << QStringLiteral("|") << bare;
            else if (line == Line::Instead)
                items << bare;
            break;
        }
    }
    return items;
}

// `lead` and the items one space apart, a line broken before an item that
// would pass the width, or after `breakAfter` items; a new line starts at `indent`.
QString wrapped(QString lead, const QStringList& items, qsizetype indent,
                qsizetype breakAfter = -1) {
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Breaks before item i when a space plus the item would pass 80 characters, or when i
        // equals breakAfter; -1 leaves only the width rule. For example, a 75-character line and a
        // 6-character item give 75+1+6=82, so the item starts the next line at the indent.
        if (lead.size() + 1 + items[i].size() > width || i == breakAfter) {
            text += lead + u'\n';
            lead = QString(indent, u' ') + items[i];
        } else {
            lead += u' ' + items[i];
        }
    }
    // The last line gets no newline, so callers add their own.
    return text + lead;
}

QString formWords(const Command& command, const CommandForm& form) {
    QString words = QString::fromLatin1(command.word);
    if (form.subWord) words += u' ' + QString::fromLatin1(form.subWord);
    return words;
}

QString globalOptionsHelp() {
    QString text;
    QStringList bare;
    for (const Option& option : options()) {
        if (!option.global()) continue;
        // Help and version are also named together on the final line, after the two-column part.
        if (option.role == Role::Help || option.role == Role::Version)
            bare << QString::fromLatin1(option.name);
        // Global options without help text are left out of the two-column part.
        if (!option.help) continue;
        QString head = QStringLiteral("  ");
        if (option.shortName) head += QString::fromLatin1(option.shortName) + QStringLiteral(", ");
        head += optionWithValue(option);
        QString help = QString::fromUtf8(option.help);
        // Fills {variable} and {default} in the help text from the table, the variable written
        // with a leading $.
        if (option.variable)
            help.replace(QStringLiteral("{variable}"), u'$' + QString::fromLatin1(option.variable));
        if (option.shownDefault) help.replace(QStringLiteral("{default}"), option.shownDefault());
        const QString indent(optionHelpColumn, u' ');
        // A head of up to 22 characters is padded out to column 24, with its help beside it. A
        // longer head stands alone, and its help starts on the next line at column 24.
        text += head.size() + 2 <= optionHelpColumn ? head.leftJustified(optionHelpColumn, u' ')
                                                    : head + u'\n' + indent;
        // Every further line of a multi-line help is indented to the same column.
        text += help.replace(u'\n', u'\n' + indent) + u'\n';
    }
    return text + QStringLiteral("  ") + bare.join(QStringLiteral(", ")) + u'\n';
}

QString commandsListing() {
    // Each command's lines, the first of which its summary goes beside.
    std::vector<QStringList> entries;
    std::vector<QString> summaries;
    for (const Command& command : commands()) {
        // A command listed with the previous one adds only " | " and its word to that entry's
        // first line, with no synopsis or summary of its own. If it comes first, it is listed
        // normally.
        if (command.listedWithPrevious && !entries.empty()) {
            entries.back().front() += QStringLiteral(" | ") + QString::fromLatin1(command.word);
            continue;
        }
        QStringList lines;
        for (const CommandForm& form : command.forms) {
            const QStringList items = synopsisItems(command, form, Line::Listing);
            // Continuation lines start after two spaces, the command's word and a space, which
            // puts them under the first item.
            const qsizetype indent = 2 + qstrlen(command.word) + 1;
            const auto optionsFrom = static_cast<qsizetype>(form.arguments.size());
            // listingBreak counts items after the arguments. With 2 arguments and a listingBreak
            // of 3, the line breaks before items[5], three items past the arguments.
            const qsizetype breakAfter =
                command.listingBreak > 0 ? optionsFrom + command.listingBreak : -1;
            lines << wrapped(QStringLiteral("  ") + formWords(command, form), items, indent,
                             breakAfter);
        }
        entries.push_back(lines);
        summaries.push_back(QString::fromUtf8(command.summary));
    }
    QString text;
    const QString indent(summaryColumn, u' ');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QString first = entries[i].front();
        if (!summaries[i].isEmpty()) {
            // Measures only the last line of the first form's text, since wrapping may already
            // have added newlines. For example, "  foo a" is 7 characters long, so 26 spaces bring
            // the summary to column 33.
            const qsizetype lastLine = first.size() - first.lastIndexOf(u'\n') - 1;
            first += lastLine + 2 <= summaryColumn ? QString(summaryColumn - lastLine, u' ')
                                                   : u'\n' + indent;
            // A summary's further lines also start at column 33.
            first += QString(summaries[i]).replace(u'\n', u'\n' + indent);
        }
        text += first + u'\n';
        for (qsizetype j = 1; j < entries[i].size(); ++j)
            text += entries[i][j] + u'\n';
    }
    return text;
}

// The global options a command that talks to the controller takes, in a line or two.
QString globalOptionsNamed() {
    QStringList named;
    for (const Option& option : options()) {
        if (!option.global() || !option.help) continue;
        // The short name comes first when there is one; options marked `needed` also show their
        // placeholder and the variable that supplies the default.
        QString text = option.shortName ? QString::fromLatin1(option.shortName) + u'/' : QString();
        text += QString::fromLatin1(option.name);
        if (option.needed)
            text += QStringLiteral(" %1 (default $%2)")
                        .arg(QLatin1String(option.placeholder), QLatin1String(option.variable));
        named << text;
    }
    const QString line = QStringLiteral("OPTIONS: ") + named.join(QStringLiteral(", ")) +
                         QStringLiteral("; see tamsel-cli --help.");
    // The line is split into words so wrapped can break it at any space; continuation lines start
    // at column 0.
    const QStringList words = line.split(u' ');
    return wrapped(words.front(), words.mid(1), 0) + u'\n';
}

} // namespace

QString toolHelp() {
    return QString::fromUtf8(toolHead) + globalOptionsHelp() + QStringLiteral("\nCommands:\n") +
           commandsListing() + QString::fromUtf8(toolTail);
}

QString commandHelp(const Command& command) {
    // Only commands that talk to the controller take the global options, so only their usage shows
    // [OPTIONS] and ends with the line naming them.
    const QString program = command.talksToController ? QStringLiteral("tamsel-cli [OPTIONS]")
                                                      : QStringLiteral("tamsel-cli");
    // A line broken in a usage goes on under the command's word.
    const QString usage = QStringLiteral("Usage: ");
    // Continuation lines line up after "Usage: " and the program, under the command's word.
    const qsizetype indent = usage.size() + program.size() + 1;
    QStringList usages;
    for (const CommandForm& form : command.forms)
        for (const Line line : {Line::Plain, Line::Mode, Line::Instead}) {
            // Every form gets a Plain line; Mode and Instead lines appear only when an option with
            // that place exists for the form.
            if (line == Line::Mode && !formHas(command, form, Place::Mode)) continue;
            if (line == Line::Instead && !formHas(command, form, Place::Instead)) continue;
            // Only the first usage line says "Usage: ", and later ones are indented by the same
            // width so their words line up.
            const QString lead = (usages.isEmpty() ? usage : QString(usage.size(), u' ')) +
                                 program + u' ' + formWords(command, form);
            usages << wrapped(lead, synopsisItems(command, form, line), indent);
        }
    QString text = usages.join(u'\n') + QStringLiteral("\n\n") + QString::fromUtf8(command.help);
    if (command.talksToController) text += u'\n' + globalOptionsNamed();
    return text;
}

} // namespace cli
