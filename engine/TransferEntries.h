#pragma once

#include "engine/History.h"

#include <QString>

namespace engine {

struct Image;
struct UploadResult;
struct VerifyResult;

// What the history keeps of an upload or a verify of a program file, the same
// for every face: the command, the area's word, the file and the SHA-256 of its
// bytes, the bytes acknowledged or compared, the doubt, and the result word
// ("interrupted" for one the operator stopped).
HistoryEntry uploadEntry(const QString& path, int area, const Image& image,
                         const UploadResult& result);
HistoryEntry verifyEntry(const QString& path, int area, const Image& image,
                         const VerifyResult& result);
// One that never began: the file could not be loaded ("bad input"), or the link
// not opened (its word).
HistoryEntry notBegunEntry(const QString& command, const QString& path, int area,
                           const Image& image, const QString& word);

} // namespace engine
