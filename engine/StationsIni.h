#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The stations file's text, read in file order with line numbers: INI sections
// of key = value lines. A comment is a line that starts with ';' or '#'; a value
// is the rest of its line as written, ';' and '#' included. Nothing is merged:
// a section or a key given twice is a problem naming both lines.
namespace engine {

// What is wrong at a line of the file (counting from 1).
struct IniProblem {
    int line = 0;
    QString text;
};

struct IniEntry {
    int line = 0;
    QString key;
    QString value; // without the blanks around it
};

// A [section] at the line of its header. Its name is as written between the
// brackets, and holds no control character.
struct IniSection {
    int line = 0;
    QString name;
    QList<IniEntry> entries;    // in file order, each key once
    QList<IniProblem> problems; // its own lines that can't be read
};

struct IniText {
    QList<IniSection> sections; // in file order, each name once
    QList<IniProblem> problems; // the file's own: lines before any section, bad headers
};

// One pass over the lines, each looked at once: the work grows with the file's
// size alone, however many sections it has.
IniText readIniText(const QByteArray& bytes);

// "line 3: ...; line 7: ..." in line order: the first few, and how many more.
QString problemsText(QList<IniProblem> problems);

} // namespace engine
