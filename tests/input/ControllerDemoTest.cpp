/*
 * Checks ControllerDemo from both ends: how the text of a recording becomes entries, and how those
 * entries switch controller functions as the clock moves. The recordings are put on the headless
 * disc as text or as a mounted folder, and Create reads them from there by path. The reading tests
 * compare the stored entries and what was written to stderr. The playback tests then call Update
 * in fixed steps and compare the functions that are on after each frame. The disc is shared by the
 * tests, so most of them take their file off again once Create has read it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "input/ControllerDemo.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"
#include "tests/support/TempFiles.h"

namespace {

using Entry = ControllerDemo::Entry;

// A copy of what one Create left behind, so that a case can be checked after the demo itself is
// gone.
struct Loaded {
    bool opened = false;
    std::vector<Entry> entries;
    std::string messages;
};

// Reads text as a recording from the in-memory disc.
Loaded Load(const std::string& text, const char* path = "GameData/test.ctl") {
    plat::testing::MemoryDiscPut(path, text);
    ControllerDemo demo;
    Loaded out;
    // Capture begins just before Create and ends just after it, so messages holds that call's
    // output alone. GoogleTest allows one stderr capture at a time, so nothing in between may
    // return early.
    testing::internal::CaptureStderr();
    out.opened = demo.Create(path);
    out.messages = testing::internal::GetCapturedStderr();
    for (int i = 0; i < demo.GetCount(); ++i) out.entries.push_back(demo.GetEntry(i));
    // Checked for every text, malformed ones too: Create leaves the controller in use, and no
    // function goes on before the first Update.
    EXPECT_TRUE(demo.IsInUse());
    EXPECT_EQ(Active(demo), Functions{});
    plat::testing::MemoryDiscRemove(path);
    return out;
}

// Used in failure messages only. An entry of 0.5, 4 and off prints as "0.500000 4 off; ".
std::string Describe(const std::vector<Entry>& es) {
    std::string s;
    for (const Entry& e : es)
        s += std::to_string(e.time) + " " + std::to_string(e.function) + (e.on ? " on; " : " off; ");
    return s;
}

struct RecordingCase {
    const char* name;
    std::string text;
    std::vector<Entry> entries;
    const char* message;  // a part of the expected stderr, or null for none
};

// Order counts, and times are compared exactly. That works because the times in the cases, such as
// 0.25 and 1.5, have exact float values.
bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].function != b[i].function || a[i].on != b[i].on) return false;
    return true;
}

TEST(ControllerDemo, ReadsRecordings) {
    // One character over the limit, next to a word exactly at it. The first is refused with a
    // message; the second is kept and reads as off, since it is not "on".
    const std::string longWord(ControllerDemo::kWordLength + 1, 'x');
    const std::string fullWord(ControllerDemo::kWordLength, 'x');
    // A line of exactly 123 characters (padded with blanks) and one of 124.
    auto padded = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
    // The length must not be below that of the text, or the unsigned subtraction in padded wraps
    // round. Here 8 characters get 115 blanks. The expected messages spell out 123 and 31, so they
    // must change along with the constants.
    const std::string line123 = padded("4.0 9 on", ControllerDemo::kLineLength);
    const std::string line124 = padded("5.0 9 on", ControllerDemo::kLineLength + 1);
    // A line of 200 characters whose tail would read as an entry if split into pieces.
    const std::string longLine = padded("6.0 2 on", ControllerDemo::kLineLength) + "7.0 3 on";

    // Refused lines do not use up the announced count: in "lines without three fields" the count
    // is 3, four bad lines come first, and 2.0 3 on is still read. Numbers follow C prefixes, so
    // the count 010 means 8 and the ninth line is left unread. Any state word other than "on", in
    // either case, means off.
    const RecordingCase cases[] = {
        {"short", "2\n0.0 6 on\n1.5 6 off\n", {{0.0f, 6, true}, {1.5f, 6, false}}, nullptr},
        {"count stops reading", "2\n1 1 on\n2 2 on\n3 3 on\n", {{1, 1, true}, {2, 2, true}}, nullptr},
        {"fewer entries than announced",
         "5\n1 1 on\n2 2 on\n",
         {{1, 1, true}, {2, 2, true}},
         "5 entries announced, 2 read"},
        {"octal and hexadecimal",
         "0x3\n1 010 on\n2 0x0A ON\n3 07 On\n",
         {{1, 8, true}, {2, 10, true}, {3, 7, true}},
         nullptr},
        {"octal count",
         "010\n" + std::string("1 0 on\n1 1 on\n1 2 on\n1 3 on\n1 4 on\n1 5 on\n1 6 on\n1 7 on\n1 8 on\n"),
         {{1, 0, true},
          {1, 1, true},
          {1, 2, true},
          {1, 3, true},
          {1, 4, true},
          {1, 5, true},
          {1, 6, true},
          {1, 7, true}},
         nullptr},
        {"state words",
         "8\n1 0 ON\n1 1 oN\n1 2 on\n1 3 off\n1 4 no\n1 5 onn\n1 6 o\n1 7 OFF\n",
         {{1, 0, true},
          {1, 1, true},
          {1, 2, true},
          {1, 3, false},
          {1, 4, false},
          {1, 5, false},
          {1, 6, false},
          {1, 7, false}},
         nullptr},
        {"blanks and CR LF",
         "  3 \r\n\r\n\t0.25\t4\ton\r\n  0.5   4   off  \r\n1e0 14 on",
         {{0.25f, 4, true}, {0.5f, 4, false}, {1.0f, 14, true}},
         nullptr},
        {"lines without three fields",
         "3\nhello\n1.0\n1.0 3\n1.0 x on\n2.0 3 on\n",
         {{2.0f, 3, true}},
         "expected <time> <function> <on|off>"},
        {"function outside 0-14",
         "3\n1 15 on\n1 -1 on\n1 99999999999999999999 on\n1 14 on\n",
         {{1, 14, true}},
         "outside 0-14"},
        {"time not a number", "2\nnan 3 on\ninf 3 on\n", {}, "time is not a number"},
        {"over-long state word",
         "2\n1 1 " + longWord + "\n2 2 " + fullWord + "\n",
         {{2, 2, false}},
         "state word longer than 31"},
        {"line lengths",
         "3\n" + line123 + "\n" + line124 + "\n" + longLine + "\n8.0 4 on\n",
         {{4.0f, 9, true}, {8.0f, 4, true}},
         "line longer than 123 characters"},
        {"123 characters before CR LF",
         "2\r\n" + line123 + "\r\n" + line124 + "\r\n",
         {{4.0f, 9, true}},
         "line longer than 123 characters"},
        {"123 characters before CR at the end", "1\n" + line123 + "\r", {{4.0f, 9, true}}, nullptr},
        {"negative count", "-1\n1 1 on\n", {}, "negative entry count"},
        {"huge count", "0x7fffffff\n1 1 on\n", {{1, 1, true}}, "too large"},
        {"count beyond long", "99999999999999999999\n1 1 on\n", {{1, 1, true}}, "too large"},
        {"count not a number", "many\n1 1 on\n", {}, "no entry count"},
        {"empty file", "", {}, "empty recording"},
        {"zero count", "0\n1 1 on\n", {}, nullptr},
    };
    for (const RecordingCase& c : cases) {
        Loaded got = Load(c.text);
        // Create succeeds even for an empty file or a bad count; those give a message and no
        // entries.
        EXPECT_TRUE(got.opened) << c.name;
        EXPECT_TRUE(Same(got.entries, c.entries)) << c.name << ": got " << Describe(got.entries);
        // The message need only appear somewhere in the output, so others may come with it. A null
        // message demands complete silence.
        if (c.message)
            EXPECT_NE(got.messages.find(c.message), std::string::npos) << c.name << ": " << got.messages;
        else
            EXPECT_EQ(got.messages, "") << c.name;
    }
}

TEST(ControllerDemo, LongRecording) {
    std::string text = "3000\n";
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i * 0.25) + " " + std::to_string(i % 15) + (i % 2 ? " off\n" : " on\n");
    Loaded got = Load(text);
    // An ASSERT, because the lines below index entry 2999.
    ASSERT_EQ(got.entries.size(), 3000u);
    EXPECT_EQ(got.entries[2999].time, 2999 * 0.25f);
    EXPECT_EQ(got.entries[2999].function, 2999 % 15);
    EXPECT_FALSE(got.entries[2999].on);
    EXPECT_EQ(got.messages, "");
}

// A recording larger than any text file of the game is refused from its size (a sparse file:
// reading it would take seconds and, on the headless disc, all its bytes in memory).
TEST(ControllerDemo, AHugeRecordingIsRefusedBeforeItIsRead) {
    moxtest::TempDir folder;
    // 2ll << 30 is 2147483648 bytes, one more than a 32-bit int can hold, hence the ll.
    std::filesystem::resize_file(folder.Write("GameData/huge.ctl", "1\n0 1 on\n"), 2ll << 30);
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscMountFolder(folder.path());
    ControllerDemo demo;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(demo.Create("GameData/huge.ctl"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GameData/huge.ctl"), std::string::npos);
    EXPECT_EQ(demo.GetCount(), 0);
    plat::testing::MemoryDiscClear();
}

TEST(ControllerDemo, MissingFileGivesASilentControllerInUse) {
    ControllerDemo demo;
    // Switched on beforehand, so that the empty set below shows a failed Create clearing old state
    // too.
    demo.ActivateFunction(Controller::CF_UP);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(demo.Create("GameData/no-such-recording.txt"));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(demo.IsInUse());
    EXPECT_EQ(demo.GetCount(), 0);
    EXPECT_EQ(Active(demo), Functions{});
    demo.Update(10.0f);
    EXPECT_EQ(Active(demo), Functions{});
    EXPECT_STREQ(demo.Description(), "Demo");
}

// Frame steps of 1/8 s, so the clock is exact.
constexpr float kStep = 0.125f;

struct Playback {
    ControllerDemo demo;
    explicit Playback(const std::string& text) {
        plat::testing::MemoryDiscPut("GameData/play.ctl", text);
        EXPECT_TRUE(demo.Create("GameData/play.ctl"));
        plat::testing::MemoryDiscRemove("GameData/play.ctl");
    }
    // After n calls from a fresh start the clock stands at n * 0.125.
    Functions Frame() {
        demo.Update(kStep);
        return Active(demo);
    }
};

// An entry applies once the clock is strictly later than its time, in file order. A second change
// to a function already changed in that frame holds back itself and everything behind it, so 6 is
// seen on for one frame before it goes off.
TEST(ControllerDemo, PlaybackTiming) {
    Playback p(
        "6\n"
        "0.0 0 on\n"
        "1.0 6 on\n"
        "1.0 3 on\n"
        "1.01 6 off\n"  // the same function again: waits one frame, and so does the rest
        "1.02 2 on\n"
        "1.25 0 off\n");
    EXPECT_EQ(Active(p.demo), Functions{});  // nothing at Create
    p.demo.Update(0.0f);
    EXPECT_EQ(Active(p.demo), Functions{});  // 0.0 is not later than 0.0
    const std::vector<Functions> frames = {
        {0},                                      // 0.125: the entry at 0.0
        {0},       {0}, {0}, {0}, {0}, {0}, {0},  // 1.0: not yet later than 1.0
        {0, 3, 6},                                // 1.125: 6 on and 3 on; 6 off must wait
        {0, 2, 3},                                // 1.25: 6 off, then 2 on; 0 off is not later than 1.25
        {2, 3},                                   // 1.375
        {2, 3},                                   // the recording is over; the functions stay
    };
    // frames[i] belongs to clock (i + 1) * 0.125, so index 8 is 1.125.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(p.Frame(), frames[i]) << "frame " << i + 1 << " at " << p.demo.GetClock();
    EXPECT_EQ(p.demo.GetNext(), 6);
}

TEST(ControllerDemo, ReadersClearAndTimesMustNotDecrease) {
    Playback p("3\n0.5 6 on\n0.25 7 on\n2.0 14 on\n");
    for (int i = 0; i < 4; ++i) p.Frame();  // 0.5
    EXPECT_EQ(Active(p.demo), Functions{});
    EXPECT_EQ(p.Frame(), (Functions{6, 7}));           // 0.625: the earlier time waited behind 0.5
    p.demo.DeActivateFunction(Controller::CF_SELECT);  // a reader takes the selection
    // Each entry is applied once, so a function that a reader has cleared does not come back on at
    // 0.75.
    EXPECT_EQ(p.Frame(), Functions{7});
}

TEST(ControllerDemo, DestroyAndRecreate) {
    Playback p("1\n0 5 on\n");
    p.Frame();
    EXPECT_EQ(Active(p.demo), Functions{5});
    p.demo.Destroy();
    EXPECT_FALSE(p.demo.IsInUse());
    EXPECT_EQ(p.demo.GetCount(), 0);

    plat::testing::MemoryDiscPut("GameData/again.ctl", "1\n0 4 on\n");
    EXPECT_TRUE(p.demo.Create("GameData/again.ctl"));
    EXPECT_TRUE(p.demo.IsInUse());
    // The clock must start again from zero, and function 5 from the first recording must not
    // linger.
    EXPECT_EQ(p.demo.GetClock(), 0.0f);
    EXPECT_EQ(Active(p.demo), Functions{});
    EXPECT_EQ(p.Frame(), Functions{4});
    plat::testing::MemoryDiscRemove("GameData/again.ctl");
}

}  // namespace
