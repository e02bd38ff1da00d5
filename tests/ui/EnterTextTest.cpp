// Letter entry driven by a pad's control functions, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundEffectPlayer.h"
#include "input/Controller.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/EnterText.h"
#include "ui/TextLayout.h"

namespace {

// Checks name entry by switching control functions on a pad by hand and stepping the entry one
// sixtieth of a second at a time. The key tables go through the fixture's Type, which turns a list
// of keys into presses and returns the text that results; tests about held keys set the pad
// directly, because Type lets go after one frame. The pad belongs to the fixture and is shared by
// the entries a test makes, so a direction left active would still be on for the next entry.
class TestPad : public Controller {
public:
    const char* Description() const override { return "test pad"; }
};

class CountingPlayer : public SoundEffectPlayer {
public:
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f& point) override {
        spots.push_back(id);
        lastPoint = point;
    }
    void PlayStereo(eStereoSoundEffectID) override {}
    std::vector<eSpotSoundEffectID> spots;
    // Starts away from zero, so a sound played at the origin can be told from a point that was
    // never delivered.
    eng::Vec3f lastPoint{9, 9, 9};
};

constexpr float kFrame = 1.0f / 60.0f;
const std::string kOk(1, '\xAB');

// A press: held for one frame, then let go (A is consumed by the entry itself).
enum Key { A, UP, DOWN, LEFT, RIGHT, C_UP, C_DOWN };

Controller::CONTROL_FUNCTION FunctionOf(Key k) {
    switch (k) {
        case A: return Controller::CF_SELECT;
        case UP: return Controller::CF_UP;
        case DOWN: return Controller::CF_DOWN;
        case LEFT: return Controller::CF_LEFT;
        case RIGHT: return Controller::CF_RIGHT;
        case C_UP: return Controller::CF_TURN_UP;
        default: return Controller::CF_TURN_DOWN;
    }
}

class EnterTextTest : public UiTest {
protected:
    // Each key pressed for one frame, then a quiet frame (longer than the repeat).
    std::string Type(EnterText& entry, const std::vector<Key>& keys) {
        for (Key k : keys) {
            m_Pad.ActivateFunction(FunctionOf(k));
            entry.Update(kFrame);
            m_Pad.DeActivateFunction(FunctionOf(k));
            // The quiet update lasts a full repeat interval, so equal keys in a row, such as UP,
            // UP, count as two steps and not as one held key.
            entry.Update(EnterText::kRepeatSeconds);
        }
        // One place more than the slots, for the terminator. The '?' filling makes a slot or
        // terminator that was not written show up in the comparison.
        std::string buffer(static_cast<size_t>(entry.GetLength()) + 1, '?');
        entry.CopyStringToBuffer(buffer.data());
        EXPECT_EQ(buffer.back(), '\0');
        buffer.pop_back();
        return buffer;
    }
    TestPad m_Pad;
};

TEST_F(EnterTextTest, KeySequencesSpellTheName) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string buffer;
        bool finished;
        int cursor;
    };
    // Going up, the order is B, A, space, end marker. In {A, UP, UP, A} the first A confirms slot
    // 0 and copies its letter to slot 1, the two ups take slot 1 through space to the marker, and
    // the last A finishes there; the marker reads back as a space and the cursor stays at 1.
    const std::vector<Case> cases = {
        {"nothing pressed", {}, "A   ", false, 0},
        {"A carries the letter on", {A}, "AA  ", false, 1},
        {"down, A, down", {DOWN, A, DOWN}, "BC  ", false, 1},
        {"C-stick down and up", {C_DOWN, C_DOWN, C_UP}, "B   ", false, 0},
        {"up from A is a space, then the end marker", {UP, UP}, kOk + "   ", false, 0},
        {"A on the end marker finishes with a space", {A, UP, UP, A}, "A   ", true, 1},
        {"up from space wraps, down wraps back", {UP, UP, DOWN}, "    ", false, 0},
        {"A on the last slot finishes", {A, A, A, DOWN, A}, "AAAB", true, 3},
        {"right leaves a marker as a space", {A, UP, UP, RIGHT}, "A   ", false, 2},
        {"left stops at slot 0", {LEFT, LEFT, DOWN}, "B   ", false, 0},
        {"right stops at the last slot", {RIGHT, RIGHT, RIGHT, RIGHT, DOWN}, "A  A", false, 3},
        {"nothing once finished", {A, A, A, A, DOWN, LEFT}, "AAAA", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 0 starts as A and the others as spaces. RIGHT moves without copying the letter, so
        // four of them and DOWN give "A  A": the cursor stops at 3, and down from space is A.
        EnterText entry(4, &m_Pad);
        EXPECT_EQ(Type(entry, c.keys), c.buffer);
        EXPECT_EQ(entry.IsFinished(), c.finished);
        EXPECT_EQ(entry.GetCursor(), c.cursor);
    }
}

