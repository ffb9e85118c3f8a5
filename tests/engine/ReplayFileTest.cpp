/*
 * Checks the text format of replay recordings from both sides: what serialize() writes must read
 * back unchanged, and damaged text must be refused with a one-line reason. everyRecord() builds
 * one recording with all the record kinds used here, which the first test compares field by field
 * and the second cuts short. The damaged cases run through one parameterized test, mostly as a
 * valid header, kHead, followed by one bad record. A recording that merely stops after a whole
 * line is not damage: it reads, but is not marked as ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/replay/ReplayFile.h"

using engine::ReplayFile;
using Phase = engine::EventDispatcher::TouchPhase;

namespace {

ReplayFile::Event event(uint64_t frame, ReplayFile::Event::Kind kind) {
    ReplayFile::Event e;
    e.frame = frame;
    e.kind = kind;
    return e;
}

// One of every record, with the values most likely to be mangled: a coordinate that is no short decimal,
// a key without a name, a bridge value with nesting, an HTTP body with line ends and bytes that are no text.
ReplayFile everyRecord() {
    ReplayFile f;
    f.header.gameVersion = "1.2.3";
    // Above 2147483647, so reading the seed as a signed 32-bit number would fail or change it.
    f.header.seed = 4000000000u;
    f.header.seedStep = 1;
    f.header.startLevel = 7;
    // File contents may hold line ends and zero bytes, so they cannot be read line by line. The
    // explicit length of 4 keeps the part after the zero byte, where a plain literal would stop at
    // "a".
    f.header.files = {{"settings.plist", "<plist>\n</plist>\n"},
                      {"game_data.plist", std::string("a\0b\n", 4)}};
    ReplayFile::Event touch = event(0, ReplayFile::Event::Kind::Touches);
    touch.phase = Phase::Moved;
    engine::Touch t;
    t.id = 3;
    // A third needs nine significant digits to come back as the same float, and 479.99997 is the
    // float just below 480, so rounding to fewer digits would turn it into 480.
    t.location = engine::Vec2(1.0f / 3.0f, 479.99997f);
    touch.touches = {t, t};
    touch.touches[1].id = 4;
    f.events.push_back(touch);
    // Two keys and a focus change share frame 5: equal frame numbers are allowed, and the records
    // must keep their order.
    ReplayFile::Event key = event(5, ReplayFile::Event::Kind::Key);
    key.key = engine::KeyCode::Space;
    key.down = true;
    f.events.push_back(key);
    key.key = static_cast<engine::KeyCode>(77);
    f.events.push_back(key);
    ReplayFile::Event focus = event(5, ReplayFile::Event::Kind::Focus);
    focus.down = false;
    f.events.push_back(focus);
    ReplayFile::Event call = event(60, ReplayFile::Event::Kind::BridgeCall);
    call.name = "isCanShowAdFullScreen";
    call.value =
        engine::Value(engine::ValueMap{{"isCanShow", engine::Value("false")},
                                       {"n", engine::Value(engine::ValueVector{engine::Value(2.5)})}});
    f.events.push_back(call);
    ReplayFile::Event http = event(61, ReplayFile::Event::Kind::HttpAnswer);
    http.requestId = 2;
    http.response.status = 200;
    http.response.succeeded = true;
    // Eight bytes counting the zero; without the length the string would end after six.
    http.response.body = std::string("true\n\xff\x00x", 8);
    f.events.push_back(http);
    f.checks.push_back({60, {{"store", "0badf00d"}, {"score", "100"}}});
    // A check without fields is valid and must come back empty, not vanish.
    f.checks.push_back({120, {}});
    // Later than the last check at 120, so an end frame taken from the end line can be told from
    // one derived from the records.
    f.endFrame = 130;
    f.ended = true;
    return f;
}

}  // namespace

TEST(ReplayFileTest, EveryRecordReadsBackAsItWasWritten) {
    const ReplayFile written = everyRecord();
    ReplayFile read;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(written.serialize(), read, error)) << error;

    EXPECT_EQ(read.header.gameVersion, "1.2.3");
    // everyRecord() does not set the frame time, so this is the header's default. The exact
    // comparison requires the written decimal to give the same float again.
    EXPECT_EQ(read.header.frameTime, 1.0f / 60.0f);
    EXPECT_EQ(read.header.seed, 4000000000u);
    EXPECT_EQ(read.header.seedStep, 1u);
    EXPECT_EQ(read.header.startLevel, 7);
    EXPECT_EQ(read.header.files, written.header.files);
    // The size is asserted first because the lines below index the events by position.
    ASSERT_EQ(read.events.size(), written.events.size());
    const auto& touch = read.events[0];
    ASSERT_EQ(touch.touches.size(), 2u);
    EXPECT_EQ(touch.phase, Phase::Moved);
    EXPECT_EQ(touch.touches[1].id, 4);
    EXPECT_EQ(touch.touches[0].location.x, 1.0f / 3.0f) << "coordinates come back to the bit";
    EXPECT_EQ(touch.touches[0].location.y, 479.99997f);
    EXPECT_EQ(read.events[1].key, engine::KeyCode::Space);
    EXPECT_EQ(read.events[2].key, static_cast<engine::KeyCode>(77));
    EXPECT_FALSE(read.events[3].down);
    EXPECT_EQ(read.events[4].name, "isCanShowAdFullScreen");
    EXPECT_EQ(read.events[4].value, written.events[4].value);
    EXPECT_EQ(read.events[5].response.body, written.events[5].response.body);
    EXPECT_TRUE(read.events[5].response.succeeded);
    ASSERT_EQ(read.checks.size(), 2u);
    EXPECT_EQ(read.checks[0].fields, written.checks[0].fields);
    EXPECT_TRUE(read.checks[1].fields.empty());
    EXPECT_EQ(read.endFrame, 130u);
    EXPECT_TRUE(read.ended);
}

TEST(ReplayFileTest, ARecordingCutOffAfterAWholeLineStillReadsToItsLastFrame) {
    std::string text = everyRecord().serialize();
    // Cuts the closing line and keeps the line end before it, so the text now stops after the
    // check at frame 120. That frame becomes the end frame in place of 130.
    text.resize(text.rfind("end "));
    ReplayFile read;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(text, read, error)) << error;
    EXPECT_FALSE(read.ended);
    EXPECT_EQ(read.endFrame, 120u);
}

struct DamagedCase {
    const char* what;
    std::string bytes;
    const char* reason;  // part of the error
};

class DamagedReplayTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedReplayTest, IsRefusedWithItsReason) {
    ReplayFile read;
    // A value that parse() has to reset: had it left the result alone on failure, 99 would still
    // be there.
    read.endFrame = 99;
    std::string error;
    EXPECT_FALSE(ReplayFile::parse(GetParam().bytes, read, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The messages quote parts of input that contains line ends, and these must not split the
    // message.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(read.events.empty() && read.endFrame == 0) << "nothing half read is kept";
}

// A complete header: "play" closes it, so in the cases built on it the fault lies in the records
// after it.
const std::string kHead = "torvek-replay 1\nframe-time 0.0166666675\nseed 1 step 0\nplay\n";

// The reasons are matched in part, enough to show that the intended check refused the input. In
// "frames going back" the record at 8 follows one at 9, and the message names 9. "HTTP body cut
// short" announces 50 bytes and brings 6. The last case lacks only its final line end, which is
// what separates it from the accepted recording above.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplayTest,
    testing::Values(
        DamagedCase{"empty", "", "not a replay"}, DamagedCase{"foreign", "\x89PNG\r\n\x1a\n", "not a replay"},
        DamagedCase{"newer format", "torvek-replay 2\n", "format version 2"},
        DamagedCase{"no seed", "torvek-replay 1\nframe-time 0.02\nplay\n", "needs frame-time and seed"},
        DamagedCase{"no end of header", "torvek-replay 1\nseed 1 step 0\n", "no end"},
        DamagedCase{"zero frame time", "torvek-replay 1\nframe-time 0\nseed 1 step 0\nplay\n",
                    "bad frame time"},
        DamagedCase{"file cut short", "torvek-replay 1\nfile settings.plist 100\nabc\n", "cut short"},
        DamagedCase{"file name with a folder", "torvek-replay 1\nfile ../x 1\na\n", "bad file name"},
        DamagedCase{"frames going back", kHead + "K 9 D Left\nK 8 U Left\n", "comes after frame 9"},
        DamagedCase{"unknown record", kHead + "Q 1\n", "unknown record"},
        DamagedCase{"bad touch", kHead + "T 1 B 0:12\n", "bad touch"},
        DamagedCase{"unknown key", kHead + "K 1 D Escape\n", "bad key"},
        DamagedCase{"bridge record without JSON", kHead + "A 1 isCanShow\n", "bad bridge record"},
        DamagedCase{"HTTP body cut short", kHead + "W 1 1 200 ok 50\nshort\n", "cut short"},
        DamagedCase{"two digests of one frame", kHead + "H 60 a=1\nH 60 a=1\n", "two state records"},
        DamagedCase{"records after the end", kHead + "end 5\nK 6 D Left\n", "nothing may follow"},
        DamagedCase{"a last line without its end", kHead + "K 1 D Left", "middle of a line"}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "bad touch" becomes
        // bad_touch. Names must also stay unique, so two labels must not differ in punctuation
        // alone.
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
