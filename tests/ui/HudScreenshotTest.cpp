// The HUDs on the GL renderer (SDL's offscreen driver) with the built disc's art, over fixed
// source values: the one-player HUD mid-roll-up and the 2-, 3- and 4-player HUDs in their
// viewports under their split-screen overlays. Each frame is saved in the test's working
// folder (ui_hud_1p.png ... ui_hud_4p.png) for a person to look at; the machine checks that
// the pieces land where their layout puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PicturePath.h"
#include "tests/support/Prerequisites.h"
#include "tests/ui/FixedHudSource.h"
#include "ui/Font.h"
#include "ui/GameHud.h"
#include "ui/Text.h"

namespace {

int g_Players = 1;
int g_Flags = 0;

constexpr uint8_t kBackground[3] = {24, 30, 70};

class HudScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        moxtest::StartOffscreenGl("Moxolar", {"igb/hud.igb"});
        if (moxtest::Stopped()) return;
        m_pVisualContext = eng::VisualContext::Create(eng::CreateGlRenderer(false));
        ASSERT_NE(m_pVisualContext, nullptr);
        m_pVisualContext->SetClearColor({kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1});
        AlchemyCamera::SetVisualContext(m_pVisualContext);
        FontManager::Init();
        FontManager::Open();
        GameHud::Open();
        Text::InitialiseTextPool();
        MatchLinks::SetPlayerCountSource([] { return g_Players; });
        MatchLinks::SetMatchFlagsSource([] { return g_Flags; });
    }
    void TearDown() override {
        MatchLinks::SetPlayerCountSource(nullptr);
        MatchLinks::SetMatchFlagsSource(nullptr);
        if (!m_pVisualContext) {
            if (plat::IsInitialised()) plat::Shutdown();
            return;
        }
        EXPECT_EQ(Text::LiveTexts(), 0);
        Text::FreeTextPool();
        GameHud::Close();
        FontManager::Close();
        AlchemyCamera::ReleaseVisualContext();
        m_pVisualContext->Release();
        plat::DisplayClose();
        plat::Shutdown();
    }

    // One frame: the background, then draw, read back and saved as name.
    std::vector<uint8_t> Shoot(const char* name, const std::function<void()>& draw) {
        m_pVisualContext->BeginDraw();
        m_pVisualContext->SetViewport({0, 0, 640, 480});
        m_pVisualContext->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        draw();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(plat::ReadFrame(rgba));
        m_pVisualContext->EndDraw();
        EXPECT_EQ(rgba.size(), 640u * 480u * 4u);
        EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(name), rgba.data(), 640, 480));
        return rgba;
    }

    eng::VisualContext* m_pVisualContext = nullptr;
};

bool IsBackground(const std::vector<uint8_t>& rgba, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4];
    return std::abs(p[0] - kBackground[0]) < 4 && std::abs(p[1] - kBackground[1]) < 4 &&
           std::abs(p[2] - kBackground[2]) < 4;
}

// Pixels of a rectangle that are not the background.
int Covered(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += !IsBackground(rgba, x, y);
    }
    return n;
}

struct Player {
    FixedHudSource source;
    GameHud hud;
};

// Four HUDs' worth of fixed values: scores, bombs, clocks and gauges that differ per player.
void Prepare(Player& p, int number) {
    p.source.player = number;
    p.source.points = 1250u * static_cast<unsigned>(number * number) + 40u;
    p.source.bombs = number + 1;
    p.source.countdown = 95.5f - 20.0f * static_cast<float>(number);
    p.hud.SetGame(p.source);
    p.hud.Create();
    p.hud.GetGauge().value = 35.0f + 15.0f * static_cast<float>(number);
    p.hud.GetGauge().target = 70;
    for (int i = 0; i < 150; ++i) p.hud.Update(1.0f / 60);  // scores arrived, gauges at rest
}

