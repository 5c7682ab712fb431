/*
 * Answers what parameter values mean from the pages table. Each function finds the row with
 * paramRow and interprets the value by the row's kind. codeMeaning is the single rule: a value is
 * allowed exactly when it has a meaning, so paramAllowed, paramMeaning, paramValueText and
 * allowedValues always agree. linkChangeNotice words what the operator must do after writing one
 * of the link parameters.
 */
#include "engine/ParamTable.h"

#include <QStringList>

namespace engine {

const Page* paramRow(int number) {
    // The row index is the number minus firstParameter; anything outside 0..pageCount-1 has no
    // row.
    const int page = number - firstParameter;
    if (page < 0 || page >= pageCount) return nullptr;
    return &pages[static_cast<size_t>(page)];
}

QString paramName(int number) {
    const Page* row = paramRow(number);
    return row ? QString::fromLatin1(row->caption) : QString();
}

namespace {

// The code's meaning, when the table gives one.
std::optional<QString> codeMeaning(const Page& row, int value) {
    switch (row.kind) {
    case Kind::Options:
        // Option codes start at 1: code 1 is options[0] and code 0 has no meaning.
        if (value >= 1 && value <= row.optionCount)
            return QString::fromLatin1(row.options[static_cast<size_t>(value - 1)]);
        return std::nullopt;
    case Kind::Baud:
        // Baud codes 1..6 index kilobaud and are shown with one decimal place.
        if (value >= 1 && value <= 6)
            return QStringLiteral("%1 kbaud").arg(kilobaud[value - 1], 0, 'f', 1);
        return std::nullopt;
    case Kind::Number:
        // A number row takes any byte.
        if (value >= 0 && value <= 255) return QString::number(value);
        return std::nullopt;
    }
    // Reached only for a kind the switch does not list.
    return std::nullopt;
}

int highestCode(const Page& row) {
    // Used only for option and baud rows; allowedValues returns before it for number rows.
    return row.kind == Kind::Baud ? 6 : row.optionCount;
}

} // namespace

QString paramMeaning(int number, int value) {
    const Page* row = paramRow(number);
    if (!row) return QStringLiteral("no such parameter");
    if (const auto meaning = codeMeaning(*row, value)) return *meaning;
    return QStringLiteral("unknown code %1").arg(value);
}

QString paramValueText(int number, int value) {
    const Page* row = paramRow(number);
    // A number row shows the bare value, so parameter 96 with 17 gives "17".
    if (row && row->kind == Kind::Number) return QString::number(value);
    if (row) {
        if (const auto meaning = codeMeaning(*row, value))
            return QStringLiteral("%1 (%2)").arg(value).arg(*meaning);
    }
    // An unknown parameter and an unknown code get the same wording.
    return QStringLiteral("%1 (unknown code)").arg(value);
}

bool paramAllowed(int number, int value) {
    const Page* row = paramRow(number);
    return row && codeMeaning(*row, value).has_value();
}

QString allowedValues(int number) {
    const Page* row = paramRow(number);
    if (!row) return QString();
    if (row->kind == Kind::Number) return QStringLiteral("0..255");
    QStringList codes;
    // Every code from 1 to highestCode has a meaning by codeMeaning's rules, so the dereference
    // below never sees nullopt.
    for (int code = 1; code <= highestCode(*row); ++code)
        codes << QStringLiteral("%1 (%2)").arg(code).arg(*codeMeaning(*row, code));
    return codes.join(QStringLiteral(", "));
}

QString paramRefusal(int number, int value) {
    // One arg call fills %2 and %3 together; for an unknown number both come out empty.
    return QStringLiteral("parameter %1 (%2) takes %3, not %4")
        .arg(number)
        .arg(paramName(number), allowedValues(number))
        .arg(value);
}

std::optional<ParamValue> firstRefused(const std::vector<ParamValue>& values) {
    for (const ParamValue& p : values)
        if (!paramAllowed(p.number, p.value)) return p;
    return std::nullopt;
}

bool changesLink(int number) {
    const Page* row = paramRow(number);
    return row && row->changesLink;
}

QString linkChangeNotice(int number, int value) {
    const QString meaning = paramMeaning(number, value);
    // The wording is chosen by the number itself, not by the row's changesLink flag.
    switch (number) {
    case 90:
        return QStringLiteral("the controller's RS 485 mode is now %1: its serial port may "
                              "answer differently from now on")
            .arg(meaning);
    case 96:
        return QStringLiteral("the controller's MODBUS address is now %1: address it as %1")
            .arg(meaning);
    case 97:
        return QStringLiteral("the controller's baud rate is now %1: talk to it at that speed")
            .arg(meaning);
    default:
        return QString();
    }
}

} // namespace engine
