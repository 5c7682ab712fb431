#pragma once

#include "engine/Outcome.h"

#include <QString>

namespace engine {

struct SaveResult;
struct SaveFileResult;
struct UploadResult;
struct VerifyResult;
struct MemoryArea;

// What the command line says when the status byte has no bit set.
inline const QString noErrorBitsText = QStringLiteral("no error bits set");

// One line on how a command ended, the same in the window and on the command
// line: "START acknowledged", "Upload: 40 bytes written to the program area",
// "No Comunication (START)". Empty for an operation the operator stopped.
QString acknowledgeVerdict(const QString& command, const ReplyResult& result);
QString errorStatusVerdict(const ReplyResult& result);
QString uploadVerdict(const UploadResult& result, const MemoryArea& area);
QString verifyVerdict(const VerifyResult& result);
// The verify's verdict as the faces have always said it: "Program Verify" or
// "Program Dont Verify". A match read from doubtful replies says "The program
// may match: 2 replies were doubtful", a verify that compared nothing "Could not
// read the controller: nothing was compared"; empty for one the operator stopped.
QString verifyMessage(const VerifyResult& result);
// The differences in live memory, to follow a verdict: "3 differences in the
// LCD screens, which the controller rewrites while it runs"; empty when none.
QString verifyLiveNote(const VerifyResult& result);
// A save's end; for one that read its bytes, what the face says once the file is
// written: "Saved 1,204 bytes to ~/nordak/old.plx".
QString saveVerdict(const SaveResult& result, const MemoryArea& area);
QString savedVerdict(std::int32_t bytes, const QString& shownPath);
// A save into a file, whatever its end, with the path as the face shows paths.
QString saveFileVerdict(const SaveFileResult& result, const QString& shownPath);
// The live memory a save left out or kept, to follow its verdict: "the LCD
// screens at 0x3B70 were left out: the controller rewrites them", "the file
// holds the LCD screens at 0x3B70, which the controller rewrites while it runs";
// empty when it met none.
QString saveLiveNote(const SaveResult& result);
QString saveLiveNote(const SaveFileResult& result);
// A command that ended because the link gave up, e.g. a monitor: "No
// Comunication (MONITOR)"; empty when it did not.
QString gaveUpVerdict(const QString& command, const LinkOutcome& outcome);

} // namespace engine
