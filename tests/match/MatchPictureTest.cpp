// Matches drawn on the GL renderer (SDL's offscreen driver) with the built disc: a 2-player
// classic and a 4-player knock-out match mid-play (stacks, falling objects, scores, the
// knock-out gauge and clock, the split-screen frame), the bots at work. Each frame is saved in the test's working
// folder (match_2p.png, match_4p.png) for a person to look at; the machine checks that every player's part of the
// screen shows a cube and that the split-screen frame is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MatchHarness.h"
#include "engine/visual_context.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "tests/support/Headless.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PicturePath.h"

namespace {

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 640;
    int height = 480;
    // Pixels in the rectangle that are not black.
    int Lit(int x0, int y0, int x1, int y1) const {
        int lit = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                if (p[0] + p[1] + p[2] > 48) ++lit;
            }
        }
        return lit;
    }
};

class MatchPictureTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        moxtest::StartOffscreenGl("Moxolar", {"GameData/TSObjects.txt", "igb/hud.igb"});
        if (moxtest::Stopped()) return;
        plat::DisplayClose();  // the harness opens its own
    }
    void TearDown() override {
        harness.Stop();
        ShutDownGameLevelManager();
        HeadlessTest::TearDown();
    }

    // Plays a drawn match for seconds of play and reads its last frame. The level is quick, so that
    // stacks stand on the faces within seconds.
    Picture Play(int players, GameLevelManager::eGameType type, int kinds, float seconds, const char* file) {
        mtest::MatchSetup setup;
        setup.players = players;
        setup.type = type;
        setup.drawn = true;
        setup.seed = 5;
        setup.frameCap = 60 * 60;
        harness.UseLevels(GameLevelManager::SILVER,
                          std::vector<GameLevel>(8, mtest::MakeLevel({kinds, kinds}, "YZXzxy", 5, 3, 2.5f, 0.6f, 7)));
        harness.Start(setup);
        // The match plays at the fixed step, so the picture shows the same frame of play
        // however slowly a busy machine draws.
        EXPECT_TRUE(harness.RunUntil([&] { return harness.GetGameTime() >= seconds; }, setup.frameCap));
        EXPECT_TRUE(harness.GetFaults().empty()) << (harness.GetFaults().empty() ? "" : harness.GetFaults().front());
        // Every state the match drew was prepared at its start, so no frame of play compiled one.
        if (eng::VisualContext* vc = AlchemyCamera::GetVC()) {
            EXPECT_EQ(vc->GetRenderer().UnpreparedStates(), 0) << "see the engine's messages under --verbose";
        }
        Picture picture;
        EXPECT_TRUE(harness.ReadFrame(picture.rgba));
        if (!picture.rgba.empty()) {
            EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(file), picture.rgba.data(), 640, 480));
        }
        return picture;
    }

    mtest::MatchHarness harness;
};

TEST_F(MatchPictureTest, TwoPlayersMidPlay) {
    const Picture p = Play(2, GameLevelManager::CLASSIC, 8, 6.0f, "match_2p.png");
    ASSERT_EQ(p.rgba.size(), 640u * 480u * 4u);
    // Each half's view (rows 120-360) shows its cube; the bars above and below frame them.
    EXPECT_GT(p.Lit(20, 150, 300, 340), 2000);
    EXPECT_GT(p.Lit(340, 150, 620, 340), 2000);
    EXPECT_GT(p.Lit(0, 112, 640, 119), 1000);
}

TEST_F(MatchPictureTest, FourPlayersMidPlay) {
    const Picture p = Play(4, GameLevelManager::KNOCKOUT, 14, 4.5f, "match_4p.png");
    ASSERT_EQ(p.rgba.size(), 640u * 480u * 4u);
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2) * 320;
        const int y = (q / 2) * 240;
        EXPECT_GT(p.Lit(x + 40, y + 40, x + 280, y + 200), 1000) << "player " << q + 1;
    }
    EXPECT_GT(p.Lit(312, 0, 328, 480), 2000);  // the divider
}

}  // namespace
