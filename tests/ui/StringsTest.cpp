/*
 * Checks the string table through its static interface: which language is current, and what a
 * lookup returns for a good id, a bad id, a nulled entry and a closed table. The table is one
 * shared singleton, so the fixture opens it before and after each test to undo a changed language,
 * a nulled entry or a Close.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/Strings.h"

class StringsTestAccess {
public:
    // A reference to the live slot, so that a test can write null through it.
    static const char*& Entry(int language, int id) { return Strings::s_pSingleton->m_strings[language][id]; }
};

namespace {

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override { Strings::Open(); }
    void TearDown() override { Strings::Open(); }
};

TEST_F(StringsTest, OpenSelectsEnglish) {
    Strings::SetLanguage(LANGUAGE_GERMAN);
    Strings::Open();
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_ENGLISH);
    EXPECT_STREQ(Strings::Get(STR_TIGER), "TIGER");
    EXPECT_STREQ(Strings::Get(STR_DISPLAY_SET_60HZ), "SCREEN DISPLAY HAS BEEN SET TO 60_HZ MODE");
}

TEST_F(StringsTest, LanguageOutsideTheTableKeepsTheCurrentOne) {
    Strings::SetLanguage(LANGUAGE_ITALIAN);
    for (int bad : {-1, 5, 6, 1000, -2147483647 - 1}) {
        Strings::SetLanguage(bad);
        EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_ITALIAN) << bad;
    }
    EXPECT_EQ(Strings::Get(STR_TIGER), g_StringTable[LANGUAGE_ITALIAN][STR_TIGER]);
}

TEST_F(StringsTest, IdOutsideTheTableIsEmpty) {
    for (int bad : {-1, 171, 1000}) {
        const char* text = Strings::Get(static_cast<StringEnums>(bad));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "") << bad;
    }
}

TEST_F(StringsTest, NullEntryFallsBackToEnglish) {
    Strings::SetLanguage(LANGUAGE_SPANISH);
    StringsTestAccess::Entry(LANGUAGE_SPANISH, STR_GAME_OVER) = nullptr;
    EXPECT_STREQ(Strings::Get(STR_GAME_OVER), "GAME OVER");
    EXPECT_EQ(Strings::Get(STR_YOU_WIN), g_StringTable[LANGUAGE_SPANISH][STR_YOU_WIN]);
}

TEST_F(StringsTest, CloseEmptiesEveryEntry) {
    Strings::SetLanguage(LANGUAGE_FRENCH);
    Strings::Close();
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_FRENCH);
    // After Close the English fallback finds null too, so the result is null and not the empty
    // string a bad id gives.
    for (int id = 0; id < STR_COUNT; ++id) {
        EXPECT_EQ(Strings::Get(static_cast<StringEnums>(id)), nullptr) << id;
    }
}

}  // namespace
