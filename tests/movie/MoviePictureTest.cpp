// Movies through the real GL renderer under SDL's offscreen driver: the conversion of saturated
// and mid-grey pictures, the squared opacity of the newer frame, and shipped movies playing.
// MOXOLAR_MOVIE_SHOTS=folder keeps a screenshot of each shipped movie played.
#include <cstdlib>

#include "engine/renderers.h"
#include "movie/MoviePlayer.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempFiles.h"

namespace {

class MoviePictureTest : public ::testing::Test {
protected:
    void Start(const std::string& discDir) {
        moxtest::StartOffscreenGl("movie test", discDir, {});
        m_bInit = plat::IsInitialised();
        if (moxtest::Stopped()) return;
        std::unique_ptr<eng::Renderer> gl = eng::CreateGlRenderer(true);
        ASSERT_TRUE(gl);
        m_pContext = eng::VisualContext::Create(std::move(gl));
        AlchemyCamera::SetVisualContext(m_pContext);
        m_pPlayer = std::make_unique<MoviePlayer>();
    }
    void TearDown() override {
        m_pPlayer.reset();
        THPSimpleInit();
        AlchemyCamera::ReleaseVisualContext();
        eng::ReleaseRef(m_pContext);
        if (m_bInit) {
            plat::DisplayClose();
            plat::Shutdown();
        }
    }
    // One frame with the movie at alpha (or as the player blends it when alpha < 0), read back.
    // Draws a frame; reads it back into rgba unless read is false (a read waits for the GL).
    void Draw(float alpha, std::vector<uint8_t>& rgba, bool read = true) {
        Camera::BeginRender();
        m_pContext->SetClearColor({1, 0, 1, 1});
        m_pContext->ClearRenderDestination(eng::kClearColour);
        Camera::ClearScreen();
        if (alpha < 0)
            m_pPlayer->RenderFrame();
        else
            THPSimpleDrawCurrentFrame(640, 480, 0, 0, 640, 480, alpha);
        Camera::EndRender();
        if (read) {
            ASSERT_TRUE(plat::ReadFrame(rgba));
        }
    }
    static const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int x, int y) {
        return &rgba[(size_t(y) * 640 + x) * 4];
    }

    eng::VisualContext* m_pContext = nullptr;
    std::unique_ptr<MoviePlayer> m_pPlayer;
    bool m_bInit = false;
};

// Frame 0: saturated Y, U, V on the left, mid-grey on the right; frame 1 black; frame 2 white.
std::string ConversionMovie() {
    moviegen::JpegEncoder encoder;
    std::vector<std::vector<uint8_t>> jpegs;
    moviegen::YuvPicture p;
    p.Resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) p.y[size_t(y) * 32 + x] = x < 16 ? 255 : 128;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.u[size_t(y) * 16 + x] = p.v[size_t(y) * 16 + x] = x < 8 ? 255 : 128;
    jpegs.push_back(encoder.Encode(p, 100));
    for (int level : {0, 255}) {
        p.Resize(32, 32);
        std::fill(p.y.begin(), p.y.end(), uint8_t(level));
        jpegs.push_back(encoder.Encode(p, 100));
    }
    return moviegen::BuildThp(32, 32, 30, jpegs);
}

TEST_F(MoviePictureTest, ConvertsAsTheMovieStagesDoAndSquaresTheOpacity) {
    moxtest::TempDir disc;
    disc.Write("movies/Conversion.thp", ConversionMovie());
    Start(disc.path());
    if (HasFatalFailure() || IsSkipped()) return;
    m_pPlayer->LoadMovie("Conversion");
    m_pPlayer->PrepareBlend();  // frame 0 older, frame 1 newer
    std::vector<uint8_t> rgba;
    Draw(0.0f, rgba);
    const uint8_t* saturated = Pixel(rgba, 160, 240);
    const uint8_t* grey = Pixel(rgba, 480, 240);
    // red = Y + 2(179 V/255 - 90), blue = Y + 2(226 U/255 - 114), green from the alpha stage.
    EXPECT_NEAR(saturated[0], 255, 2);
    EXPECT_NEAR(saturated[1], 188, 3);
    EXPECT_NEAR(saturated[2], 255, 2);
    EXPECT_NEAR(grey[0], 128, 2);
    EXPECT_NEAR(grey[1], 128, 2);
    EXPECT_NEAR(grey[2], 127, 2);

    ASSERT_EQ(THPSimpleDecode(), 0);  // frame 2 (white) becomes the newer, over black
    Draw(0.5f, rgba);
    // Alpha 0.5 is 127 as a constant, applied twice: 255 x (127/255)^2.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Pixel(rgba, 320, 240)[i], 63, 2) << i;
    Draw(1.0f, rgba);
    EXPECT_NEAR(Pixel(rgba, 320, 240)[1], 255, 2);
}

TEST_F(MoviePictureTest, ShippedMoviesPlayFullScreen) {
    Start(MOXOLAR_TEST_DISC_DIR);
    if (HasFatalFailure() || IsSkipped()) return;
    MOXOLAR_REQUIRE(plat::DiscFileExists("movies/Splash.thp"), "the disc is not built in " << MOXOLAR_TEST_DISC_DIR);
    const char* shots = std::getenv("MOXOLAR_MOVIE_SHOTS");
    struct Shot {
        const char* movie;
        eMoviePlaybackMode mode;
        float seconds;
    };
    for (const Shot& s :
         {Shot{"Vorlane", eMoviePlaybackMode_Plain, 3}, Shot{"GlimmerDusk", eMoviePlaybackMode_Plain, 2},
          Shot{"FullIntro", eMoviePlaybackMode_Plain, 38}, Shot{"Splash", eMoviePlaybackMode_Plain, 4},
          Shot{"Menu", eMoviePlaybackMode_Slides, 3}, Shot{"ChinaIntro", eMoviePlaybackMode_Plain, 9},
          Shot{"GulfIntro", eMoviePlaybackMode_Plain, 8}, Shot{"Med2", eMoviePlaybackMode_Slides, 2},
          Shot{"Arctic3", eMoviePlaybackMode_Slides, 2}, Shot{"Pacific4", eMoviePlaybackMode_Slides, 2},
          Shot{"Stars", eMoviePlaybackMode_Slides, 2}, Shot{"GameWin", eMoviePlaybackMode_Plain, 20}}) {
        m_pPlayer->LoadMovie(s.movie);
        m_pPlayer->SetLoopingMode(true);
        m_pPlayer->SetPlaybackMode(s.mode);
        m_pPlayer->PrepareBlend();
        std::vector<uint8_t> rgba;
        // Every frame is decoded and drawn; only the last is read back and looked at.
        const int frames = static_cast<int>(s.seconds * 30);
        for (int f = 0; f < frames; ++f) {
            m_pPlayer->Advance(1.0f / 30);
            Draw(-1, rgba, f == frames - 1);
        }
        // The movie covers the screen: no clear colour (magenta) shows anywhere.
        int magenta = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) magenta += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 255;
        EXPECT_EQ(magenta, 0) << s.movie;
        EXPECT_GT(THPSimpleTextureSet(0).frameNumber, 0) << s.movie;
        if (shots) plat::WritePng(std::string(shots) + "/" + s.movie + ".png", rgba.data(), 640, 480);
        m_pPlayer->UnloadMovie();
    }
}

}  // namespace
