// HUD quads, the knock-out gauge, the game HUD over a fixed source and the split-screen
// overlays, drawn on the recording renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/attrs.h"
#include "match/MatchFlags.h"
#include "render/MatchLinks.h"
#include "tests/ui/FixedHudSource.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GameHud.h"
#include "ui/HudObject.h"
#include "ui/TextLayout.h"

namespace {

// Kept at namespace scope because the sources given to MatchLinks are lambdas without captures.
// They read the value at each call, so a test can change the match between two updates without
// setting the source again.
int g_Flags = 0;
int g_Players = 1;

class HudTest : public UiTest {
protected:
    // Both values go back to a one-player match without flags before each test, so that the match
    // set by one test does not carry over into the next.
    void SetUp() override {
        UiTest::SetUp();
        g_Flags = 0;
        g_Players = 1;
        MatchLinks::SetMatchFlagsSource([] { return g_Flags; });
        MatchLinks::SetPlayerCountSource([] { return g_Players; });
        m_Texture = eng::Ref<eng::TextureBindAttr>::Adopt(eng::TextureBindAttr::Create());
    }
    // The sources, the texture reference and the HUD are let go before UiTest::TearDown runs, the
    // reverse of SetUp, where UiTest::SetUp comes before the rest.
    void TearDown() override {
        MatchLinks::SetMatchFlagsSource(nullptr);
        MatchLinks::SetPlayerCountSource(nullptr);
        m_Texture = nullptr;
        GameHud::Close();
        UiTest::TearDown();
    }
    const eng::FrameRecord& Draw(HudObject& object) {
        return Frame([&] {
            Text::BeginRender();
            object.Render(m_pVisualContext);
            Text::EndRender();
        });
    }
    eng::Ref<eng::TextureBindAttr> m_Texture;
};

struct UvCase {
    int orientation;
    // Corners top-left, bottom-left, top-right, bottom-right as (u, v) with U0 = 0.25,
    // U1 = 0.75, V0 = 1, V1 = 0.5.
    float corners[4][2];
};

TEST_F(HudTest, AnOrientationTurnsOrMirrorsTheWindow) {
    const std::vector<UvCase> cases = {
        {0, {{0.25f, 1}, {0.25f, 0.5f}, {0.75f, 1}, {0.75f, 0.5f}}},
        {1, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1}, {0.75f, 1}}},
        {2, {{0.75f, 1}, {0.25f, 1}, {0.75f, 0.5f}, {0.25f, 0.5f}}},
        {3, {{0.75f, 1}, {0.75f, 0.5f}, {0.25f, 1}, {0.25f, 0.5f}}},
        {4, {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 0.5f}, {0.75f, 1}}},
        // Anything else keeps what was there: here the mirrored window of orientation 3.
        {7, {{0.75f, 1}, {0.75f, 0.5f}, {0.25f, 1}, {0.25f, 0.5f}}},
    };
    for (const UvCase& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        HudObject box;
        // The window is given as a corner and a signed size: 0.25 + 0.5 gives U1 = 0.75, and 1 -
        // 0.5 gives V1 = 0.5. The box is built with orientation 3 so that the last case can tell
        // "left unchanged" from a fall back to orientation 0.
        box.CreateBox(10, 20, 100, 50, m_Texture.Get(), 0.25f, 1, 0.5f, -0.5f, 3);
        box.SetUV(0.25f, 1, 0.5f, -0.5f, c.orientation);
        // After a Text in the same bracket: the quad keeps its own screen place.
        Text text("T", 1.0f, nullptr);
        text.SetPosition({200, 300, 0});
        const eng::FrameRecord& frame = Frame([&] {
            Text::BeginRender();
            text.Render();
            box.Render(m_pVisualContext);
            Text::EndRender();
        });
        // The one-letter text gives the first quad and the box the second. The box must end up at
        // 10 + 100 = 110 and 20 + 50 = 70, untouched by the text's place at 200, 300.
        ASSERT_EQ(frame.quads.size(), 2u);
        const eng::QuadRecord& q = frame.quads[1];
        EXPECT_EQ(q.left, 10);
        EXPECT_EQ(q.top, 20);
        EXPECT_EQ(q.right, 110);
        EXPECT_EQ(q.bottom, 70);
        const eng::Vec2f got[4] = {q.uvTopLeft, q.uvBottomLeft, q.uvTopRight, q.uvBottomRight};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(got[k].x, c.corners[k][0]) << "corner " << k;
            EXPECT_FLOAT_EQ(got[k].y, c.corners[k][1]) << "corner " << k;
        }
    }
}

