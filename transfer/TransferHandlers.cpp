/*
 * Ties the main window's transfer buttons to their work. UPLOAD and VERIFY first ask for the
 * program name. VERIFY shows a message only when a comparison actually ran. PC ++ rewrites Text3
 * with raisedReplyDelay of its own text, and EDITOR, COMPILE and Open File hand over to
 * SiblingTools and OpenFile.
 */
#include "transfer/TransferHandlers.h"

#include "console/Console.h"
#include "console/ProgramName.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "platform/Dialogs.h"
#include "transfer/OpenFile.h"
#include "transfer/ReplyDelay.h"
#include "transfer/SiblingTools.h"
#include "transfer/Upload.h"
#include "transfer/Verify.h"

#include <QLineEdit>

namespace transfer {

void Command1_Click(Console& c) {
    askProgramName(c);
    uploadProgram(c, c.state.programName);
}

void Command2_Click(Console& c) {
    askProgramName(c);
    const auto verdict = verifyProgram(c, c.state.programName);
    if (!verdict) return;
    c.dialogs.message(*verdict ? QStringLiteral("Program Verify")
                               : QStringLiteral("Program Dont Verify"));
}

void Command9_Click(Console& c) {
    c.window.Text3->setText(raisedReplyDelay(c.window.Text3->text()));
}

void Command11_Click(Console& c) {
    startTool(c, Tool::Editor);
}

void Command12_Click(Console& c) {
    startTool(c, Tool::Compiler);
}

void Command13_Click(Console& c) {
    openProgramFile(c);
}

} // namespace transfer
