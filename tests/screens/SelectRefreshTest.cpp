#include "screens/ModeSelectRefresh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/ZuziDaz.h"
#include "platform/console.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"
#include "ui/TextMessage.h"

namespace {

class SelectRefreshTest : public ScreenTest {
protected:
    void Begin() {
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        Start(screen_, [] {
            plat::SetConsoleEuRgb60(false);
            ZuziDaz::_pSingleton->SetRefreshRate(50);
        });
        ASSERT_GE(RunUntil([&] { return screen_.GetMenu() != nullptr; }, 1), 0);
        ExpectMessage(Strings::Get(STR_DISPLAY_60HZ_QUESTION), 320.0f, 120.0f);
    }
    int Rate() const { return ZuziDaz::_pSingleton->GetRefreshRate(); }
    // The screen's message shows text wrapped into its lines, each centred on x, from y down.
    void ExpectMessage(const char* text, float x, float y) {
        textlayout::WrappedMessage wrapped;
        textlayout::WrapMessage(text, wrapped);
        ASSERT_NE(screen_.GetMessage(), nullptr);
        for (int i = 0; i < TextMessage::kLines; ++i) {
            SCOPED_TRACE(i);
            const Text* line = screen_.GetMessage()->GetLine(i);
            ASSERT_NE(line, nullptr);
            const int length = i < wrapped.lineCount ? static_cast<int>(std::strlen(wrapped.lines[i])) : 1;
            EXPECT_EQ(line->length, length);
            EXPECT_FLOAT_EQ(line->position.x + line->width / 2.0f, x);
            EXPECT_FLOAT_EQ(line->position.y, y + static_cast<float>(i) * std::fabs(line->height));
        }
    }
    ModeSelectRefresh screen_;
};

TEST_F(SelectRefreshTest, WithoutAnAnswerYesIsTakenAfterTenSeconds) {
    Begin();
    EXPECT_EQ(OpenMovie(), "Stars");
    ASSERT_NE(GetMoviePlayer(), nullptr);
    EXPECT_EQ(GetMoviePlayer()->GetPlaybackMode(), eMoviePlaybackMode_Slides);
    EXPECT_EQ(GetMoviePlayer()->GetFrameRate(), 4.0f);
    const double t = RunUntil([&] { return screen_.IsAnswered(); }, 11);
    EXPECT_NEAR(t, 10.0, 0.05);
    EXPECT_EQ(Rate(), 60);
    EXPECT_TRUE(plat::ConsoleEuRgb60());
    EXPECT_EQ(screen_.GetMenu()->GetCurrentIndex(), 0);
    ExpectMessage(Strings::Get(STR_DISPLAY_SET_60HZ), 320.0f, 160.0f);
    EXPECT_NEAR(RunUntil([&] { return screen_.IsFinished(); }, 3), 2.0, 0.05);
}

TEST_F(SelectRefreshTest, DownThenSelectIsNoAndUpWrapsToNo) {
    for (int direction : {plat::button::DOWN, plat::button::UP}) {
        SCOPED_TRACE(direction == plat::button::DOWN ? "down" : "up");
        Begin();
        Press(direction);
        Frames(3);  // let go before the drum comes to rest
        ASSERT_GE(RunUntil([&] { return !screen_.GetMenu() || screen_.GetMenu()->GetCurrentIndex() == 1; }, 1), 0);
        Frames(40);  // the drum comes to rest
        Press(plat::button::A);
        ASSERT_TRUE(screen_.IsAnswered());
        EXPECT_EQ(screen_.GetMenu()->GetCurrentIndex(), 1);
        EXPECT_EQ(Rate(), 50);
        EXPECT_FALSE(plat::ConsoleEuRgb60());
        // The confirmation is the 50 Hz one, centred where a message is made, with none of the
        // question's lines left; select during it does nothing.
        ExpectMessage(Strings::Get(STR_DISPLAY_SET_50HZ), 320.0f, 160.0f);
        Press(plat::button::A);
        EXPECT_EQ(Rate(), 50);
        EXPECT_GE(RunUntil([&] { return screen_.IsFinished(); }, 2.5), 0);
        app_.Stop();
    }
}

// The ten seconds run out while the drum is turning: no answer is applied, and the screen ends.
TEST_F(SelectRefreshTest, ATimeoutDuringATurnAppliesNoRate) {
    Begin();
    RunUntil([] { return false; }, 9.8);
    Hold(plat::button::DOWN, true);
    EXPECT_GE(RunUntil([&] { return screen_.IsFinished(); }, 1), 0);
    EXPECT_FALSE(screen_.IsAnswered());
    EXPECT_EQ(Rate(), 50);
    EXPECT_FALSE(plat::ConsoleEuRgb60());
}

}  // namespace