TEST_F(HudTest, TheGaugeClimbsAtFiftyPercentASecondAndColoursByItsValue) {
    constexpr float dt = 1.0f / 60.0f;
    // In the colour, x is the red part and y the green part; the checks below tell the two states
    // apart by whichever of them is 1.
    auto colour = [](HudKnockout& g) { return g.GetColourAttr()->GetColor(); };
    {
        SCOPED_TRACE("value 50");
        HudKnockout gauge;
        gauge.Create(590, 160, 20, 100);
        // 30 updates of 1/60 s at 50 a second bring the bar to 25. The next 120 are enough for
        // another 100, so the range 49 to 50 shows that the bar stops at its value and does not
        // run past it. It may rest a little short, which is why the lower bound is 49.
        gauge.value = 50;
        for (int i = 0; i < 30; ++i) gauge.Update(dt);
        EXPECT_NEAR(gauge.shown, 25, 0.01) << "50 percent a second";
        for (int i = 0; i < 120; ++i) gauge.Update(dt);
        EXPECT_GE(gauge.shown, 49);
        EXPECT_LE(gauge.shown, 50);
        EXPECT_EQ(colour(gauge).x, 1) << "red below the target of 70";
        // The bar's top follows: base 260, full height 100.
        EXPECT_NEAR(gauge.GetGeometry()->GetVertexArray()->Position(1).y, 260 - gauge.shown, 1e-3);
    }
    {
        SCOPED_TRACE("0 to 80, then 60");
        HudKnockout gauge;
        gauge.Create(590, 160, 20, 100);
        // The colour follows the value and not the height of the bar: after one frame the bar
        // stands at only about 0.83, yet it is already green because 80 is above the target.
        gauge.value = 80;
        gauge.Update(dt);
        EXPECT_TRUE(gauge.green) << "green in the first frame of the climb";
        EXPECT_EQ(colour(gauge).y, 1);
        // Setting shown by hand skips the climb. One frame later the bar is still above 70, but
        // the new value of 60 is below it, so the colour has to be red at once.
        gauge.shown = 80;
        gauge.value = 60;
        gauge.Update(dt);
        EXPECT_FALSE(gauge.green) << "red in the first frame of the fall";
        EXPECT_EQ(colour(gauge).x, 1);
    }
    {
        SCOPED_TRACE("crossing within 1 of a resting bar");
        HudKnockout gauge;
        gauge.Create(590, 160, 20, 100);
        // The distance to the value is 0.5, less than 1, so the bar stays where it is. The colour
        // is then not worked out again, although the value has reached the target.
        gauge.shown = 69.5f;
        gauge.value = 70;
        gauge.Update(dt);
        EXPECT_FALSE(gauge.green) << "the colour changes only while the bar moves";
        EXPECT_EQ(gauge.shown, 69.5f);
    }
}

TEST_F(HudTest, AHiddenGaugeLeavesTexturingAlone) {
    HudKnockout gauge;
    gauge.Create(590, 160, 20, 100);
    gauge.value = 40;
    // Half a second at 50 a second lifts the bar to 25, still short of 40, so there is something
    // to draw when the gauge is visible.
    gauge.Update(0.5f);
    for (bool shown : {false, true}) {
        gauge.visible = shown;
        // Texturing is switched off before each pass, so its state afterwards shows whether Render
        // touched it: a hidden gauge leaves it off, while a drawn one ends with it on, though its
        // own quad is untextured.
        m_pVisualContext->SetTextureEnabled(false);
        const eng::FrameRecord& frame = Frame([&] { gauge.Render(m_pVisualContext); });
        EXPECT_EQ(frame.quads.size(), shown ? 1u : 0u);
        EXPECT_EQ(m_pVisualContext->GetImmediateState().texturing, shown) << "texturing back on after the bar";
        if (shown) {
            EXPECT_FALSE(frame.quads[0].textured);
            EXPECT_FLOAT_EQ(frame.quads[0].top, 260 - gauge.shown);
        }
    }
}

