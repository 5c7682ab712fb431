#include "cli/Arguments.h"

#include "engine/ListingPager.h"
#include "engine/TextNumber.h"
#include "platform/Places.h"

#include <array>
#include <utility>
#include <vector>

namespace cli {

namespace {

struct CommandName {
    Command command;
    const char* word;
};

constexpr std::array<CommandName, 11> commandNames = {{
    {Command::Ports, "ports"},
    {Command::Upload, "upload"},
    {Command::Verify, "verify"},
    {Command::Start, "start"},
    {Command::Stop, "stop"},
    {Command::Eeprom, "eeprom"},
    {Command::Status, "status"},
    {Command::Param, "param"},
    {Command::Read, "read"},
    {Command::Monitor, "monitor"},
    {Command::Lcd, "lcd"},
}};

const QStringList globalValueOptions = {QStringLiteral("--port"), QStringLiteral("--baud"),
                                        QStringLiteral("--delay"), QStringLiteral("--folder"),
                                        QStringLiteral("--trace")};
const QStringList commandValueOptions = {QStringLiteral("--area"), QStringLiteral("--line"),
                                         QStringLiteral("--cycles"), QStringLiteral("--key")};
const QStringList commandFlags = {QStringLiteral("--wide"), QStringLiteral("--json"),
                                  QStringLiteral("--hex")};

// The options each command takes besides the global ones.
QStringList optionsOf(Command command) {
    switch (command) {
    case Command::Upload:
        return {QStringLiteral("--area"), QStringLiteral("--wide")};
    case Command::Verify:
        return {QStringLiteral("--wide"), QStringLiteral("--json")};
    case Command::Monitor:
        return {QStringLiteral("--line"), QStringLiteral("--cycles"), QStringLiteral("--hex"),
                QStringLiteral("--wide")};
    case Command::Lcd:
        return {QStringLiteral("--key")};
    default:
        return {};
    }
}

// "-5" is a (bad) number, not an option.
bool isOption(const QString& arg) {
    return arg.size() > 1 && arg.front() == u'-' && !arg.at(1).isDigit();
}

// A whole number, decimal (with an optional minus) or 0x hex, and nothing else.
std::optional<qint64> wholeNumber(const QString& text) {
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    const qsizetype first = !hex && digits.startsWith(u'-') ? 1 : 0;
    if (digits.size() == first) return std::nullopt;
    for (qsizetype i = first; i < digits.size(); ++i) {
        const char16_t c = digits.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(hex && hexLetter)) return std::nullopt;
    }
    // Too long for any range here: out of range rather than no number.
    if (digits.size() - first > 12) return first ? -(qint64{1} << 50) : qint64{1} << 50;
    return digits.toLongLong(nullptr, hex ? 16 : 10);
}

// The reason a command line is refused; the first one found is told.
class Refusal {
  public:
    bool refused() const { return !text.isEmpty(); }
    void refuse(const QString& why) {
        if (text.isEmpty()) text = why;
    }
    QString text;
};

// Checks a number against its range, with the words the operator gave it by.
std::optional<qint64> numberIn(const QString& text, qint64 low, qint64 high, const QString& what,
                               const QString& range, Refusal& refusal) {
    const auto value = wholeNumber(text);
    if (!value) {
        refusal.refuse(
            QStringLiteral("%1 '%2' is not a number (decimal, or hex with 0x)").arg(what, text));
        return std::nullopt;
    }
    if (*value < low || *value > high) {
        refusal.refuse(QStringLiteral("%1 %2 is outside %3").arg(what, text, range));
        return std::nullopt;
    }
    return value;
}

std::optional<int> areaNamed(const QString& word) {
    if (word == QLatin1String("program")) return 0;
    if (word == QLatin1String("opanel")) return 1;
    if (word == QLatin1String("pmetre")) return 2;
    return std::nullopt;
}

// The command's own arguments and options, into the invocation.
void readCommandArguments(Invocation& inv, const QStringList& words,
                          const std::vector<std::pair<QString, QString>>& options,
                          Refusal& refusal) {
    const QString command = commandWord(inv.command);
    const QStringList allowed = optionsOf(inv.command);
    for (const auto& [name, value] : options) {
        if (!allowed.contains(name)) {
            refusal.refuse(QStringLiteral("%1 takes no option %2").arg(command, name));
            return;
        }
        if (name == QLatin1String("--wide")) inv.wide = true;
        if (name == QLatin1String("--json")) inv.json = true;
        if (name == QLatin1String("--hex")) inv.hex = true;
        if (name == QLatin1String("--area")) {
            const auto area = areaNamed(value);
            if (!area)
                refusal.refuse(
                    QStringLiteral("--area takes program, opanel or pmetre, not '%1'").arg(value));
            else
                inv.area = *area;
        }
        if (name == QLatin1String("--line")) {
            if (const auto n =
                    numberIn(value, -32768, engine::lastPageStart, QStringLiteral("--line"),
                             QStringLiteral("-32768..%1").arg(engine::lastPageStart), refusal))
                inv.line = static_cast<int>(*n);
        }
        if (name == QLatin1String("--cycles")) {
            if (const auto n = numberIn(value, 1, 0x7FFFFFFF, QStringLiteral("--cycles"),
                                        QStringLiteral("1..2147483647"), refusal))
                inv.cycles = static_cast<int>(*n);
        }
        if (name == QLatin1String("--key")) {
            if (const auto n = numberIn(value, 0, 255, QStringLiteral("key code"),
                                        QStringLiteral("0..255"), refusal))
                inv.key = static_cast<std::uint8_t>(*n);
        }
    }

    // Names for the positional arguments, in order; a trailing '?' marks one that may be left out.
    QStringList expected;
    switch (inv.command) {
    case Command::Upload:
    case Command::Verify:
        expected = {QStringLiteral("NAME")};
        break;
    case Command::Eeprom:
        expected = {QStringLiteral("an area (program, opanel or pmetre)")};
        break;
    case Command::Param:
        expected = {QStringLiteral("get or set")};
        if (words.isEmpty()) break;
        if (words[0] == QLatin1String("get"))
            expected << QStringLiteral("a parameter number (90..97) or all");
        else if (words[0] == QLatin1String("set"))
            expected << QStringLiteral("a parameter number (90..97)") << QStringLiteral("VALUE");
        else {
            refusal.refuse(QStringLiteral("param takes get or set, not '%1'").arg(words[0]));
            return;
        }
        break;
    case Command::Read:
        expected = {QStringLiteral("ADDRESS"), QStringLiteral("COUNT?")};
        break;
    case Command::Monitor:
        expected = {QStringLiteral("LISTING")};
        break;
    case Command::Lcd:
        expected = {QStringLiteral("a screen (1..4)")};
        break;
    default:
        break;
    }
    for (qsizetype i = words.size(); i < expected.size(); ++i)
        if (!expected[i].endsWith(u'?')) {
            refusal.refuse(QStringLiteral("%1 needs %2").arg(command, expected[i]));
            return;
        }
    if (words.size() > expected.size()) {
        refusal.refuse(
            QStringLiteral("%1: unexpected argument '%2'").arg(command, words[expected.size()]));
        return;
    }

    switch (inv.command) {
    case Command::Upload:
    case Command::Verify:
    case Command::Monitor:
        inv.name = words[0];
        if (inv.name.isEmpty())
            refusal.refuse(QStringLiteral("%1: the name is empty").arg(command));
        break;
    case Command::Eeprom:
        if (const auto area = areaNamed(words[0]))
            inv.area = *area;
        else
            refusal.refuse(
                QStringLiteral("eeprom takes program, opanel or pmetre, not '%1'").arg(words[0]));
        break;
    case Command::Param: {
        inv.setParameter = words[0] == QLatin1String("set");
        if (!inv.setParameter && words[1] == QLatin1String("all")) break;
        if (const auto n = numberIn(words[1], 90, 97, QStringLiteral("parameter"),
                                    QStringLiteral("90..97"), refusal))
            inv.parameter = static_cast<int>(*n);
        if (inv.setParameter)
            if (const auto n = numberIn(words[2], 0, 255, QStringLiteral("value"),
                                        QStringLiteral("0..255"), refusal))
                inv.value = static_cast<std::uint8_t>(*n);
        break;
    }
    case Command::Read:
        if (const auto n = numberIn(words[0], 0, 65535, QStringLiteral("address"),
                                    QStringLiteral("0..65535"), refusal))
            inv.address = static_cast<int>(*n);
        if (words.size() > 1)
            if (const auto n = numberIn(words[1], 0, 65535, QStringLiteral("count"),
                                        QStringLiteral("0..65535"), refusal))
                inv.count = static_cast<int>(*n);
        // Addresses are 16 bits: a read past the top would wrap round to 0.
        if (!refusal.refused() && inv.address + inv.count > 0x10000)
            refusal.refuse(QStringLiteral("read: %1 bytes from address %2 run past 65535")
                               .arg(words[1], words[0]));
        break;
    case Command::Lcd:
        if (const auto n = numberIn(words[0], 1, 4, QStringLiteral("LCD screen"),
                                    QStringLiteral("1..4"), refusal))
            inv.screen = static_cast<int>(*n);
        break;
    default:
        break;
    }
}

} // namespace