TEST_F(HudScreenshotTest, OnePlayerMidRollUpWithClockGaugeBallsAndABeamUp) {
    g_Players = 1;
    g_Flags = MATCH_KNOCKOUT;
    Player p;
    p.source.bombs = 3;
    p.source.countdown = 83.4f;
    p.hud.SetGame(p.source);
    p.hud.Create();
    p.hud.GetGauge().value = 82;
    p.hud.GetGauge().target = 70;
    p.hud.JuggleBallCollected(3);
    p.hud.PlayFade(0, true);
    for (int i = 0; i < 60; ++i) p.hud.Update(1.0f / 60);  // gauge at 50 %, beam-up at 1 s
    p.source.points = 12400;
    for (int i = 0; i < 15; ++i) p.hud.Update(1.0f / 60);  // half-way through the roll-up
    ASSERT_GT(p.hud.GetShownPoints(), 5000u);
    ASSERT_LT(p.hud.GetShownPoints(), 7400u);
    ASSERT_TRUE(p.hud.GetGauge().green);
    ASSERT_TRUE(p.hud.IsFadePlaying(0));

    const std::vector<uint8_t> rgba = Shoot("ui_hud_1p.png", [&] { p.hud.Render(); });
    EXPECT_GT(Covered(rgba, 0, 0, 80, 70), 1000) << "top-left corner";
    EXPECT_GT(Covered(rgba, 560, 0, 640, 70), 1000) << "top-right corner";
    EXPECT_GT(Covered(rgba, 98, 0, 260, 56), 3000) << "score panel";
    EXPECT_GT(Covered(rgba, 590, 210, 610, 259), 500) << "the gauge's lower half";
    EXPECT_GT(Covered(rgba, 565, 296, 630, 320), 50) << "the clock";
    EXPECT_GT(Covered(rgba, 70, 65, 198, 193), 500) << "the left beam-up";
    EXPECT_EQ(Covered(rgba, 300, 200, 340, 260), 0) << "the middle stays clear for the cube";
}

TEST_F(HudScreenshotTest, SplitScreensInTheirViewportsUnderTheirOverlays) {
    struct Case {
        int players;
        const char* file;
        eng::Viewport viewports[4];
    };
    const Case cases[] = {
        {2, "ui_hud_2p.png", {{0, 120, 320, 240}, {320, 120, 320, 240}}},
        {3, "ui_hud_3p.png", {{0, 0, 320, 240}, {320, 0, 320, 240}, {160, 240, 320, 240}}},
        {4, "ui_hud_4p.png", {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        g_Players = c.players;
        g_Flags = MATCH_KNOCKOUT;
        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < c.players; ++i) {
            players.push_back(std::make_unique<Player>());
            Prepare(*players.back(), i + 1);
        }
        std::unique_ptr<GameHudBase> overlay;
        if (c.players == 2) overlay = std::make_unique<GameHudTwoPlayer>();
        if (c.players == 3) overlay = std::make_unique<GameHudThreePlayer>();
        if (c.players == 4) overlay = std::make_unique<GameHudFourPlayer>();
        const std::vector<uint8_t> rgba = Shoot(c.file, [&] {
            for (int i = 0; i < c.players; ++i) {
                m_pVisualContext->SetViewport(c.viewports[i]);
                players[static_cast<size_t>(i)]->hud.Render();
            }
            m_pVisualContext->SetViewport({0, 0, 640, 480});
            overlay->Render();
        });
        // The divider down the middle of the top half, and each player's score panel inside
        // its own viewport (half size).
        EXPECT_GT(Covered(rgba, 311, 130, 329, 230), 1500) << "divider";
        for (int i = 0; i < c.players; ++i) {
            const eng::Viewport& v = c.viewports[i];
            EXPECT_GT(Covered(rgba, v.x, v.y, v.x + v.width, v.y + v.height), 2000) << "player " << i + 1;
        }
    }
}

}  // namespace
