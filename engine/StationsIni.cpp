#include "engine/StationsIni.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <vector>

namespace engine {

namespace {

// A file with more wrong lines than this is not a stations file gone a little wrong.
constexpr qsizetype problemsShown = 10;

// Characters that would move the cursor, hide text or turn it around on a
// terminal or in a box: controls (a tab stands between words only), format
// characters such as U+202E, and line or paragraph separators.
std::optional<char32_t> unsafeCharacter(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (code == u'\t') continue;
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return code;
        default:
            break;
        }
    }
    return std::nullopt;
}

QString controlText(char32_t code) {
    return QStringLiteral("a control character (U+%1)")
        .arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

// The section the lines under a header go to.
struct Reading {
    IniText text;
    QHash<QString, qsizetype> sectionAt;       // name: index in text.sections
    std::vector<QHash<QString, int>> keyLines; // per section: key, its line
    qsizetype current = -1;                    // no section yet
    bool lost = false;                         // under a header that can't be read

    // A line under a section is that station's problem; one before any, the file's.
    void problem(int line, const QString& why) {
        if (lost) return;
        (current < 0 ? text.problems : text.sections[current].problems).append({line, why});
    }
    // Its lines can't be told to any station: the file as a whole is wrong.
    void lostHeader(int line, const QString& why) {
        current = -1;
        lost = true;
        text.problems.append({line, why});
    }
    void header(int line, const QString& trimmed);
    void entry(int line, const QString& trimmed);
};

void Reading::header(int line, const QString& trimmed) {
    if (!trimmed.endsWith(u']')) {
        lostHeader(line, QStringLiteral("a [station] header without its ']' at the end"));
        return;
    }
    lost = false;
    const QString name = trimmed.mid(1, trimmed.size() - 2);
    if (const auto found = sectionAt.constFind(name); found != sectionAt.constEnd()) {
        // One station written twice: which of them was meant is not known.
        current = *found;
        IniSection& first = text.sections[current];
        first.problems.append(
            {line, QStringLiteral("[%1] again, first at line %2").arg(name).arg(first.line)});
        return;
    }
    current = text.sections.size();
    sectionAt.insert(name, current);
    text.sections.append({line, name, {}, {}});
    keyLines.emplace_back();
}

void Reading::entry(int line, const QString& trimmed) {
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0) {
        problem(line, QStringLiteral("neither a [station] header nor key = value"));
        return;
    }
    if (current < 0) {
        problem(line, QStringLiteral("key = value before the first [station] section"));
        return;
    }
    const QString key = trimmed.left(equals).trimmed();
    if (key.isEmpty()) {
        problem(line, QStringLiteral("no key before '='"));
        return;
    }
    QHash<QString, int>& keys = keyLines[static_cast<std::size_t>(current)];
    if (const auto found = keys.constFind(key); found != keys.constEnd()) {
        problem(line, QStringLiteral("'%1' again, first at line %2").arg(key).arg(*found));
        return;
    }
    keys.insert(key, line);
    text.sections[current].entries.append({line, key, trimmed.mid(equals + 1).trimmed()});
}

} // namespace

IniText readIniText(const QByteArray& bytes) {
    Reading reading;
    QByteArrayView rest(bytes);
    // Editors on Windows start a UTF-8 file with a byte order mark.
    if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
    int line = 0;
    while (!rest.isEmpty()) {
        ++line;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r')) raw.chop(1);
        // Each line on its own: a sequence cut at its end is wrong, and a byte order
        // mark within the file is a character like any other.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        const QString trimmed = QString(utf8(raw)).trimmed();
        if (trimmed.isEmpty() || trimmed.front() == u';' || trimmed.front() == u'#') continue;
        const bool isHeader = trimmed.front() == u'[';
        // Nothing of a line that could drive a terminal is kept, or told back.
        const auto code = unsafeCharacter(trimmed);
        if (utf8.hasError() || code) {
            const QString why =
                utf8.hasError() ? QStringLiteral("not UTF-8 text") : controlText(*code);
            if (isHeader)
                reading.lostHeader(line, why + QStringLiteral(" in a [station] header"));
            else
                reading.problem(line, why);
        } else if (isHeader) {
            reading.header(line, trimmed);
        } else {
            reading.entry(line, trimmed);
        }
    }
    return reading.text;
}

QString problemsText(QList<IniProblem> problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const IniProblem& a, const IniProblem& b) { return a.line < b.line; });
    QStringList shown;
    for (qsizetype i = 0; i < problems.size() && i < problemsShown; ++i)
        shown << QStringLiteral("line %1: %2").arg(problems[i].line).arg(problems[i].text);
    QString text = shown.join(QStringLiteral("; "));
    if (problems.size() > problemsShown)
        text += QStringLiteral("; and %1 more").arg(problems.size() - problemsShown);
    return text;
}

} // namespace engine
