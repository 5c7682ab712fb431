// The parameters file, and writing its values with a read-back of each.
#include "engine/ParamFile.h"
#include "engine/ParamWrite.h"
#include "tests/engine/EngineRig.h"

#include <vector>

using namespace engine;

namespace {

// What `param get all --json` prints on a clean run.
const QByteArray printedByParamGet =
    R"({"parameters": [{"number": 90, "value": 2}, {"number": 91, "value": 4}, )"
    R"({"number": 92, "value": 2}, {"number": 93, "value": 1}, {"number": 94, "value": 4}, )"
    R"({"number": 95, "value": 1}, {"number": 96, "value": 1}, {"number": 97, "value": 255}], )"
    R"("complete": true, "doubtful": 0, "error": null})"
    "\n";

} // namespace

// The printed text reads into eight values and writes back to the very same bytes, trailing
// newline included.
TEST(ParamFile, ReadsWhatParamGetAllPrintsAndWritesItTheSameWay) {
    const ParamFile file = readParamFile(printedByParamGet);
    ASSERT_TRUE(file.ok()) << file.problem.toStdString();
    ASSERT_EQ(file.values.size(), 8u);
    EXPECT_EQ(file.values.front(), (ParamValue{90, 2}));
    EXPECT_EQ(file.values.back(), (ParamValue{97, 255}));
    EXPECT_EQ(paramFileText(file.values), printedByParamGet);

    // A hand-written file: some parameters, in its own order, the rest left out.
    const ParamFile some = readParamFile(R"({"parameters": [{"value": 7, "number": 96},
                                                             {"number": 90, "value": 0}]})");
    // Keys may come in any order within an object, and the values keep the file's own order rather
    // than being sorted by number.
    EXPECT_EQ(some.values, (std::vector<ParamValue>{{96, 7}, {90, 0}}));
}

// Duplicate keys are looked for within one object only. "number" in sibling objects, in a nested
// object or as a string value is not counted as given twice.
TEST(ParamFile, KeysAloneInTheirObjectsPass) {
    // The same key in objects side by side or nested, and key-like strings as values.
    const ParamFile file =
        readParamFile(R"({"parameters": [{"number": 90, "value": 1}, {"value": 2, "number": 91}],)"
                      R"( "note": {"number": "value", "x": [{"number": 1}]}, "error": null})");
    EXPECT_EQ(file.problem, QString());
    EXPECT_EQ(file.values, (std::vector<ParamValue>{{90, 1}, {91, 2}}));
}

TEST(ParamFile, ABadFileIsRefusedNamingWhatIsWrong) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "not JSON: illegal value at byte 0"},
        {R"({"parameters": [{"number": 90, "value": 1})",
         "not JSON: unterminated array at byte 42"},
        {"[1, 2]", "not a JSON object as param get all --json prints"},
        {"{}", R"(no "parameters" array)"},
        {R"({"parameters": {"90": 1}})", R"(no "parameters" array)"},
        {R"({"parameters": []})", R"(the "parameters" array is empty)"},
        {R"({"parameters": [7]})", R"(parameters[0] is not an object {"number": N, "value": V})"},
        {R"({"parameters": [{"number": 89, "value": 1}]})",
         "parameters[0]: the number is 89, not a parameter 90..97"},
        {R"({"parameters": [{"number": 98, "value": 1}]})",
         "parameters[0]: the number is 98, not a parameter 90..97"},
        {R"({"parameters": [{"number": "90", "value": 1}]})",
         R"(parameters[0]: the number is "90", not a parameter 90..97)"},
        {R"({"parameters": [{"value": 1}]})",
         "parameters[0]: the number is missing, not a parameter 90..97"},
        {R"({"parameters": [{"number": 90, "value": 1}, {"number": 91, "value": 256}]})",
         "parameters[1]: parameter 91's value is 256, not 0..255"},
        {R"({"parameters": [{"number": 90, "value": -1}]})",
         "parameters[0]: parameter 90's value is -1, not 0..255"},
        {R"({"parameters": [{"number": 90, "value": 1.5}]})",
         "parameters[0]: parameter 90's value is 1.5, not 0..255"},
        {R"({"parameters": [{"number": 90, "value": null}]})",
         "parameters[0]: parameter 90's value is null, not 0..255"},
        {R"({"parameters": [{"number": 90}]})",
         "parameters[0]: parameter 90's value is missing, not 0..255"},
        {R"({"parameters": [{"number": 90, "value": 1}, {"number": 90, "value": 2}]})",
         "parameters[1]: parameter 90 is given twice"},
        // A key given twice in one object: a JSON reader would keep one of them
        // without a word. Escaped or not, a key is its text; a string value that
        // reads like a key is none.
        {R"({"parameters": [{"number": 90, "value": 1, "value": 2}]})",
         R"(the key "value" is given twice in one object)"},
        {R"({"parameters": [{"number": 90, "value": 1}], "parameters": [{"number": 91, "value": 1}]})",
         R"(the key "parameters" is given twice in one object)"},
        {R"({"parameters": [{"number": 90, "n\u0075mber": 91, "value": 1}]})",
         R"(the key "number" is given twice in one object)"},
        {R"({"error": null, "x\"y": {"a": 1, "b": 2}, "x\"y": 3, "parameters": []})",
         R"(the key "x"y" is given twice in one object)"},
        // A file of a read gone wrong holds values that may not be the controller's.
        {R"({"parameters": [{"number": 90, "value": 1}], "complete": false})",
         "it records a read that did not complete"},
        {R"({"parameters": [{"number": 90, "value": 1}], "doubtful": 1})",
         "it records replies that may be other frames'"},
        {R"({"parameters": [{"number": 90, "value": 1}], "error": "no reply"})",
         R"(it records an error, "no reply")"},
    };
    // Each bad file gives its problem and no values at all, even when earlier entries were good,
    // as with the 256 at parameters[1].
    for (const auto& c : cases) {
        const ParamFile file = readParamFile(c.text);
        EXPECT_EQ(file.problem, QString::fromUtf8(c.problem)) << c.text;
        EXPECT_TRUE(file.values.empty()) << c.text;
    }
}

