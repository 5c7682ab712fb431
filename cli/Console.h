#pragma once

#include <QString>
#include <QStringList>

// Standard output and standard error, in UTF-8, written through at once so that
// lines keep their order when both go to one place.
namespace cli {

void printLine(const QString& line); // standard output
// A row of a table on standard output: names in it (files, ports, stations) are
// anyone's, so control characters are shown escaped as on standard error.
void printTableLine(const QString& line);
// The text with its control characters escaped, \n or \x1b: a cell of a table,
// before its width is measured.
QString escapedText(const QString& text);
// Standard error. Control characters (in a file or port name, say) are shown
// escaped, \n or \x1b, so that a message stays one line and nothing in it
// drives the terminal.
void printErrorLine(const QString& line);
// A text the engine lays out in lines (the doctor's advice): each line as above.
void printErrorText(const QString& text);
// A line drawn in place on standard error (the progress bar), redrawn by the
// next call. Any line printed meanwhile, on either stream, first clears it.
void writeLiveLine(const QString& text);
// Rows drawn in place on standard error, as one live line is: the next call
// redraws them, and a line printed meanwhile first clears them. Each row must fit
// the terminal's width, or the rows above would not be found again.
void writeLiveRows(const QStringList& rows);
// A line for the parent process that reads this one's standard error: it starts
// with the record mark, which no other line holds (they show control characters
// escaped), so the parent tells it from the messages.
void writeRecord(const QString& text);
inline constexpr char16_t recordMark = 0x1E;
// Ends the live line where it stands: it stays shown, and the next line starts below.
void endLiveLine();
void writeOut(const QString& text); // standard output, no line end: redrawing in place

} // namespace cli