std::optional<Command> commandNamed(const QString& word) {
    for (const auto& entry : commandNames)
        if (word == QLatin1String(entry.word)) return entry.command;
    return std::nullopt;
}

QString commandWord(Command command) {
    for (const auto& entry : commandNames)
        if (entry.command == command) return QString::fromLatin1(entry.word);
    return {};
}

CommandLine parseCommandLine(const QStringList& args, const QString& environmentPort,
                             const QString& defaultFolder) {
    CommandLine line;
    line.helpHint = QStringLiteral("tamsel-cli --help");
    Invocation& inv = line.invocation;
    Refusal refusal;
    bool help = false;
    bool version = false;
    bool unknownCommand = false;
    std::optional<Command> command;
    QStringList words;
    std::vector<std::pair<QString, QString>> globals;
    std::vector<std::pair<QString, QString>> commandOptions;

    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !isOption(arg)) {
            if (command) {
                words << arg;
            } else if ((command = commandNamed(arg))) {
                inv.command = *command;
            } else {
                unknownCommand = true;
                refusal.refuse(QStringLiteral("unknown command '%1'").arg(arg));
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
        const bool takesValue =
            globalValueOptions.contains(name) || commandValueOptions.contains(name);
        const bool isFlag = name == QLatin1String("--fast") || commandFlags.contains(name);
        if (!takesValue && !isFlag) {
            refusal.refuse(QStringLiteral("unknown option '%1'").arg(name));
            continue;
        }
        QString value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                refusal.refuse(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
        } else if (inlineValue) {
            refusal.refuse(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (globalValueOptions.contains(name) || name == QLatin1String("--fast")) {
            globals.emplace_back(name, value);
        } else if (!command) {
            refusal.refuse(QStringLiteral("%1 belongs after the command").arg(name));
        } else {
            commandOptions.emplace_back(name, value);
        }
    }

    if (help) {
        if (unknownCommand) {
            line.error = refusal.text;
            return line;
        }
        line.action = command ? CommandLine::Action::CommandHelp : CommandLine::Action::ToolHelp;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::Version;
        return line;
    }

    inv.folder = defaultFolder;
    QString port = environmentPort;
    for (const auto& [name, value] : globals) {
        if (name == QLatin1String("--port")) port = value;
        if (name == QLatin1String("--fast")) inv.fast = true;
        if (name == QLatin1String("--trace")) {
            inv.tracePath = value;
            if (value.isEmpty()) refusal.refuse(QStringLiteral("--trace needs a file name"));
        }
        if (name == QLatin1String("--folder")) {
            inv.folder = value;
            if (value.isEmpty()) refusal.refuse(QStringLiteral("--folder needs a folder"));
            if (!inv.folder.endsWith(u'/') && !inv.folder.endsWith(u'\\')) inv.folder += u'/';
        }
        if (name == QLatin1String("--baud")) {
            if (value == QLatin1String("9600") || value == QLatin1String("115200"))
                inv.baud = value.toInt();
            else
                refusal.refuse(QStringLiteral("--baud takes 9600 or 115200, not '%1'").arg(value));
        }
        if (name == QLatin1String("--delay")) {
            bool ok = false;
            const int ms = value.toInt(&ok, 10);
            if (!ok || ms < 0 || ms > engine::maxReplyDelayMs || value.trimmed() != value)
                refusal.refuse(QStringLiteral("--delay takes whole milliseconds from 0 to %1, "
                                              "not '%2'")
                                   .arg(engine::maxReplyDelayMs)
                                   .arg(value));
            else
                inv.replyDelayMs = ms;
        }
    }
    if (!command && !refusal.refused()) refusal.refuse(QStringLiteral("no command given"));
    if (command && !refusal.refused()) readCommandArguments(inv, words, commandOptions, refusal);

    if (command && *command != Command::Ports && !refusal.refused()) {
        inv.portText = port.trimmed();
        if (inv.portText.isEmpty())
            refusal.refuse(QStringLiteral("no port: give --port DEVICE or set TAMSEL_PORT"));
        else if (platform::deviceForPortText(inv.portText).isEmpty())
            refusal.refuse(QStringLiteral("the port '%1' names no device: give a port number "
                                          "from 1, or a device path")
                               .arg(inv.portText));
    }

    if (refusal.refused()) {
        line.error = refusal.text;
        if (command)
            line.helpHint = QStringLiteral("tamsel-cli %1 --help").arg(commandWord(*command));
        return line;
    }
    line.action = CommandLine::Action::Run;
    return line;
}

} // namespace cli