namespace {

// Each listener call becomes one line, so writes and read-backs can be checked in order as a
// single list.
struct Told : ParamWriteListener {
    void written(const ParamValue& param) override {
        said << QStringLiteral("wrote %1").arg(param.number);
    }
    void readBack(const ParamValue& expected, std::uint8_t got) override {
        said << QStringLiteral("read %1 = %2").arg(expected.number).arg(got);
    }
    QStringList said;
};

// A controller that holds parameters and keeps 97 at 1 whatever is written.
struct ParamWrite : EngineRig {
    // Current values of parameters 90 to 97, indexed by number minus 90.
    std::array<std::uint8_t, 8> held{2, 4, 2, 1, 4, 1, 1, 1};
    void SetUp() override {
        EngineRig::SetUp();
        port.answer = [this](const QByteArray& frame) {
            const auto command = static_cast<std::uint8_t>(frame.at(2));
            // Byte 4 of a frame is the parameter number, and the frames these tests send only
            // carry 90..97.
            auto& value = held[static_cast<size_t>(static_cast<std::uint8_t>(frame.at(4)) - 90)];
            // Command 20 answers with the held value. Any other command stores byte 3 as the
            // value, except for 97, and answers 0xA5.
            if (command == 20) return QByteArray(1, static_cast<char>(value));
            if (frame.at(4) != 97) value = static_cast<std::uint8_t>(frame.at(3));
            return hex("A5");
        };
    }
};

} // namespace

TEST_F(ParamWrite, WritesEachInOrderThenReadsEachBackAndListsWhatDiffers) {
    Told told;
    // Three writes in the given order, then a read of each in that same order.
    const auto result = writeParameters(link, {{96, 7}, {97, 3}, {90, 0}}, told, Steps{});
    EXPECT_EQ(port.frames, (std::vector<QByteArray>{
                               hex("7C 00 15 07 60 00 00 FF FF"), // write 96 = 7
                               hex("79 00 15 03 61 00 00 FF FF"), // write 97 = 3
                               hex("6F 00 15 00 5A 00 00 FF FF"), // write 90 = 0
                               hex("74 00 14 00 60 00 00 FF FF"), // read 96
                               hex("75 00 14 00 61 00 00 FF FF"), // read 97
                               hex("6E 00 14 00 5A 00 00 FF FF"), // read 90
                           }));
    // 97 reads back as 1 because the rig ignores writes to it.
    EXPECT_EQ(told.said, (QStringList{"wrote 96", "wrote 97", "wrote 90", "read 96 = 7",
                                      "read 97 = 1", "read 90 = 0"}));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.end, TransferEnd::Done);
    EXPECT_EQ(result.written, 3);
    // Only 97 differs, listed with the value read back, 1, rather than the 3 written.
    EXPECT_EQ(result.differences, (std::vector<ParamValue>{{97, 1}}));
}

TEST_F(ParamWrite, ALostControllerEndsItAtThatExchangeAndAStopBeforeTheNext) {
    Told told;
    int exchanges = 0;
    const auto answer = port.answer;
    port.answer = [&](const QByteArray& frame) {
        // The second exchange and every later one get an empty reply. The write of 96 is
        // acknowledged, and the write of 97 goes out unanswered.
        return ++exchanges >= 2 ? QByteArray() : answer(frame);
    };
    const auto failed = writeParameters(link, {{96, 7}, {97, 3}}, told, Steps{});
    EXPECT_EQ(failed.end, TransferEnd::Failed);
    EXPECT_EQ(failed.status, ExchangeStatus::NoReply);
    // written counts acknowledged writes only. readBack stays empty because the reads never start.
    EXPECT_EQ(failed.written, 1);
    EXPECT_TRUE(failed.readBack.empty());
    // The write went out: only its acknowledge is missing.
    EXPECT_EQ(failed.unacknowledged, (ParamValue{97, 3}));
    EXPECT_EQ(paramWriteProgress(failed, 2),
              "1 of 2 parameters written (and parameter 97 may have been: its acknowledge was "
              "lost), 0 read back");

    // The rig's own answer is restored and frames are cleared, so the stopped run's count starts
    // fresh.
    port.answer = answer;
    port.frames.clear();
    int steps = 0;
    // No yield function, and a stop that says true from its fourth call on. The test expects two
    // writes and one read-back to go out before it takes effect.
    const auto stopped = writeParameters(link, {{96, 7}, {97, 3}}, told,
                                         Steps{nullptr, [&] { return ++steps > 3; }});
    EXPECT_EQ(stopped.end, TransferEnd::Stopped);
    EXPECT_EQ(stopped.written, 2);
    EXPECT_EQ(stopped.readBack.size(), 1u);
    EXPECT_EQ(port.frames.size(), 3u) << "whole exchanges only, none after the stop";
    // No exchange was cut short, so nothing is unacknowledged and the progress text has no
    // parenthesis.
    EXPECT_FALSE(stopped.unacknowledged);
    EXPECT_EQ(paramWriteProgress(stopped, 2), "2 of 2 parameters written, 1 read back");
}
