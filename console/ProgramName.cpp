/*
 * Keeps the program name in shared state and in Text4 together; askProgramName stores through
 * setProgramName, so both places get the same name.
 */
#include "console/ProgramName.h"

#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

void setProgramName(Console& c, const QString& name) {
    c.state.programName = name;
    c.window.Text4->setText(name);
}

void askProgramName(Console& c) {
    const auto answer = c.dialogs.input(QStringLiteral("FILE NAME"), c.state.programName);
    // value_or turns a cancelled prompt into an empty name.
    setProgramName(c, answer.value_or(QString()));
}
