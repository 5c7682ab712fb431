#pragma once

#include <QString>

struct Console;

// Stores the program name and shows it in Text4.
void setProgramName(Console& c, const QString& name);

// The "FILE NAME" prompt with the current name as default; the answer is stored as
// typed, and a cancelled prompt stores "".
void askProgramName(Console& c);
