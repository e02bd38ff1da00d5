// The menu model and the text drum that shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "ui/Menu.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"

namespace {

// Counts its destructions, to see a menu delete what it owns.
class CountedOption : public Option {
public:
    // Holds a reference to the counter, so the counter must outlive the option. The test declares
    // it outside the block in which the menu dies.
    CountedOption(const char* name, int& deaths) : Option(name), m_deaths(deaths) {}
    ~CountedOption() override { ++m_deaths; }

private:
    int& m_deaths;
};

// A value entry: its text is its value, its name the label.
class ValueOption : public Option {
public:
    // The value is kept as a string of its own, so the pointer from GetOptionText is good only as
    // long as the option lives and m_value is not changed.
    ValueOption(const char* name, const char* value) : Option(name), m_value(value) {}
    const char* GetOptionText() const override { return m_value.c_str(); }
    bool IsValueModifier() const override { return true; }
    std::string m_value;
};

// MenuOf takes its entries from here by index, so it can build five at most. The position in the
// array is also the position in the menu.
const char* const kNames[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR"};

std::unique_ptr<Menu> MenuOf(int count) {
    auto menu = std::make_unique<Menu>("MENU");
    for (int i = 0; i < count; ++i) menu->AddMenuItem(std::make_unique<Option>(kNames[i]));
    return menu;
}

TEST(MenuTest, OffsetsWrapOntoTheEntries) {
    for (int count = 0; count <= 3; ++count) {
        std::unique_ptr<Menu> menu = MenuOf(count);
        for (int offset = -2; offset <= 5; ++offset) {
            Option* got = menu->GetCurrentOptionWithOffset(offset);
            if (count == 0) {
                EXPECT_EQ(got, nullptr) << "offset " << offset;
                continue;
            }
            // In C++ the remainder takes the sign of the left side, so count is added before the
            // second remainder: for offset -2 and 3 entries, -2 + 3 = 1, which is "ONE". The
            // current index is 0 here, so the offset alone picks the entry.
            const int expected = ((offset % count) + count) % count;
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got->GetName(), kNames[expected]) << count << " entries, offset " << offset;
        }
    }
}

TEST(MenuTest, MovingWrapsAtBothEnds) {
    std::unique_ptr<Menu> menu = MenuOf(3);
    menu->GoToPreviousOption();
    EXPECT_STREQ(menu->GetCurrentOption()->GetName(), "TWO");
    menu->GoToNextOption();
    EXPECT_STREQ(menu->GetCurrentOption()->GetName(), "ZERO");
    menu->GoToNextOption();
    EXPECT_EQ(menu->GetCurrentIndex(), 1);
}

TEST(MenuTest, ALockedEntryRefusesSelectionThroughItsMenu) {
    std::unique_ptr<Menu> menu = MenuOf(2);
    menu->GetCurrentOption()->locked = true;
    EXPECT_TRUE(menu->IsCurrentItemLocked());
    // The lock sits on the entry, but the menu is asked. Neither the entry nor the menu itself may
    // end up selected.
    menu->Select();
    EXPECT_FALSE(menu->GetCurrentOption()->selected);
    EXPECT_FALSE(menu->selected);
    menu->GoToNextOption();
    menu->Select();
    EXPECT_TRUE(menu->GetCurrentOption()->selected);
    menu->Cancel();
    EXPECT_TRUE(menu->GetCurrentOption()->selected) << "Cancel clears only the menu's own flag";
}

TEST(MenuTest, AnEmptyMenuStandsForItself) {
    Menu menu("NOTHING");
    menu.GoToNextOption();
    menu.GoToPreviousOption();
    EXPECT_EQ(menu.GetCurrentIndex(), 0);
    // An empty menu returns itself as the current option, whereas GetCurrentOptionWithOffset
    // returns null for it. Callers of the offset version have to check.
    EXPECT_EQ(menu.GetCurrentOption(), &menu);
    EXPECT_FALSE(menu.IsCurrentItemLocked());
    EXPECT_STREQ(menu.GetOptionText(), "EMPTY MENU");
    // With no entry to pass the selection to, the menu sets its own flag.
    menu.Select();
    EXPECT_TRUE(menu.selected);
}

TEST(MenuTest, ShowsTheCurrentEntrysPlainName) {
    Menu menu("OPTIONS");
    menu.AddMenuItem(std::make_unique<ValueOption>("MUSIC VOLUME", "7"));
    // The menu shows the entry's name even when the entry has a value text of its own. The value
    // "7" comes only from asking the entry directly.
    EXPECT_STREQ(menu.GetOptionText(), "MUSIC VOLUME");
    EXPECT_STREQ(menu.GetCurrentOption()->GetOptionText(), "7");
}

TEST(MenuTest, DeletingAMenuDeletesEverythingItOwns) {
    int deaths = 0;
    {
        auto top = std::make_unique<Menu>("TOP");
        top->AddMenuItem(std::make_unique<CountedOption>("A", deaths));
        auto sub = std::make_unique<Menu>("SUB");
        sub->AddMenuItem(std::make_unique<CountedOption>("B", deaths));
        sub->AddMenuItem(std::make_unique<CountedOption>("C", deaths));
        top->AddMenuItem(std::move(sub));
        // A null item is ignored, so the count stays at 2: A and the submenu.
        top->AddMenuItem(nullptr);
        EXPECT_EQ(top->NumberOfOptions(), 2);
        top->GoToNextOption();
        // The index stands at 1 and must return to 0, since it would point past the end of an
        // emptied list. Three deaths are A plus B and C, which go with their submenu; D is the
        // fourth, deleted by the menu's destructor.
        top->RemoveAll();
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(top->GetCurrentIndex(), 0);
        top->AddMenuItem(std::make_unique<CountedOption>("D", deaths));
    }
    EXPECT_EQ(deaths, 4);
}

TEST(MenuTest, AManagedOptionWritesTheBranchPointerItIsGiven) {
    static const char* const kRetry = "Retry";
    const char* next = nullptr;
    ManageMenuOption option("RETRY");
    option.SetBranchRef(next);
    option.SetNextBranch(kRetry);
    // Compares addresses, not letters: the option hands over the very pointer it was given,
    // without making a copy.
    EXPECT_EQ(next, kRetry);
}

// GoogleTest runs suites whose names end in DeathTest before the others, which is why this test
// does not belong to MenuTest.
TEST(MenuDeathTest, AManagedOptionWithoutItsBranchIsAProgrammingError) {
    ManageMenuOption option("RETRY");
    // Release builds write nothing and go on.
    EXPECT_DEBUG_DEATH(option.SetNextBranch("Retry"), "SetBranchRef");
}

using DrumTest = UiTest;

constexpr float kStep = 1.0f / 60.0f;

TEST_F(DrumTest, RowsStandAroundTheDrumByAngleAndPulse) {
    struct Case {
        const char* name;
        bool pulse;
        bool locked;  // the entry after the current one (row 3)
        float phase;  // the pulse phase when the rows are built
        int row;
        float scale, y, alpha;
    };
    const float c120 = std::cos(120.0f * 0.017453292f);
    // Rows stand 45 degrees apart with row 2 at 0. For the neighbours the scale is 1.6 * cos 45 =
    // 1.1314, and the centre is 240 plus or minus 100 * sin 45 = 70.71. A pulsing row has alpha
    // 0.6 + 0.1 * cos of its phase: 0.7 at 0, 0.5 at 180, and 0.55 for neighbours, which are 120
    // degrees off. A locked row is dimmed to 0.3 of that, but only while the pulse is on.
    const std::vector<Case> cases = {
        {"middle", false, false, 0, 2, 1.6f, 240.0f, 1.0f},
        {"above", false, false, 0, 1, 1.1314f, 169.29f, 1.0f},
        {"below", false, false, 0, 3, 1.1314f, 310.71f, 1.0f},
        {"locked without pulse", false, true, 0, 3, 1.1314f, 310.71f, 1.0f},
        {"pulsing middle", true, false, 0, 2, 1.6f, 240.0f, 0.7f},
        {"pulsing above", true, false, 0, 1, 1.1314f, 169.29f, 0.6f + 0.1f * c120},
        {"pulsing locked", true, true, 0, 3, 1.1314f, 310.71f, 0.3f * (0.6f + 0.1f * c120)},
        {"pulse at 180", true, false, 180, 2, 1.6f, 240.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Menu> menu = MenuOf(5);
        menu->GetCurrentOptionWithOffset(1)->locked = c.locked;
        ScrollingTextMenu drum;
        drum.pulse = c.pulse;
        drum.pulsePhase = c.phase;
        drum.SetOption(*menu);
        // A step of zero builds the rows without moving the pulse phase on, so the alphas match
        // the phase set above.
        drum.Update(0);
        EXPECT_EQ(drum.GetRow(0), nullptr) << "at -90 degrees the row is not made";
        EXPECT_EQ(drum.GetRow(4), nullptr);
        Text* row = drum.GetRow(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->scale, c.scale, 1e-3);
        EXPECT_NEAR(row->position.y + row->height / 2, c.y, 0.02);
        EXPECT_NEAR(row->position.x + row->width / 2, 320, 1e-3);
        EXPECT_NEAR(row->GetColour().w, c.alpha, 1e-4);
        EXPECT_EQ(row->GetColour().y, 1);
    }
}

TEST_F(DrumTest, ATurnEndsAtExactlyZeroAfterHalfASecond) {
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        std::unique_ptr<Menu> menu = MenuOf(3);
        ScrollingTextMenu drum;
        drum.SetOption(*menu);
        if (up) {
            menu->GoToNextOption();
            drum.ScrollUp();
        } else {
            menu->GoToPreviousOption();
            drum.ScrollDown();
        }
        // A turn covers 45 degrees in half a second, or 1.5 degrees a frame. After one frame 43.5
        // are left: below the middle when turning up, above it when turning down.
        drum.Update(kStep);
        // The new entry starts where it stood as a neighbour and turns into the middle.
        EXPECT_NEAR(drum.GetRow(2)->position.y + drum.GetRow(2)->height / 2,
                    240 + 100 * std::sin((up ? 43.5f : -43.5f) * 0.017453292f), 0.05);
        int frames = 1;
        // The limit of 100 keeps a turn that never ends from hanging the test.
        while (drum.IsScrolling() && frames < 100) {
            drum.Update(kStep);
            ++frames;
        }
        EXPECT_GE(frames, 30);
        // 30 steps of 1/60 s should make half a second, but their rounded sum may fall just short,
        // so one more frame is allowed.
        EXPECT_LE(frames, 31);
        EXPECT_EQ(drum.scrollAngle, 0.0f);
        EXPECT_NEAR(drum.GetRow(2)->position.y + drum.GetRow(2)->height / 2, 240, 1e-3);
    }
}

TEST_F(DrumTest, SmallMenusRepeatTheirEntriesOnEveryRow) {
    struct Case {
        int count;
        const char* rows[3];  // rows 1, 2, 3
    };
    // Offsets wrap, so with two entries the rows above and below both show "ONE", and with one
    // entry the three rows are the same.
    for (const Case& c : {Case{1, {"ZERO", "ZERO", "ZERO"}}, Case{2, {"ONE", "ZERO", "ONE"}}}) {
        std::unique_ptr<Menu> menu = MenuOf(c.count);
        ScrollingTextMenu drum;
        drum.SetOption(*menu);
        drum.Update(kStep);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_FLOAT_EQ(drum.GetRow(k)->width, textlayout::TextWidth(c.rows[k - 1], drum.GetRow(k)->scale))
                << c.count << " entries, row " << k;
        }
    }
}

TEST_F(DrumTest, AnEntryBeingEditedUpdatesTheMiddleRowOnly) {
    std::unique_ptr<Menu> menu = MenuOf(3);
    ScrollingTextMenu drum;
    drum.SetOption(*menu);
    drum.Update(kStep);
    const float above = drum.GetRow(1)->width;
    ValueOption volume("SOUND VOLUME", "10");
    // This option is no menu and has no neighbours to offer, so only the middle row can take its
    // text. The others keep what the menu gave them.
    drum.SetOption(volume);
    drum.Update(kStep);
    EXPECT_FLOAT_EQ(drum.GetRow(2)->width, textlayout::TextWidth("10", 1.6f));
    EXPECT_FLOAT_EQ(drum.GetRow(1)->width, above);

    Menu empty("EMPTY");
    drum.SetOption(empty);
    drum.Update(kStep);
    EXPECT_FLOAT_EQ(drum.GetRow(2)->width, textlayout::TextWidth("10", 1.6f)) << "an empty menu changes no row";
}

}  // namespace
