// upload and verify.

#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"
#include "cli/Json.h"
#include "cli/ProgressBar.h"
#include "cli/Session.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "platform/Files.h"

#include <array>
#include <vector>

namespace cli {

namespace {

class UploadProgress : public engine::UploadListener {
  public:
    UploadProgress(ProgressBar& bar, std::int32_t length) : bar(bar), length(length) {}
    void blockWritten(std::int32_t offset) override { bar.update(std::min(offset + 5, length)); }

  private:
    ProgressBar& bar;
    std::int32_t length;
};

class VerifyRows : public engine::VerifyListener {
  public:
    explicit VerifyRows(ProgressBar& bar) : bar(bar) {}
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override {
        rows.push_back({offset, computer, plc});
    }
    void byteCompared(std::int32_t offset) override { bar.update(offset + 1); }

    std::vector<std::array<int, 3>> rows;

  private:
    ProgressBar& bar;
};

// The verdict as one JSON object, its keys in the order scripts are told.
QString verifyJson(const engine::VerifyResult& result, std::int32_t length,
                   const std::vector<std::array<int, 3>>& rows, const Session& session) {
    QStringList differences;
    for (const auto& row : rows)
        differences << JsonObject()
                           .add("address", row[0])
                           .add("computer", row[1])
                           .add("plc", row[2])
                           .text();
    const bool complete =
        result.end == engine::VerifyEnd::Verified || result.end == engine::VerifyEnd::Differs;
    std::optional<QString> error;
    if (result.end == engine::VerifyEnd::Stopped) error = QStringLiteral("interrupted");
    if (result.end == engine::VerifyEnd::Failed) error = session.problem();
    return JsonObject()
        .add("verified", result.end == engine::VerifyEnd::Verified)
        .add("complete", complete)
        .add("length", length)
        .add("compared", result.compared)
        .addRaw("differences", jsonArray(differences))
        .add("error", error)
        .text();
}

// Reads the image's area back and tells the verdict: the differences on
// standard output (or one JSON object), the message on standard error.
int compareImage(Session& session, const Invocation& inv, const engine::Image& image,
                 const engine::MemoryArea& area) {
    // The trailing 0 is compared too.
    ProgressBar bar(image.length + 1);
    VerifyRows found(bar);
    const auto result = engine::verify(session.link(), image, area, found, Session::steps());
    bar.finish(result.compared);
    if (inv.json)
        printLine(verifyJson(result, image.length, found.rows, session));
    else
        for (const auto& row : found.rows)
            printLine(QStringLiteral("%1 %2 %3").arg(row[0]).arg(row[1]).arg(row[2]));
    const QString howFar =
        QStringLiteral("%1 of %2 bytes compared").arg(result.compared).arg(image.length + 1);
    // The window's verdict texts, kept as operators know them ("Dont" included).
    switch (result.end) {
    case engine::VerifyEnd::Verified:
        printErrorLine(QStringLiteral("Program Verify"));
        return Session::toldDoubts(result.doubtfulReplies) ? exitNoCommunication : exitDone;
    case engine::VerifyEnd::Differs:
        printErrorLine(QStringLiteral("Program Dont Verify"));
        return Session::toldDoubts(result.doubtfulReplies) ? exitNoCommunication : exitDiffers;
    case engine::VerifyEnd::Failed:
        printErrorLine(QStringLiteral("Program Dont Verify"));
        printErrorLine(QStringLiteral("Verify stopped: %1.").arg(howFar));
        return exitNoCommunication;
    case engine::VerifyEnd::Stopped:
        break;
    }
    return session.interruptedAfter(howFar);
}

} // namespace

int runUpload(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::uploadArea(inv.area, inv.dw512);
    const QString path = engine::namedFilePath(inv.name, area.extension, inv.folder);
    const engine::Image image = engine::loadImageFile(files, path, area);
    if (!image.ok()) {
        printErrorLine(image.problem + QStringLiteral(" Nothing was sent to the PLC."));
        return exitBadInput;
    }
    Session session(inv);
    if (const auto failed = session.open({path})) return *failed;

    ProgressBar bar(image.length);
    UploadProgress progress(bar, image.length);
    const auto result = engine::upload(session.link(), image, area, progress, Session::steps());
    bar.finish(result.written);
    const QString howFar =
        QStringLiteral("%1 of %2 bytes written").arg(result.written).arg(image.length);
    switch (result.end) {
    case engine::TransferEnd::Done:
        return inv.verifyAfter ? compareImage(session, inv, image, area) : exitDone;
    case engine::TransferEnd::Failed:
        printErrorLine(QStringLiteral("Upload stopped: %1.").arg(howFar));
        return exitNoCommunication;
    case engine::TransferEnd::Stopped:
        break;
    }
    return session.interruptedAfter(howFar);
}

int runVerify(const Invocation& inv) {
    platform::DiskFiles files;
    const engine::MemoryArea area = engine::programArea(inv.dw512);
    const QString path = engine::namedFilePath(inv.name, area.extension, inv.folder);
    const engine::Image image = engine::loadImageFile(files, path, area);
    if (!image.ok()) {
        printErrorLine(image.problem + QStringLiteral(" Nothing was compared."));
        return exitBadInput;
    }
    Session session(inv);
    if (const auto failed = session.open({path})) return *failed;
    return compareImage(session, inv, image, area);
}

} // namespace cli
