// Verify on the engine alone: differences in live memory, and doubtful bytes
// read again.
#include "engine/CommandVerdict.h"
#include "engine/Verify.h"
#include "tests/engine/EngineRig.h"

#include <utility>
#include <vector>

using namespace engine;

namespace {

// The first bytes on the wire at each verify, before any byte read. The wire size checked below is
// these 5 bytes plus one 9-byte read frame for each compared byte.
const QByteArray burst = hex("08 02 0A FF FF");

// One reported difference: the offset from the area's base, the image's byte, the controller's
// byte, and whether it lay in live memory. The defaulted == lets whole vectors of rows be
// compared.
struct Row {
    int offset;
    int computer;
    int plc;
    bool live;
    friend bool operator==(const Row&, const Row&) = default;
};

// Only the program's differences are told by difference().
struct Rows : VerifyListener {
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override {
        rows.push_back({offset, computer, plc, false});
    }
    // The region itself is not kept; the tests check regions through result.liveDiffering instead.
    void liveDifference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc,
                        const LiveRegion&) override {
        rows.push_back({offset, computer, plc, true});
    }
    // Records each offset compared, so a test can see that every byte, the closing 0 included, was
    // compared in order.
    void byteCompared(std::int32_t offset) override { compared.push_back(offset); }
    std::vector<Row> rows;
    std::vector<std::int32_t> compared;
};

// The image of what the area holds from its base, `length` bytes and a closing 0.
Image imageOf(const std::array<std::uint8_t, 65536>& memory, const MemoryArea& area,
              std::int32_t length) {
    Image image;
    // Copies length bytes starting at area.base, so base + length must stay within the 65536-byte
    // memory.
    image.bytes = QByteArray(reinterpret_cast<const char*>(memory.data()) + area.base, length);
    // The closing 0 is in bytes but not in length. That is why verify is expected to compare
    // length + 1 bytes.
    image.bytes.append('\0');
    image.length = length;
    return image;
}

// Takes the 16-bit address a read frame asks for, low byte at index 4 and high byte at index 5.
// For first (25 00 01 00 00 24 00 FF FF) this is 0x2400.
int addressOf(const QByteArray& frame) {
    return static_cast<std::uint8_t>(frame.at(4)) | static_cast<std::uint8_t>(frame.at(5)) << 8;
}

using Verify = EngineRig;

} // namespace

