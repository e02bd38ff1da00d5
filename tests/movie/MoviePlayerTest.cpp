// The movie player: its clocks, its blend, and what it keeps doing as the screens use it.
#include <algorithm>
#include <cmath>

#include "app/Services.h"
#include "movie/MoviePlayer.h"
#include "tests/movie/MovieTestSupport.h"

namespace {

// Steps a movie player through loading, time and drawing on the headless disc, and checks which
// frames it decodes, how it blends the two newest, and when it loops. A test typically loads a
// movie that SetUp put on the disc, moves time with Advance or Frame, then reads the result from
// the stream's two texture sets and the recorded quads. Streamed reads complete at Wait, so a test
// that decodes past the pre-loaded frames must call it between steps.
class MoviePlayerTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this check keeps
        // the rest from running on a half-built fixture.
        if (HasFatalFailure()) return;
        // Long outlasts the decodes of the tests that must not wrap, Short ends after 0.4 s so
        // that wrapping or stopping shows quickly, and Other's length tells it apart from Long.
        Put("Long", mtest::Movie(60, 16, 16));
        Put("Short", mtest::Movie(12, 16, 16));
        Put("Other", mtest::Movie(5, 16, 16));
    }
    // Frames decoded since the load: the newest frame number + 1 (the movie does not wrap here).
    static int Decoded() { return Newest() + 1; }
    // A screen's frames for dt: the clock, the disc's completions at the waits of the 60 Hz
    // frames that dt spans, the picture.
    void Frame(float dt) {
        player.Advance(dt);
        // A step of 0.1 s gives int(6.5) = 6 waits and one of 0.01 s gives int(1.1) = 1; the max
        // keeps one wait for steps shorter than half a frame.
        for (int i = 0; i < std::max(1, int(dt * 60 + 0.5f)); ++i) Wait();
        // Turning the recorder's frame over before drawing leaves only this step's quads in
        // Drawn(), so a test can still count two after twenty steps.
        m_pRecorder->EndFrame();
        m_pRecorder->BeginFrame();
        player.RenderFrame();
    }
    MoviePlayer player;
};

