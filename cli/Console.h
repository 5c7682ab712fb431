#pragma once

#include <QString>

// Standard output and standard error, in UTF-8, written through at once so that
// lines keep their order when both go to one place.
namespace cli {

void printLine(const QString& line);      // standard output
void printErrorLine(const QString& line); // standard error
void writeError(const QString& text);     // standard error, no line end: the progress bar
void writeOut(const QString& text);       // standard output, no line end: redrawing in place

} // namespace cli