// The file was saved with the LCD screens (and the LP words) inside; the
// controller has since rewritten some of them. Without "512 DW" 0x3C10 is an
// LP word, with it program memory.
TEST_F(Verify, DifferencesInLiveMemoryAloneDoNotFailAndAreCountedApart) {
    const struct {
        const char* what;
        bool dw512;
        std::vector<int> changed; // addresses the controller changed after the save
        VerifyEnd end;
        std::int32_t program;
        std::int32_t live;
        std::vector<LiveRegion> regions;
        const char* note;
        const char* message;
    } cases[] = {
        {"three in the screens",
         false,
         {0x3B70, 0x3B90, 0x3BEF},
         VerifyEnd::Verified,
         0,
         3,
         {liveRegions(false)[0]},
         "3 differences in the LCD screens, which the controller rewrites while it runs",
         "Program Verify"},
        {"and an LP word",
         false,
         {0x3B70, 0x3C10},
         VerifyEnd::Verified,
         0,
         2,
         liveRegions(false),
         "2 differences in the LCD screens and the LP words, which the controller rewrites "
         "while it runs",
         "Program Verify"},
        {"and one in the program",
         false,
         {0x3B70, 0x3B6F},
         VerifyEnd::Differs,
         1,
         1,
         {liveRegions(false)[0]},
         "1 difference in the LCD screens, which the controller rewrites while it runs",
         "Program Dont Verify"},
        {"512 DW, in the screens",
         true,
         {0x3BB0},
         VerifyEnd::Verified,
         0,
         1,
         liveRegions(true),
         "1 difference in the LCD screens, which the controller rewrites while it runs",
         "Program Verify"},
        {"512 DW, at 0x3C10",
         true,
         {0x3BB0, 0x3C10},
         VerifyEnd::Differs,
         1,
         1,
         liveRegions(true),
         "1 difference in the LCD screens, which the controller rewrites while it runs",
         "Program Dont Verify"},
        {"none", true, {}, VerifyEnd::Verified, 0, 0, {}, "", "Program Verify"},
    };
    for (const auto& c : cases) {
        memory.fill(0);
        const MemoryArea area = programArea(c.dw512);
        // The area runs from its base up to 0x3C20, so 0x3C10 and the screen addresses fall inside
        // it whichever area programArea gives.
        const std::int32_t length = 0x3C20 - area.base;
        for (std::int32_t i = 0; i < length; ++i)
            memory[static_cast<size_t>(area.base + i)] = static_cast<std::uint8_t>(i % 250 + 1);
        const Image image = imageOf(memory, area, length);
        // Flipping the top bit after the image was taken makes each listed address differ. The
        // controller's byte is then the image's byte ^ 0x80, as the expected rows assume.
        for (const int address : c.changed)
            memory[static_cast<size_t>(address)] ^= 0x80;
        Rows rows;
        port.wire.clear();
        const auto result = verify(link, image, area, rows, {});
        EXPECT_EQ(result.end, c.end) << c.what;
        // One more than length because the image's closing 0 is compared too.
        EXPECT_EQ(result.compared, length + 1) << c.what;
        EXPECT_EQ(result.programDifferences, c.program) << c.what;
        EXPECT_EQ(result.liveDifferences, c.live) << c.what;
        EXPECT_EQ(result.liveDiffering, c.regions) << c.what;
        EXPECT_EQ(verifyLiveNote(result), QLatin1String(c.note)) << c.what;
        EXPECT_EQ(verifyMessage(result), QLatin1String(c.message)) << c.what;
        std::vector<Row> expected;
        for (const int address : c.changed) {
            // Each expected row is marked live where liveRegionAt finds a region for the address.
            // The rows are sorted by offset because verify reports them in address order, while a
            // case may list 0x3B6F after 0x3B70.
            const int offset = address - area.base;
            const auto held = static_cast<int>(image.bytes.at(offset)) & 0xFF;
            expected.push_back(
                {offset, held, held ^ 0x80, liveRegionAt(c.dw512, address).has_value()});
        }
        std::sort(expected.begin(), expected.end(),
                  [](const Row& a, const Row& b) { return a.offset < b.offset; });
        EXPECT_EQ(rows.rows, expected) << c.what;
        EXPECT_EQ(rows.compared.size(), static_cast<size_t>(length + 1)) << c.what;
        EXPECT_EQ(port.wire.size(), 5 + (length + 1) * 9) << c.what;
    }
    // No case may have raised a message through the rig's listener.
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

// A doubtful reply is read again; the first read without doubt is compared, and
// the doubt no longer counts. One that stays doubtful is compared all the same,
// and the match is only a may-match.
TEST_F(Verify, ADoubtfulByteIsReadAgainAndOnlyDoubtThatStayedCounts) {
    const MemoryArea area = programArea(false);
    memory[0x2400] = 1;
    memory[0x2401] = 2;
    memory[0x2402] = 3;
    const Image image = imageOf(memory, area, 3);
    // Nine-byte read frames for 0x2400, 0x2401 and 0x2402, then closing for 0x2403, the image's
    // closing 0.
    const QByteArray first = hex("25 00 01 00 00 24 00 FF FF");
    const QByteArray second = hex("26 00 01 00 01 24 00 FF FF");
    const QByteArray third = hex("27 00 01 00 02 24 00 FF FF");
    const QByteArray closing = hex("28 00 01 00 03 24 00 FF FF");
    // Makes a port answer that gives doubtful for the first times reads of doubtfulAt and the
    // memory byte otherwise. Each lambda keeps its own copy of left, so each block starts with a
    // fresh count.
    const auto answering = [this](int doubtfulAt, int times, const QByteArray& doubtful) {
        return [this, doubtfulAt, times, doubtful, left = times](const QByteArray& frame) mutable {
            const int address = addressOf(frame);
            if (address == doubtfulAt && left > 0) {
                --left;
                return doubtful;
            }
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
    };
    {
        // Not its own value, with a byte no frame owes: read again, it is 02.
        port.answer = answering(0x2401, 1, hex("07 02"));
        Rows rows;
        port.wire.clear();
        const auto result = verify(link, image, area, rows, {});
        EXPECT_EQ(result.end, VerifyEnd::Verified);
        EXPECT_TRUE(rows.rows.empty());
        EXPECT_EQ(result.reReads, 1);
        EXPECT_EQ(result.doubtfulReplies, 0);
        EXPECT_EQ(rows.compared, (std::vector<std::int32_t>{0, 1, 2, 3}));
        // second is sent twice: the reply 07 02 brought a byte no frame owes, so 0x2401 was read
        // once more, and the 02 it then gave matched.
        EXPECT_EQ(port.wire, burst + first + second + second + third + closing);
        EXPECT_EQ(verifyMessage(result), QStringLiteral("Program Verify"));
    }
    {
        // The second byte's answer is another frame's (09); its own comes late and
        // waits before the third byte's frame: both are read again.
        port.answer = answering(0x2401, 1, hex("09"));
        bool late = true;
        // Once 09 has been taken, the 02 owed to the 0x2401 read is preloaded, so it arrives as
        // the reply to the 0x2402 frame. std::exchange lets this happen only once.
        port.onRead = [&](const QByteArray& taken) {
            if (taken == hex("09") && std::exchange(late, false)) port.preload(hex("02"));
        };
        Rows rows;
        port.wire.clear();
        const auto result = verify(link, image, area, rows, {});
        port.onRead = nullptr;
        EXPECT_EQ(result.end, VerifyEnd::Verified);
        EXPECT_TRUE(rows.rows.empty()) << "09 is no difference: it was another frame's";
        EXPECT_EQ(result.reReads, 2);
        EXPECT_EQ(result.doubtfulReplies, 0);
        EXPECT_EQ(rows.compared, (std::vector<std::int32_t>{0, 1, 2, 3}));
        // third is sent again for the stray 02 it got, then second again for the 09. That makes
        // reReads 2.
        EXPECT_EQ(port.wire, burst + first + second + third + third + second + closing);
    }
    {
        // Doubtful at every read: compared all the same, never a plain match.
        port.answer = answering(0x2402, 4, hex("03 03"));
        Rows rows;
        port.wire.clear();
        const auto result = verify(link, image, area, rows, {});
        EXPECT_EQ(result.end, VerifyEnd::Verified);
        EXPECT_EQ(result.reReads, 3);
        EXPECT_EQ(result.doubtfulReplies, 1)
            << "the value taken; the reads it replaced count no more";
        EXPECT_EQ(port.wire, burst + first + second + third + third + third + third + closing);
        EXPECT_EQ(verifyMessage(result),
                  QStringLiteral("The program may match: 1 reply was doubtful"));
        EXPECT_EQ(verifyVerdict(result),
                  QStringLiteral("Verify: the program may match: 1 reply was doubtful"));
    }
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

TEST_F(Verify, AControllerThatNeverAnsweredIsNotReadAndNotSaidToDiffer) {
    // With silent set, the rig's controller gives no reply. verify ends Failed with nothing
    // compared, rather than reporting differences.
    silent = true;
    Rows rows;
    const auto result =
        verify(link, imageOf(memory, programArea(false), 7), programArea(false), rows, {});
    EXPECT_EQ(result.end, VerifyEnd::Failed);
    EXPECT_EQ(result.compared, 0);
    EXPECT_EQ(verifyMessage(result),
              QStringLiteral("Could not read the controller: nothing was compared"));
}