// A one-player HUD over a source, in the match set by g_Flags and g_Players.
struct Hud {
    // Declared before hud so that it is destroyed after it. The HUD goes on reading this object
    // after SetGame, which is how a test's change to h.source shows up in the next Update.
    FixedHudSource source;
    GameHud hud;
    explicit Hud(int player = 1) {
        // The player number has to be in place before Create, because the positions built there
        // depend on it. For the same reason a test sets g_Players before it makes a Hud.
        source.player = player;
        hud.SetGame(source);
        hud.Create();
    }
};

// The x position moves left as the number gets wider, so the tests compare the fixed right edge
// instead. The score text must exist; with a full text pool it is null.
float ScoreRightEdge(const GameHud& hud) { return hud.GetScoreText()->position.x + hud.GetScoreText()->width; }

TEST_F(HudTest, TheScoreArrivesHalfASecondAfterARiseAtAnyFrameRate) {
    for (int hz : {50, 60}) {
        for (unsigned rise : {3u, 10u, 29u, 1000u}) {
            SCOPED_TRACE(std::to_string(hz) + " Hz, +" + std::to_string(rise));
            Hud h;
            EXPECT_EQ(h.hud.GetShownPoints(), 0u);
            EXPECT_FLOAT_EQ(ScoreRightEdge(h.hud), 245) << "right-aligned on x 245";
            h.source.points = 100;
            h.hud.Update(0.1f);  // a change of 100 at once is a roll-up too
            // With the call before it this makes 1.1 s, well past the half second of a roll-up, so
            // the measured rise starts from a settled 100.
            for (int i = 0; i < 10; ++i) h.hud.Update(0.1f);
            ASSERT_EQ(h.hud.GetShownPoints(), 100u);

            h.source.points += rise;
            const float dt = 1.0f / static_cast<float>(hz);
            // 25 frames at 50 Hz and 30 at 60 Hz. The same expected results for both show that the
            // roll-up goes by elapsed time and not by a number of frames.
            const int frames = hz / 2;  // 0.5 s
            unsigned last = h.hud.GetShownPoints();
            for (int i = 1; i <= frames; ++i) {
                h.hud.Update(dt);
                const unsigned shown = h.hud.GetShownPoints();
                EXPECT_GE(shown, last) << "frame " << i;
                EXPECT_LE(shown, h.source.points) << "frame " << i;
                if (rise < 5) {
                    EXPECT_EQ(shown, h.source.points) << "a rise below 5 shows at once";
                } else if (i < frames - 1) {
                    // The last two frames are left out of this strict check. One frame before the
                    // end at 60 Hz a rise of 10 stands at 10 * 29 / 30 = 9.67, which may already
                    // show as the full 10.
                    EXPECT_LT(shown, h.source.points) << "frame " << i;
                }
                last = shown;
            }
            EXPECT_EQ(h.hud.GetShownPoints(), h.source.points) << "on the total at 0.5 s";
            // The counter alone would not prove that the text was rebuilt, so its width is
            // compared with that of the new total.
            EXPECT_FLOAT_EQ(h.hud.GetScoreText()->width,
                            textlayout::TextWidth(std::to_string(h.source.points).c_str()));
        }
    }
}