TEST_F(EnterTextTest, AHeldDirectionWhileConfirmingLeavesTheNameAsConfirmed) {
    struct Case {
        const char* name;
        std::vector<Key> before;
        Key held;
        std::string buffer;
    };
    for (const Case& c :
         {Case{"up on the end marker", {A, UP, UP}, UP, "A   "}, Case{"down on the last slot", {A, A, A}, DOWN, "AAAA"},
          Case{"left on the last slot", {A, A, A}, LEFT, "AAAA"}}) {
        SCOPED_TRACE(c.name);
        EnterText entry(4, &m_Pad);
        Type(entry, c.before);
        m_Pad.ActivateFunction(FunctionOf(c.held));
        // Both functions are active in the same update, and the confirm has to win: DOWN on the
        // last slot would otherwise turn "AAAA" into "AAAB".
        m_Pad.ActivateFunction(Controller::CF_SELECT);
        entry.Update(kFrame);
        ASSERT_TRUE(entry.IsFinished());
        const int cursor = entry.GetCursor();
        // Half a second covers about five repeat intervals, in which the held direction may change
        // neither letter nor cursor.
        for (int i = 0; i < 30; ++i) entry.Update(kFrame);
        m_Pad.DeActivateFunction(FunctionOf(c.held));
        // An empty key list runs no update, so this just reads the text back.
        EXPECT_EQ(Type(entry, {}), c.buffer);
        EXPECT_EQ(entry.GetCursor(), cursor);
    }
}

TEST_F(EnterTextTest, AHeldKeyRepeatsEveryTenthOfASecondWithAClick) {
    EnterText entry(11, &m_Pad);
    CountingPlayer player;
    entry.sound = &player;
    m_Pad.ActivateFunction(Controller::CF_DOWN);
    entry.Update(kFrame);
    EXPECT_EQ(entry.GetLetter(0), 2) << "at once";
    for (int i = 0; i < 5; ++i) entry.Update(kFrame);
    EXPECT_EQ(entry.GetLetter(0), 2) << "0.083 s";
    entry.Update(kFrame);
    EXPECT_EQ(entry.GetLetter(0), 3) << "0.1 s";
    // Eight more frames add 0.133 s, enough for one more repeat but not for two.
    for (int i = 0; i < 8; ++i) entry.Update(kFrame);
    EXPECT_EQ(entry.GetLetter(0), 4) << "0.25 s";
    m_Pad.DeActivateFunction(Controller::CF_DOWN);
    entry.Update(1.0f);
    EXPECT_EQ(entry.GetLetter(0), 4);
    // One sound for the press and one for each of the two repeats; the long update after the
    // release adds none.
    ASSERT_EQ(player.spots.size(), 3u);
    EXPECT_EQ(player.spots[0], eSpotChangeLetter);
    EXPECT_EQ(player.lastPoint.x, 0);
    EXPECT_EQ(player.lastPoint.y, 0);
    EXPECT_FLOAT_EQ(entry.GetSlotText(0)->width, textlayout::TextWidth("D", 2.0f));

    entry.sound = nullptr;  // a null player plays nothing
    m_Pad.ActivateFunction(Controller::CF_UP);
    entry.Update(kFrame);
    EXPECT_EQ(entry.GetLetter(0), 3);
}

TEST_F(EnterTextTest, TheRowIsCentredOnItsLettersOnly) {
    EnterText entry(4, &m_Pad);
    Type(entry, {A, DOWN});  // A, B, space, space; the A shows though it was never under an Update
    const float a = textlayout::TextWidth("A", 2.0f), b = textlayout::TextWidth("B", 2.0f);
    const std::vector<eng::QuadRecord> drawn = Drawn(Frame([&] {
        Text::BeginRender();
        entry.Render();
        Text::EndRender();
    }));
    ASSERT_EQ(drawn.size(), 4u) << "two letters and two blank cells";
    // The two trailing spaces are drawn but do not count towards the row's width, so they do not
    // pull the letters left of the centre at 320.
    EXPECT_FLOAT_EQ(drawn[0].left, 320 - (a + b) / 2);
    EXPECT_FLOAT_EQ(drawn[1].left, 320 - (a + b) / 2 + a);
    EXPECT_FLOAT_EQ(drawn[0].bottom, 240);
    EXPECT_FLOAT_EQ(drawn[0].colour.w, 0.6f);
    EXPECT_FLOAT_EQ(drawn[1].colour.w, 1.0f) << "the cursor's slot";
    EXPECT_FLOAT_EQ(drawn[1].colour.y, 1.0f);
}

TEST_F(EnterTextTest, WithoutAPadNothingHappens) {
    EnterText entry(11);  // the controller manager has no pad 0 here
    entry.Update(kFrame);
    char buffer[12];
    entry.CopyStringToBuffer(buffer);
    EXPECT_STREQ(buffer, "A          ");
}

}  // namespace
