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
// A save's end; for one that read its bytes, what the face says once the file is
// written: "Saved 1,204 bytes to ~/nordak/old.plx".
QString saveVerdict(const SaveResult& result, const MemoryArea& area);
QString savedVerdict(std::int32_t bytes, const QString& shownPath);
// A save into a file, whatever its end, with the path as the face shows paths.
QString saveFileVerdict(const SaveFileResult& result, const QString& shownPath);
// A command that ended because the link gave up, e.g. a monitor: "No
// Comunication (MONITOR)"; empty when it did not.
QString gaveUpVerdict(const QString& command, const LinkOutcome& outcome);

} // namespace engine