TEST_F(HudTest, ASecondRiseRestartsFromTheShownScoreAndAFlashPausesTheRollUp) {
    Hud h;
    h.source.points = 1000;
    // 15 frames are 0.25 s, half of the roll-up, hence about 500 of 1000.
    for (int i = 0; i < 15; ++i) h.hud.Update(1.0f / 60);
    const unsigned halfway = h.hud.GetShownPoints();
    EXPECT_NEAR(static_cast<double>(halfway), 500.0, 1.0);

    h.hud.Flash();
    // 11 frames last 0.183 s, just inside the flash of 0.2 s. The two updates after the drawing
    // bring it to 13 frames or 0.217 s, so the test does not depend on how the twelfth, right on
    // the limit, is rounded.
    for (int i = 0; i < 11; ++i) h.hud.Update(1.0f / 60);
    EXPECT_TRUE(h.hud.IsFlashing());
    EXPECT_EQ(h.hud.GetShownPoints(), halfway) << "the flash holds everything";
    const eng::FrameRecord& flash = Frame([&] { h.hud.Render(); });
    ASSERT_EQ(flash.quads.size(), 1u) << "only the flash box";
    EXPECT_EQ(flash.quads[0].right, 640);
    h.hud.Update(1.0f / 60);
    h.hud.Update(1.0f / 60);  // past 0.2 s: the flash ends and the update goes on
    EXPECT_FALSE(h.hud.IsFlashing());
    EXPECT_GT(h.hud.GetShownPoints(), halfway);

    const unsigned from = h.hud.GetShownPoints();
    // The first roll-up is still under way here. The new one takes a fresh half second from the
    // score now shown, not from 0 or from the old target of 1000.
    h.source.points = 2000;
    h.hud.Update(1.0f / 60);
    h.hud.Update(0.24f);
    // The expected value is linear in time: 1/60 + 0.24 s is 0.257 s, or about 51 percent of the
    // way from the old score to 2000. Another 0.25 s makes 0.507 s, so the total is reached.
    EXPECT_NEAR(static_cast<double>(h.hud.GetShownPoints()), from + (2000.0 - from) * (0.24 + 1 / 60.0) / 0.5, 1.0);
    h.hud.Update(0.25f);
    EXPECT_EQ(h.hud.GetShownPoints(), 2000u);

    h.source.points = 50;  // a lower total never lowers the shown score
    h.hud.Update(0.5f);
    EXPECT_EQ(h.hud.GetShownPoints(), 2000u);
}

TEST_F(HudTest, TheClockShowsTheCountdownInKnockOutPlayOnly) {
    struct Case {
        float seconds;
        const char* shown;
    };
    g_Flags = MATCH_KNOCKOUT;
    Hud h;
    // Seconds are cut, not rounded: 59.99 gives 0:59 and 75.9 gives 1:15. A negative countdown is
    // held at 0:00.
    for (const Case& c :
         {Case{59.99f, "0:59"}, Case{60, "1:00"}, Case{5, "0:05"}, Case{75.9f, "1:15"}, Case{-3, "0:00"}}) {
        h.source.countdown = c.seconds;
        h.hud.Update(1.0f / 60);
        Text* clock = h.hud.GetClockText();
        EXPECT_TRUE(clock->IsVisible()) << c.seconds;
        EXPECT_FLOAT_EQ(clock->width, textlayout::TextWidth(c.shown)) << c.seconds << " s shows " << c.shown;
        EXPECT_EQ(clock->scale, 1) << "made at 0.5, drawn at 1";
        EXPECT_EQ(clock->position.x, 565);
    }
    const size_t knockOut = Drawn(Frame([&] { h.hud.Render(); })).size();
    // The flag is read again in Update, so the same HUD loses its clock without being rebuilt.
    g_Flags = 0;
    h.hud.Update(1.0f / 60);
    EXPECT_FALSE(h.hud.GetClockText()->IsVisible());
    const size_t classic = Drawn(Frame([&] { h.hud.Render(); })).size();
    // The knock-out frame (the gauge is still empty) and the clock's glyphs show only in
    // knock-out play.
    EXPECT_EQ(knockOut, classic + 1 + 4);
}

TEST_F(HudTest, TheBombTextChangesOnlyWithTheCount) {
    g_Players = 2;
    Hud h(2);
    EXPECT_EQ(h.hud.GetShownBombs(), 0);
    EXPECT_FLOAT_EQ(h.hud.GetBombText()->width, textlayout::TextWidth("0", 1.8f)) << "1.8 with more players";
    h.source.bombs = 3;
    h.hud.Update(1.0f / 60);
    EXPECT_FLOAT_EQ(h.hud.GetBombText()->width, textlayout::TextWidth("3", 1.8f));
    // A new text must land where the old one stood: 472, 60 is the place of player 2 of two, as in
    // the table of layouts below.
    EXPECT_EQ(h.hud.GetBombText()->position.x, 472);
    EXPECT_EQ(h.hud.GetBombText()->position.y, 60);
}

