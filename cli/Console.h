#pragma once

#include <QString>

// Standard output and standard error, in UTF-8, written through at once so that
// lines keep their order when both go to one place.
namespace cli {

void printLine(const QString& line); // standard output
// Standard error. Control characters (in a file or port name, say) are shown
// escaped, \n or \x1b, so that a message stays one line and nothing in it
// drives the terminal.
void printErrorLine(const QString& line);
// A text the engine lays out in lines (the doctor's advice): each line as above.
void printErrorText(const QString& text);
void writeError(const QString& text); // standard error, no line end: the progress bar
void writeOut(const QString& text);   // standard output, no line end: redrawing in place

} // namespace cli
