/*
 * Runs each row of the code table through lookup and Apply, then reads what is open back from the
 * level manager and the game speed. The fixture gives every row fresh unlocks, because Apply
 * changes state that outlives a single test. The plain tests cover which entries the lookup
 * accepts, and applying codes while no level manager exists.
 */
#include "screens/Passwords.h"

#include <gtest/gtest.h>

#include <string>

#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"
#include "tests/screens/PasswordCases.h"

namespace {

using GLM = GameLevelManager;

class PasswordCodes : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override {
        ShutDownGameLevelManager();
        StartUpGameLevelManager();
        // The highest speed is a static kept apart from the level manager, so it is set by hand as
        // well. Left alone, the 8 opened by KOBWALDIMS could reach a later row that expects 3.
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
    }
    void TearDown() override {
        ShutDownGameLevelManager();
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
    }
};

TEST_P(PasswordCodes, CodeOpensItsContent) {
    const CodeCase& c = GetParam();
    const Password* password = FindPassword(c.code);
    ASSERT_NE(password, nullptr);
    EXPECT_STREQ(password->String(), c.code);
    password->Apply();
    const GLM* levels = GetGameLevelManager();
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), c.speed);
    EXPECT_EQ(levels->MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), c.classicSilver);
    EXPECT_EQ(levels->MaximumUnlockedLevel(GLM::BLIND, GLM::PLATINUM), c.blindPlatinum);
    EXPECT_EQ(levels->MaximumUnlockedLoad(), c.load);
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordCodes, ::testing::ValuesIn(kCodeCases), CodeCaseName);

TEST(Passwords, OnlyTheWholeCodeInCapitalsMatches) {
    const struct {
        const char* entry;
        bool found;
    } cases[] = {
        {"YEFGODNUSP", true},  {"YEFGODNUSPX", true},  // letters past the code are not looked at
        {"YEFGODNUS ", false},                         // the last slot left blank
        {"YEFGODNUS", false},  {"yefgodnusp", false}, {"", false}, {"AAAAAAAAAA", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindPassword(c.entry) != nullptr, c.found) << '"' << c.entry << '"';
    }
    EXPECT_EQ(FindPassword(nullptr), nullptr);
    for (int i = 0; i < NUM_PASSWORDS; ++i) {
        // Compares pointers, so two entries sharing one code would fail here: the lookup could
        // return only one of them for both.
        EXPECT_EQ(FindPassword(GetPassword(i)->String()), GetPassword(i)) << i;
        EXPECT_EQ(std::string(GetPassword(i)->String()).size(), size_t{PASSWORD_LETTERS});
    }
}

TEST(Passwords, ApplyWithoutTheLevelServiceDoesNothing) {
    ShutDownGameLevelManager();
    FindPassword("GRUDLIMPOX")->Apply();
    FindPassword("JUSKAVRENT")->Apply();
    FindPassword("QUOBDELVAK")->Apply();
    EXPECT_EQ(GetGameLevelManager(), nullptr);
}

}  // namespace