TEST_F(HudTest, TheBeamUpPlaysItsSixteenFramesTwiceAndStaysOnTheSheet) {
    Hud h;
    h.hud.PlayFade(0, true);
    HudObject& left = h.hud.GetBeamUp(0);
    EXPECT_TRUE(left.visible);
    EXPECT_EQ(left.GetColourAttr()->GetColor().w, 0);
    auto frameUv = [&] {
        const eng::VertexArray* va = left.GetGeometry()->GetVertexArray();
        return va->TexCoord(0);  // the top-left corner
    };
    struct Step {
        float to;    // seconds since the start
        float u, v;  // the frame's top-left corner
        float alpha;
    };
    float now = 0;
    // Sixteen frames a second on a sheet of 4 by 4, with v falling from 1: frame n starts at u =
    // (n % 4) / 4 and v = 1 - (n / 4) / 4, using whole division. At 0.5 s frame 8 gives 0 and 0.5;
    // at 1.9 s the second pass is at frame 14, giving 0.5 and 0.25. At exactly 1.0 s and 2.0 s
    // frame 15 still shows, so no step leaves the sheet. Alpha climbs to 0.5, holds, and falls
    // back to 0.
    for (const Step& s : {Step{0.1f, 0.25f, 1, 0.2f}, Step{0.5f, 0, 0.5f, 0.5f}, Step{1.0f, 0.75f, 0.25f, 0.5f},
                          Step{1.9f, 0.5f, 0.25f, 0.2f}, Step{2.0f, 0.75f, 0.25f, 0}}) {
        h.hud.Update(s.to - now);
        now = s.to;
        SCOPED_TRACE(s.to);
        EXPECT_NEAR(frameUv().x, s.u, 1e-5);
        EXPECT_NEAR(frameUv().y, s.v, 1e-5);
        EXPECT_NEAR(left.GetColourAttr()->GetColor().w, s.alpha, 1e-4);
        EXPECT_TRUE(h.hud.IsFadePlaying(0));
    }
    // At exactly 2.0 s the fade still counts as playing, with alpha 0. Only a step beyond that
    // ends it and hides the quad.
    h.hud.Update(0.01f);
    EXPECT_FALSE(h.hud.IsFadePlaying(0));
    EXPECT_FALSE(left.visible);

    h.hud.PlayFade(0, true);
    h.hud.Update(0.5f);
    h.hud.PlayFade(0, true);  // again: from frame 0
    h.hud.Update(0.01f);
    EXPECT_NEAR(frameUv().x, 0, 1e-5);
    EXPECT_NEAR(frameUv().y, 1, 1e-5);
    h.hud.PlayFade(1, true);
    // Passing false stops a running fade at once and hides its quad, without waiting for the two
    // seconds.
    h.hud.PlayFade(1, false);
    EXPECT_FALSE(h.hud.GetBeamUp(1).visible);
    EXPECT_FALSE(h.hud.IsFadePlaying(1));
}

TEST_F(HudTest, LayoutsByPlayersAndPlayerNumber) {
    struct Case {
        int players, player;
        int drawList;
        float scoreRight, scoreY, bombsX, bombsY;
    };
    const std::vector<Case> cases = {
        {1, 1, 17, 245, 52, 515, 50}, {2, 1, 4, 588, 48, 136, 60},   {2, 2, 4, 240, 48, 472, 60},
        {3, 1, 4, 246, 75, 490, 90},  {3, 3, 4, 232, 75, 490, 90},   {4, 1, 4, 560, 65, 117, 80},
        {4, 2, 4, 264, 65, 495, 80},  {4, 3, 4, 560, 436, 117, 449}, {4, 4, 4, 264, 436, 495, 449},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, player " + std::to_string(c.player));
        g_Players = c.players;
        Hud h(c.player);
        EXPECT_EQ(h.hud.GetDrawListCount(), c.drawList);
        EXPECT_FLOAT_EQ(ScoreRightEdge(h.hud), c.scoreRight);
        EXPECT_EQ(h.hud.GetScoreText()->position.y, c.scoreY);
        EXPECT_EQ(h.hud.GetBombText()->position.x, c.bombsX);
        EXPECT_EQ(h.hud.GetBombText()->position.y, c.bombsY);
        // The beam-ups take the first two places of the draw list in all the layouts tested,
        // whatever its length.
        EXPECT_EQ(h.hud.GetDrawListEntry(0), &h.hud.GetBeamUp(0));
        EXPECT_EQ(h.hud.GetDrawListEntry(1), &h.hud.GetBeamUp(1));
    }
}

