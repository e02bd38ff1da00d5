/*
 * Tests the game speed, which is the base factor of a speed class times a modifier that lasts for
 * a limited time. SetSpeed chooses the base, TimedIncrease and TimedDecrease set the modifier and
 * its timer, and Update counts the timer down until the modifier is 1.0 again. The highest
 * unlocked class is static and shared by all objects, so the test that raises it must put it back.
 */
#include "match/GameSpeed.h"

#include <gtest/gtest.h>

#include "app/ZuziDaz.h"
#include "ui/Strings.h"

namespace {

TEST(GameSpeed, FactorsOfEveryClass) {
    // Indexed by the class number: the steps are 0.05 apart and class 3, NORMAL, is 1.0. The time
    // factor is the reciprocal.
    const float base[] = {0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f};
    for (int s = 0; s < GameSpeed::NUM_SPEEDS; ++s) {
        GameSpeed speed;
        speed.SetSpeed(static_cast<GameSpeed::Speed>(s));
        EXPECT_FLOAT_EQ(speed.GetSpeedFactor(), base[s]) << s;
        EXPECT_FLOAT_EQ(speed.GetTimeFactor(), 1.0f / base[s]) << s;
    }
    GameSpeed outside;
    // There are nine classes, so 12 is out of range and must give the neutral factor.
    outside.SetSpeed(static_cast<GameSpeed::Speed>(12));
    EXPECT_FLOAT_EQ(outside.GetSpeedFactor(), 1.0f);

    GameSpeed warp;
    warp.SetSpeed(GameSpeed::WARP_SPEED);
    warp.TimedIncrease(10.0f);
    // The modifier multiplies the base, 1.25 times 1.1 or 1.375, and the time factor follows it.
    EXPECT_FLOAT_EQ(warp.GetSpeedFactor(), 1.25f * 1.1f);
    EXPECT_FLOAT_EQ(warp.GetTimeFactor(), 1.0f / (1.25f * 1.1f));
    warp.SetSpeed(GameSpeed::WARP_SPEED);  // setting the class ends a timed effect
    EXPECT_FLOAT_EQ(warp.GetSpeedFactor(), 1.25f);
}

// Runs `seconds` of frames of 0.1 s.
void RunFrames(GameSpeed& speed, float seconds) {
    // The added 0.5 rounds to the nearest frame. Without it a product such as 15.8 * 10 could land
    // just under 158 and lose a frame in the cast.
    for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) speed.Update(0.1f);
}

TEST(GameSpeed, TheFirstTimedEffectSetsTheModifierAndLaterOnesOnlyLengthenIt) {
    struct Case {
        const char* what;
        bool firstFaster;
        float gap;  // seconds before the second effect
        bool secondFaster;
        float modifier;
        float lasts;  // seconds from the second effect until the modifier is 1.0
    };
    // After 4 s a 10 s effect has 6 s left, and the second adds its 10 to make 16, while the
    // modifier stays that of the first. After 10 s the first has ended, so the second sets its own
    // 0.9 and lasts 10 s.
    const Case cases[] = {
        {"faster, then slower 4 s later", true, 4.0f, false, 1.1f, 16.0f},
        {"slower, then faster 4 s later", false, 4.0f, true, 0.9f, 16.0f},
        {"faster twice at once", true, 0.0f, true, 1.1f, 20.0f},
        {"slower after the first ran out", true, 10.0f, false, 0.9f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSpeed speed;
        c.firstFaster ? speed.TimedIncrease(10.0f) : speed.TimedDecrease(10.0f);
        RunFrames(speed, c.gap);
        c.secondFaster ? speed.TimedIncrease(10.0f) : speed.TimedDecrease(10.0f);
        EXPECT_FLOAT_EQ(speed.m_Modifier, c.modifier);
        // The check stops two frames short of the end and the next one is two frames past it,
        // which leaves room for the rounding in repeated steps of 0.1.
        RunFrames(speed, c.lasts - 0.2f);
        EXPECT_FLOAT_EQ(speed.m_Modifier, c.modifier);
        RunFrames(speed, 0.4f);
        EXPECT_FLOAT_EQ(speed.m_Modifier, 1.0f);
        // The timer rests at exactly 0 after running out; it does not go on below it.
        EXPECT_FLOAT_EQ(speed.m_Timer, 0.0f);
    }
}

TEST(GameSpeed, AnEffectWithoutTimeEndsAtTheNextUpdate) {
    for (float seconds : {0.0f, -5.0f}) {
        GameSpeed speed;
        // The modifier is set even when no time is given, so it takes an update to remove it.
        speed.TimedIncrease(seconds);
        speed.Update(0.016f);
        EXPECT_FLOAT_EQ(speed.m_Modifier, 1.0f) << seconds;
        speed.TimedDecrease(1.0f);  // and the next effect still takes hold
        EXPECT_FLOAT_EQ(speed.m_Modifier, 0.9f) << seconds;
    }
}

TEST(GameSpeed, UnlockOnlyRaisesTheHighestClass) {
    struct Case {
        int speed;
        int highestAfter;
        bool changed;
    };
    // Applied in turn, from the program's start.
    const Case cases[] = {
        {GameSpeed::NORMAL, 3, false},
        {GameSpeed::BUS, 3, false},
        {GameSpeed::ROCKET, 5, true},
        {GameSpeed::EXPRESS, 5, false},
        {9, 5, false},
        {-1, 5, false},
        {GameSpeed::WARP_SPEED, 8, true},
    };
    // Must exist before Unlock is called, since its flag is where a raised class shows up.
    ZuziDaz zuzi;
    // The cases build on each other from this starting value, so the test stops at once if the
    // static was left raised.
    ASSERT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::NORMAL);
    for (const Case& c : cases) {
        // Cleared for each case, so the flag tells only of the call that follows.
        zuzi.m_bProgressChanged = false;
        testing::internal::CaptureStderr();
        GameSpeed::Unlock(static_cast<GameSpeed::Speed>(c.speed));
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), c.highestAfter) << c.speed;
        EXPECT_EQ(zuzi.m_bProgressChanged, c.changed) << c.speed;
        // A message appears exactly when the number is no valid class, as for 9 and -1. A valid
        // class that is already unlocked changes nothing and stays silent.
        EXPECT_EQ(!messages.empty(), !GameSpeed::IsValidSpeed(c.speed)) << c.speed;
    }
    GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
}

TEST(GameSpeed, DescriptionsComeFromTheStringTableAndAreRangeChecked) {
    Strings::Open();
    EXPECT_STREQ(GameSpeed::GetSpeedDescription(GameSpeed::MILK_FLOAT), "MILK FLOAT");
    EXPECT_STREQ(GameSpeed::GetSpeedDescription(GameSpeed::NORMAL), "NORMAL");
    EXPECT_STREQ(GameSpeed::GetSpeedDescription(GameSpeed::WARP_SPEED), "WARP SPEED");
    EXPECT_EQ(GameSpeed::GetSpeedDescriptionId(GameSpeed::WARP_SPEED), 81);
    // Takes the values right next to both ends of the range, -1 and 9, and one far outside.
    for (int outside : {-1, 9, 100}) {
        EXPECT_STREQ(GameSpeed::GetSpeedDescription(static_cast<GameSpeed::Speed>(outside)), "") << outside;
        EXPECT_EQ(GameSpeed::GetSpeedDescriptionId(static_cast<GameSpeed::Speed>(outside)), -1) << outside;
    }
    Strings::Close();
}

}  // namespace