// One row of time steps and the state expected after the last of them.
struct ClockCase {
    const char* name;
    eMoviePlaybackMode mode;
    int rate;  // 0: the mode's own rate
    std::vector<float> steps;
    int decodes;
    float decodedClock;
    float alpha;  // of the newer frame; < 0: not checked
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class MovieClockTest : public MoviePlayerTest, public ::testing::WithParamInterface<ClockCase> {};

// PrepareBlend is not called, so every decode counted here is one the clock asked for. Newest() is
// -1 before the first, which makes Decoded() 0 for the rows that expect none.
TEST_P(MovieClockTest, DecodesWhatTheClockCallsFor) {
    const ClockCase& c = GetParam();
    player.LoadMovie("Long");
    player.SetLoopingMode(true);
    player.SetPlaybackMode(c.mode);
    // This has to follow SetPlaybackMode, which sets a rate of its own.
    if (c.rate) player.SetFrameRate(c.rate);
    for (float dt : c.steps) {
        player.Advance(dt);
        Wait();
    }
    EXPECT_EQ(Decoded(), c.decodes);
    EXPECT_NEAR(player.GetDecodedClock(), c.decodedClock, 1e-5f);
    if (c.alpha >= 0) {
        EXPECT_NEAR(player.BlendAlpha(), c.alpha, 1e-3f);
    }
}

// At 4 frames a second a frame lasts 0.25 s. After 0.3 s one decode is done and 0.05 s is left
// over, a fifth of a frame, so alpha is 0.325 + 0.675 * 0.2 = 0.46. The rows also bound the
// rounding: 0.1 s at thirty must give the third frame, while 0.2475 s at four, 2.5 ms short, must
// give none.
INSTANTIATE_TEST_SUITE_P(
    Steps, MovieClockTest,
    ::testing::Values(
        ClockCase{"TenthAtThirty", eMoviePlaybackMode_Plain, 0, {0.1f}, 3, 0.1f, 0.0f},
        ClockCase{
            "TenthAtFourDecodesNothing", eMoviePlaybackMode_Slides, 0, {0.1f, 0.1f}, 0, 0.0f, 0.325f + 0.675f * 0.8f},
        ClockCase{
            "QuarterSecondAtFour", eMoviePlaybackMode_Slides, 0, {0.1f, 0.1f, 0.1f}, 1, 0.25f, 0.325f + 0.675f * 0.2f},
        ClockCase{"AlmostAFrameAhead", eMoviePlaybackMode_Slides, 0, {0.2475f}, 0, 0.0f, 0.325f + 0.675f * 0.99f},
        ClockCase{"RateAfterTheMode", eMoviePlaybackMode_Slides, 10, {0.1f, 0.1f}, 2, 0.2f, -1},
        ClockCase{"ManySmallSteps", eMoviePlaybackMode_Plain, 0, std::vector<float>(30, 1.0f / 60), 15, 0.5f, 0.0f}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// Only Slides changes the rate: the value cast from 7 resets it to thirty rather than leaving the
// four just set.
TEST_F(MoviePlayerTest, ModeOneSetsFourFramesAndAnyOtherThirty) {
    player.SetPlaybackMode(eMoviePlaybackMode_Slides);
    EXPECT_EQ(player.GetFrameRate(), 4.0f);
    player.SetPlaybackMode(static_cast<eMoviePlaybackMode>(7));
    EXPECT_EQ(player.GetFrameRate(), 30.0f);
}

TEST_F(MoviePlayerTest, PlainModeShowsTheOlderFrameWithTheNewerInvisible) {
    player.LoadMovie("Long");
    player.SetPlaybackMode(eMoviePlaybackMode_Plain);
    // Decodes the two frames a blend needs, so there is a picture before any time has passed.
    player.PrepareBlend();
    player.RenderFrame();
    ASSERT_EQ(Drawn().size(), 2u);
    EXPECT_EQ(Drawn()[0].alpha, 1.0f);
    EXPECT_EQ(Drawn()[1].alpha, 0.0f);
    EXPECT_EQ(Drawn()[0].width, 640);
    EXPECT_EQ(Drawn()[0].height, 480);
    EXPECT_EQ(Drawn()[0].lumaWidth, 16);  // stretched over the screen from its own size
    EXPECT_EQ(Older(), 0);
    EXPECT_EQ(Newest(), 1);
}

// Without PrepareBlend the two sets fill one at a time, one for each 1/30 s, and RenderFrame
// returns false until both hold a frame.
TEST_F(MoviePlayerTest, NothingIsDrawnBeforeTwoFramesAreDecoded) {
    player.LoadMovie("Long");
    EXPECT_FALSE(player.RenderFrame());
    player.Advance(1.0f / 30);
    EXPECT_FALSE(player.RenderFrame());
    EXPECT_TRUE(Drawn().empty());
    player.Advance(1.0f / 30);
    EXPECT_TRUE(player.RenderFrame());
    EXPECT_EQ(Drawn().size(), 2u);
}

// Loaded and open are separate states: a failed open still counts as loaded, and UnloadMovie is
// needed to clear it.
TEST_F(MoviePlayerTest, MissingMovieIsLoadedButDrawsNothing) {
    player.LoadMovie("Missing");
    EXPECT_TRUE(player.IsLoaded());
    EXPECT_FALSE(player.IsOpen());
    EXPECT_STREQ(player.GetMovieName(), "");
    player.PrepareBlend();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(player.IsPastLoopPoint());
    player.UnloadMovie();
    EXPECT_FALSE(player.IsLoaded());
}

TEST_F(MoviePlayerTest, LoadOverAPlayingMovieKeepsItAndRestartsOnlyTheClocks) {
    player.LoadMovie("Long");
    player.SetLoopingMode(true);
    player.PrepareBlend();
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    // Two frames from PrepareBlend and 5 x 3 from the steps make this frame 16.
    const int before = Newest();
    EXPECT_STREQ(player.GetMovieName(), "Long");
    player.LoadMovie("Other");
    EXPECT_STREQ(player.GetMovieName(), "Long");
    EXPECT_EQ(player.GetElapsedClock(), 0.0f);
    EXPECT_EQ(player.GetDecodedClock(), 0.0f);
    EXPECT_EQ(THPSimpleFrameCount(), 60);
    Frame(0.1f);
    EXPECT_EQ(Newest(), before + 3);  // the same movie goes on
    player.UnloadMovie();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_STREQ(player.GetMovieName(), "");
}

// The latency outlasts the loop's 10 x 6 waits, so no streamed read arrives. The decoded clock
// must also count frames that were due but not there; otherwise it would end 20 frames behind.
TEST_F(MoviePlayerTest, StarvedStreamStillMovesTheClock) {
    plat::testing::SetAsyncReadLatency(1000);
    player.LoadMovie("Long");
    player.SetLoopingMode(true);
    for (int i = 0; i < 10; ++i) Frame(0.1f);  // 30 decodes due, 10 frames read
    EXPECT_EQ(Decoded(), 10);
    EXPECT_NEAR(player.GetDecodedClock(), player.GetElapsedClock(), 1.0f / 30);
}

TEST_F(MoviePlayerTest, WithoutLoopingTheLastFramesStayAsTheClockGoesOn) {
    player.LoadMovie("Short");
    player.SetLoopingMode(false);
    player.PrepareBlend();
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_EQ(Older(), 10);
    EXPECT_EQ(Newest(), 11);
    EXPECT_EQ(Drawn().size(), 2u);
    EXPECT_NEAR(player.GetElapsedClock(), 2.0f, 1e-4f);
}

TEST_F(MoviePlayerTest, LoopingTurnedOnAgainWaitsForTheNextLoad) {
    player.LoadMovie("Short");
    player.SetLoopingMode(false);
    // Shorter than one frame's 1/30 s, so no decode is due; the step only lets the player pass its
    // setting on.
    Frame(0.01f);  // the stream's loop flag goes off here
    player.SetLoopingMode(true);
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_EQ(Newest(), 11);  // no wrap
    player.UnloadMovie();
    player.LoadMovie("Short");
    // 19 steps are 1.9 s, or 57 decodes. Counted from 0 the last is 56, which is frame 8 of the
    // fifth pass.
    for (int i = 0; i < 19; ++i) Frame(0.1f);
    EXPECT_TRUE(player.IsPastLoopPoint());
    EXPECT_EQ(Newest(), 56 % 12);  // 57 decodes: wrapped and still going
}

TEST_F(MoviePlayerTest, PastTheLoopPointOnceTheFirstSetHoldsTheLoopFrame) {
    player.LoadMovie("Long");
    player.SetLoopingMode(true);
    player.SetLoopFrame(20);
    player.PrepareBlend();
    int frames = 0;
    // The cap turns a loop point that is never reached into a failure instead of a hang.
    while (!player.IsPastLoopPoint() && frames < 100) {
        Frame(1.0f / 30);
        ++frames;
    }
    EXPECT_GE(THPSimpleTextureSet(0).frameNumber, 20);
    EXPECT_LT(frames, 100);
    // The sets still hold the same frames, so the answer depends on the looping mode as well as on
    // the frame number.
    player.SetLoopingMode(false);
    EXPECT_FALSE(player.IsPastLoopPoint());
}

TEST_F(MoviePlayerTest, ServiceMakesOnePlayerAndTakesItDown) {
    StartUpMoviePlayer();
    ASSERT_NE(GetMoviePlayer(), nullptr);
    GetMoviePlayer()->LoadMovie("Long");
    ShutDownMoviePlayer();  // unloads what is loaded
    EXPECT_EQ(GetMoviePlayer(), nullptr);
    EXPECT_FALSE(THPSimpleIsOpen());
}

}  // namespace