TEST_F(HudTest, ACollectedBallHidesItsIconOnly) {
    Hud h;
    h.hud.JuggleBallCollected(3);
    h.hud.JuggleBallCollected(9);  // no such face
    for (int i = 0; i < GameHud::kBalls; ++i) EXPECT_EQ(h.hud.GetBallIcon(i).visible, i != 3) << i;
    const size_t withoutOne = Frame([&] { h.hud.Render(); }).quads.size();
    // ClearBalls forgets the collected balls and so makes the icons visible again; it does not
    // remove them.
    h.hud.ClearBalls();
    for (int i = 0; i < GameHud::kBalls; ++i) EXPECT_TRUE(h.hud.GetBallIcon(i).visible) << i;
    EXPECT_EQ(Frame([&] { h.hud.Render(); }).quads.size(), withoutOne + 1);
}

TEST_F(HudTest, WithThePoolFullTheHudRunsWithoutItsTexts) {
    // Creating a Text gives null once the pool is used up, which ends the loop. The vector owns
    // the texts and is declared before the HUD, so the pool stays full for the HUD's whole life.
    std::vector<std::unique_ptr<Text>> hog;
    while (Text* t = new Text("G", 1.0f, nullptr)) hog.emplace_back(t);
    g_Flags = MATCH_KNOCKOUT;
    Hud h;
    EXPECT_EQ(h.hud.GetScoreText(), nullptr);
    EXPECT_EQ(h.hud.GetBombText(), nullptr);
    EXPECT_EQ(h.hud.GetClockText(), nullptr);
    h.source.points = 500;
    h.source.bombs = 2;
    // 40 frames are 0.67 s, longer than a roll-up. The counters must arrive even though there is
    // no text to show them.
    for (int i = 0; i < 40; ++i) h.hud.Update(1.0f / 60);
    EXPECT_EQ(h.hud.GetShownPoints(), 500u);
    EXPECT_EQ(h.hud.GetShownBombs(), 2);
    // The 17 quads of the layout less the two hidden beam-ups, the frame and the gauge.
    EXPECT_EQ(Frame([&] { h.hud.Render(); }).quads.size(), 17u);
}

TEST_F(HudTest, TheOverlaysFrameTheSplitScreen) {
    struct Case {
        std::unique_ptr<GameHudBase> overlay;
        int pieces;
        float firstY, firstHeight;
    };
    Case cases[] = {{std::make_unique<GameHudTwoPlayer>(), 5, 110, 10},
                    {std::make_unique<GameHudThreePlayer>(), 8, 231, 10},
                    {std::make_unique<GameHudFourPlayer>(), 3, 231, 18}};
    for (Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces");
        // No Create is called before this, so the pieces have to be there from construction.
        c.overlay->Update(0.1f);
        const eng::FrameRecord& frame = Frame([&] { c.overlay->Render(); });
        ASSERT_EQ(frame.quads.size(), static_cast<size_t>(c.pieces));
        EXPECT_EQ(frame.quads[0].left, 0);
        EXPECT_EQ(frame.quads[0].right, 640);
        EXPECT_EQ(frame.quads[0].top, c.firstY);
        EXPECT_EQ(frame.quads[0].bottom, c.firstY + c.firstHeight);
        c.overlay->Create();  // building again replaces the pieces
        c.overlay->Destroy();
        // An unchanged count shows two things: a second Create does not add to the old pieces, and
        // Destroy leaves them able to draw.
        EXPECT_EQ(Frame([&] { c.overlay->Render(); }).quads.size(), static_cast<size_t>(c.pieces));
    }
}

}  // namespace
