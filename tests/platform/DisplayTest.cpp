// The clock, retrace pacing, presentation, screenshots and the GL frame.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Fixtures.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/testing/clock.h"
#include "platform/testing/display.h"
#include "platform/threads.h"

namespace {

using moxtest::ReadPng;

// Saving the frame as a PNG gives a 640x480 picture of exactly these pixels.
void ExpectSavedFrameIs(const std::vector<uint8_t>& rgba) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with its later checks even when the picture could not be saved or read.
    moxtest::TempDir tmp;
    std::string path = tmp.path() + "/frame.png";
    ASSERT_TRUE(plat::SaveFramePng(path));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(path, back, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The vectors are compared whole, so a wrong size fails as well as one wrong byte, alpha
    // included. A full frame is 640 x 480 x 4 = 1228800 bytes.
    EXPECT_TRUE(back == rgba) << "the PNG holds exactly the frame";
}

// The steps build on one another and can't be reordered: the clock starts at 0, an advance adds to
// it, a set replaces it, and the sleep adds its 250 ns to the value set last.
TEST_F(HeadlessTest, TheFakeClockMovesOnlyWhenTold) {
    EXPECT_EQ(plat::NowNs(), 0u);
    plat::testing::FakeClockAdvance(1500);
    EXPECT_EQ(plat::NowNs(), 1500u);
    plat::testing::FakeClockSet(1000000000ull);
    EXPECT_EQ(plat::NowNs(), 1000000000ull);
    plat::SleepNs(250);
    EXPECT_EQ(plat::NowNs(), 1000000250ull) << "a main-thread sleep passes on the fake clock";
}

TEST_F(HeadlessTest, EachRetraceIsOnePeriodOfTheVideoMode) {
    struct Case {
        int mode;     // asked for
        int hz;       // in effect afterwards
        uint64_t ns;  // one retrace
    };
    // The rows run in order on one platform. The requests other than 50 and 60 are expected to
    // read back the mode set just before them: 55 follows 60 and gives 60, and 0 follows 50 and
    // gives 50. The 60 Hz period is 1001/60000 of a second cut to whole nanoseconds, 16683333, and
    // not 1/60, which would be 16666666.
    const Case cases[] = {
        {50, 50, 20000000}, {60, 60, 16683333}, {55, 60, 16683333}, {50, 50, 20000000}, {0, 50, 20000000}};
    for (const Case& c : cases) {
        plat::SetVideoMode(c.mode);
        EXPECT_EQ(plat::VideoModeHz(), c.hz) << c.mode;
        uint64_t before = plat::NowNs();
        plat::WaitRetrace();
        EXPECT_EQ(plat::NowNs() - before, c.ns) << c.mode;
        // The start is taken again, so the present is measured apart from the retrace wait. Each
        // passes a full period, so a loop that called both for one frame would pass two.
        before = plat::NowNs();
        uint64_t frames = plat::PresentedFrames();
        plat::PresentFrame();
        EXPECT_EQ(plat::NowNs() - before, c.ns) << c.mode;
        EXPECT_EQ(plat::PresentedFrames(), frames + 1) << "only a present counts";
    }
}

// The start-up benchmark times the launch to the first frame shown, so it is taken once per
// opened display, at the first present, and a reopened display takes it again.
TEST_F(HeadlessTest, TheFirstPresentOfEachOpenedDisplayIsTimed) {
    ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
    // A time of 0 stands for no present since the display was opened, which is why the checks
    // below can tell a fresh display from a used one.
    EXPECT_EQ(plat::testing::FirstPresent().realtimeNs, 0) << "nothing shown yet";
    // The lower bound must be taken before the present. Read afterwards, it would lie later than
    // the time it is compared with.
    const auto before = std::chrono::system_clock::now();
    plat::PresentFrame();
    const plat::testing::FirstPresentTimes first = plat::testing::FirstPresent();
    const int64_t beforeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch()).count();
    EXPECT_GE(first.realtimeNs, beforeNs) << "on the realtime clock, as the launch time is";
    EXPECT_GT(first.processorNs, 0);
    plat::PresentFrame();
    EXPECT_EQ(plat::testing::FirstPresent().realtimeNs, first.realtimeNs) << "later frames leave it";
    plat::DisplayClose();
    ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
    EXPECT_EQ(plat::testing::FirstPresent().realtimeNs, 0) << "a reopened display starts again";
}

TEST(HeadlessDisplay, QuitAfterFramesIsAWindowCloseAResetPressAndRelease) {
    // The frame limit has to be in the options before Init, so this test starts the platform
    // itself. It has no Shutdown of its own because the closing helper does that.
    plat::Options o = plattest::HeadlessOptions();
    o.quitAfterFrames = 2;
    std::string err;
    ASSERT_TRUE(plat::Init(o, err));
    ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
    // The game's frame order: events, the frame drawn and presented, then the reset check.
    std::vector<plat::PadEvent> events;
    std::vector<bool> down;
    for (int frame = 0; frame < 5; ++frame) {
        plat::PumpEvents(events);
        plat::PresentFrame();
        down.push_back(plat::ResetButtonDown());
    }
    // The pass with index 1 makes the second present, and the button reads down in that same pass,
    // before another PumpEvents. By the next pass it is up again and stays up, so a game that
    // skips its reset check for one frame would miss the press.
    EXPECT_EQ(down, (std::vector<bool>{false, true, false, false, false}));
    plattest::ExpectAResetEndsTheProgram("a closed window ends the program");
}

TEST_F(HeadlessTest, ScreenshotsComeFromTheCaptureHook) {
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(plat::ReadFrame(rgba)) << "no hook, no frame";
    int calls = 0;
    // The hook holds references to locals of this test, so it must be replaced or cleared before
    // the test returns.
    plat::testing::SetHeadlessFrameCapture([&](std::vector<uint8_t>& out) {
        ++calls;
        out.assign(plat::kFrameWidth * plat::kFrameHeight * 4, 0);
        out[0] = 200;  // top-left red
        out[3] = 255;
        return true;
    });
    ASSERT_TRUE(plat::ReadFrame(rgba));
    EXPECT_EQ(rgba[0], 200);
    // The hook has to stay set until this is done, since the saved picture is expected to hold its
    // pixels too.
    ExpectSavedFrameIs(rgba);
    // A hook that returns true is not believed on that alone: ReadFrame also wants width x height
    // x 4 bytes, and 10 are refused.
    plat::testing::SetHeadlessFrameCapture([](std::vector<uint8_t>& out) {
        out.assign(10, 0);  // wrong size
        return true;
    });
    EXPECT_FALSE(plat::ReadFrame(rgba));
    plat::testing::SetHeadlessFrameCapture(nullptr);
}

TEST(HeadlessDisplay, ScreenshotFramesFromTheCommandLine) {
    moxtest::TempDir tmp;
    plat::Options o = plattest::HeadlessOptions();
    o.screenshotFrames = {2, 4};
    o.screenshotDir = tmp.path();
    std::string err;
    ASSERT_TRUE(plat::Init(o, err));
    uint8_t shade = 0;
    // The hook reads shade by reference when it is called, so a picture gets the value of the
    // present that asked for it and not the 0 from the start.
    plat::testing::SetHeadlessFrameCapture([&](std::vector<uint8_t>& out) {
        out.assign(plat::kFrameWidth * plat::kFrameHeight * 4, shade);
        return true;
    });
    // The loop variable is also the number of the present. Frames count from 1, so a request for
    // frames 2 and 4 catches the second and fourth passes, and the fourth picture holds 4 in every
    // byte.
    for (shade = 1; shade <= 5; ++shade) plat::PresentFrame();
    plat::testing::SetHeadlessFrameCapture(nullptr);
    plat::Shutdown();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path())) files.push_back(e.path().filename());
    // A directory iterator gives names in no set order, so they are sorted before the comparison.
    // The whole list is compared, which also shows that frames 1, 3 and 5 left no file.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files, (std::vector<std::string>{"frame-000002.png", "frame-000004.png"}));
    std::vector<uint8_t> px;
    int w, h;
    ASSERT_TRUE(ReadPng(tmp.path() + "/frame-000004.png", px, w, h));
    EXPECT_EQ(px[0], 4) << "the frame as it was when presented";
}

// ---- the real frame under SDL's offscreen driver ----

class GlTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test makes a GL call without a
    // context. TearDown still runs after it.
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
        ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
        ASSERT_TRUE(plat::DisplayHasGL());
    }
    void TearDown() override {
        plat::DisplayClose();
        plat::Shutdown();
    }
};

TEST_F(GlTest, TheFrameIsA640x480FramebufferWhoseColourPersists) {
    ASSERT_NE(plat::testing::FrameFramebuffer(), 0u);
    plat::BindFrame();
    GLint fbo = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<unsigned>(fbo), plat::testing::FrameFramebuffer());
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);

    std::vector<uint8_t> rgba;
    ASSERT_TRUE(plat::ReadFrame(rgba));
    ASSERT_EQ(rgba.size(), 640u * 480 * 4);
    EXPECT_EQ(rgba[0], 0) << "a new frame is black";
    EXPECT_EQ(rgba[3], 255);

    // Red everywhere, then a green top band drawn with the scissor still on.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 470, 640, 10);  // GL counts rows from the bottom
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // This present is made with the scissor still limited to the ten top rows. The red read back
    // further down shows that neither the frame nor the switch suffered from it.
    plat::PresentFrame();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "presenting leaves the game's GL state alone";
    glDisable(GL_SCISSOR_TEST);
    // The second present follows with no drawing between. A window's back buffer may hold anything
    // after a swap, but this frame must still hold the red and green when it is read below.
    plat::PresentFrame();  // nothing drawn: the colour stays
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(static_cast<unsigned>(fbo), plat::testing::FrameFramebuffer()) << "the frame is the draw target again";
    EXPECT_EQ(plat::PresentedFrames(), 2u);

    ASSERT_TRUE(plat::ReadFrame(rgba));
    auto px = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The scissor covered GL rows 470 to 479, counted from the bottom. ReadFrame turns the picture
    // over, so they become y 0 to 9: (639, 9) is the last green pixel and (0, 10) starts the red.
    EXPECT_EQ(px(0, 0), (std::vector<int>{0, 255, 0, 255})) << "top row first";
    EXPECT_EQ(px(639, 9), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(px(0, 10), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(px(639, 479), (std::vector<int>{255, 0, 0, 255}));
    ExpectSavedFrameIs(rgba);
}

// A frame that shows a flip, a shift, swapped colours or the wrong filter: red rises left to
// right, green bottom to top (GL rows), blue is a checker of 2x2 cells.
std::vector<uint8_t> PresentPattern() {
    std::vector<uint8_t> rgba(static_cast<size_t>(plat::kFrameWidth) * plat::kFrameHeight * 4);
    for (int y = 0; y < plat::kFrameHeight; ++y) {
        for (int x = 0; x < plat::kFrameWidth; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * plat::kFrameWidth + x) * 4];
            // Dividing by the width less one makes the ramp reach both ends: column 0 gives 0,
            // column 319 gives 127 after the fraction is cut, and column 639 gives 255.
            p[0] = static_cast<uint8_t>(x * 255 / (plat::kFrameWidth - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (plat::kFrameHeight - 1));
            // Halving the coordinates makes the cells two pixels wide: (0, 0) sums to 0 and is
            // dark, (2, 0) sums to 1 and is 255, and (2, 2) sums to 2 and is dark again.
            p[2] = ((x / 2 + y / 2) & 1) ? 255 : 0;
            p[3] = 255;
        }
    }
    return rgba;
}

// The frame's colour texture, filled with bottom-up rows.
void FillFrame(const std::vector<uint8_t>& bottomUp) {
    // The frame must be bound first, because the query below asks the bound framebuffer which
    // texture it draws into. Writing to that texture directly keeps clears, masks and shaders out
    // of the test data.
    plat::BindFrame();
    GLint texture = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &texture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plat::kFrameWidth, plat::kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                    bottomUp.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// What bilinear filtering of the frame gives at the centre of pixel (x, y) of a w x h picture.
std::array<double, 3> Bilinear(const std::vector<uint8_t>& frame, int x, int y, int w, int h) {
    auto clampTo = [](double v, int hi) { return std::min(std::max(v, 0.0), static_cast<double>(hi)); };
    // Pixel centres are mapped to pixel centres. At width 960, x = 1 gives 1.5 x 640 / 960 - 0.5 =
    // 0.5, an even mix of columns 0 and 1, while x = 0 gives about -0.17 and is clamped to 0. At
    // width 640 the result is x itself, so nothing is blended.
    const double u = clampTo((x + 0.5) * plat::kFrameWidth / w - 0.5, plat::kFrameWidth - 1);
    const double v = clampTo((y + 0.5) * plat::kFrameHeight / h - 0.5, plat::kFrameHeight - 1);
    // The cast rounds down only because the clamp has already removed negative values. In the last
    // column the right neighbour is the column itself and its weight is 0.
    const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
    const int x1 = std::min(x0 + 1, plat::kFrameWidth - 1), y1 = std::min(y0 + 1, plat::kFrameHeight - 1);
    const double fx = u - x0, fy = v - y0;
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
        auto at = [&](int px, int py) { return frame[(static_cast<size_t>(py) * plat::kFrameWidth + px) * 4 + c]; };
        out[c] = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    }
    return out;
}

TEST_F(GlTest, APresentShowsTheFrameFilteredAndLetterboxedInAnyWindow) {
    struct Case {
        const char* name;
        int width, height;
        int x, y, w, h;  // where the picture lands (GL rows, from the bottom)
    };
    // The picture keeps 4:3 and is centred. A 1280 x 720 window fits 720 x 4 / 3 = 960 columns and
    // leaves 320, so 160 on each side; 640 x 600 fits 480 rows and leaves 60 below and above. At
    // 321 x 240 the one spare column halves to 0, so the whole bar is column 320 on the right.
    const Case cases[] = {
        {"the frame's own size", 640, 480, 0, 0, 640, 480},
        {"one and a half times", 960, 720, 0, 0, 960, 720},
        {"wide: bars left and right", 1280, 720, 160, 0, 960, 720},
        {"tall: bars below and above", 640, 600, 0, 60, 640, 480},
        {"smaller than the frame", 321, 240, 0, 0, 320, 240},
    };
    const std::vector<uint8_t> frame = PresentPattern();
    FillFrame(frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Laid out as a window's colour buffer usually is (blue first).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.width, c.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // White makes the bars a real check: they come out black only if the scaling paints them
        // as well as the picture.
        glClearColor(1, 1, 1, 1);  // whatever the window held before
        glClear(GL_COLOR_BUFFER_BIT);

        // Whatever the game's renderer left on does not reach the picture.
        glEnable(GL_BLEND);
        // Each setting would spoil the result in its own way: this blend keeps the white
        // underneath, the culling drops any triangle, the scissor lets one pixel through, and the
        // mask holds back red and blue.
        glBlendFunc(GL_ZERO, GL_ONE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
        // The result is kept and checked only after the state is put back. The next case clears to
        // white and needs the full mask and no scissor for that.
        const bool scaled = plat::testing::ScaleFrameInto(framebuffer, c.width, c.height);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ASSERT_TRUE(scaled);
        std::vector<uint8_t> out(static_cast<size_t>(c.width) * c.height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        // Binding the frame first means the framebuffer deleted next is no longer the current one.
        plat::BindFrame();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);

        int worst = 0, barsNotBlack = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* p = &out[(static_cast<size_t>(y) * c.width + x) * 4];
                const bool inPicture = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                if (!inPicture) {
                    if (p[0] || p[1] || p[2]) ++barsNotBlack;
                    continue;
                }
                // The expected colour is worked out in the picture's own coordinates, so the bar
                // offsets come off first. Pixels in the bars have left the loop body by now.
                const std::array<double, 3> want = Bilinear(frame, x - c.x, y - c.y, c.w, c.h);
                // The expected value keeps its fraction and only the difference is rounded: 4.4
                // counts as 4 and passes, 4.5 counts as 5 and fails. Alpha is not compared.
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(p[ch] - want[ch]))));
            }
        }
        // A GL filters with a few bits of sub-texel weight (llvmpipe's fast path with 8): up to
        // four steps off where the checker's edges are blended.
        EXPECT_LE(worst, 4) << "largest difference from bilinear filtering";
        EXPECT_EQ(barsNotBlack, 0) << "bars are black";
    }
}

TEST_F(GlTest, APresentLeavesTheGameGlStateAsItWas) {
    // State the game's renderer may have left when it presents.
    GLuint texture = 0, sampler = 0, vao = 0;
    glGenTextures(1, &texture);
    glGenSamplers(1, &sampler);
    glGenVertexArrays(1, &vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler);
    // The active unit is left at 2 while the texture and sampler sit on unit 0, so a present that
    // uses unit 0 has both the unit's contents and the active unit to restore.
    glActiveTexture(GL_TEXTURE2);
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);  // would cull any quad
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    plat::PresentFrame();
    GLint value = 0;
    // The active unit must be read before anything else selects one. The texture and sampler
    // queries below answer for the active unit, so unit 0 is selected for them afterwards.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE2);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), vao);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    glGetIntegerv(GL_SAMPLER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), sampler);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    for (GLenum cap : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST}) EXPECT_TRUE(glIsEnabled(cap)) << cap;
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{1, 0, 1, 0}));
    // GL keeps an error until it is asked for, so this one check covers the calls above and the
    // present between them.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindSampler(0, 0);
    glDeleteSamplers(1, &sampler);
    glDeleteTextures(1, &texture);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(GlTest, BlankingPacesButKeepsTheFrame) {
    plat::BindFrame();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Black is switched on only around the present. The blue read back shows that blanking leaves
    // the frame's own pixels alone, and the count shows that a black present is still a present.
    plat::SetBlack(true);
    plat::PresentFrame();
    plat::SetBlack(false);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(plat::ReadFrame(rgba));
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(plat::PresentedFrames(), 1u);
}

TEST_F(GlTest, FullScreenTogglesAndTheWindowIsReopenable) {
    EXPECT_FALSE(plat::IsFullScreen()) << "--windowed";
    plat::SetFullScreen(true);
    EXPECT_TRUE(plat::IsFullScreen());
    plat::SetFullScreen(false);
    EXPECT_FALSE(plat::IsFullScreen());
    // The display is still open here, so this call must report success. The one after DisplayClose
    // has to build a new window and a new frame instead.
    EXPECT_TRUE(plat::DisplayOpen("Moxolar")) << "idempotent";
    plat::DisplayClose();
    EXPECT_FALSE(plat::DisplayIsOpen());
    EXPECT_FALSE(plat::DisplayHasGL());
    ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
    EXPECT_NE(plat::testing::FrameFramebuffer(), 0u);
}

TEST(WritePng, RefusesNothingToWrite) {
    moxtest::TempDir tmp;
    uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(plat::WritePng(tmp.path() + "/a.png", nullptr, 1, 1));
    EXPECT_FALSE(plat::WritePng(tmp.path() + "/a.png", px, 0, 1));
    // Only the missing folder is required to leave a message, so the capture begins after the two
    // refusals for a null picture and a zero width.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::WritePng(tmp.path() + "/no/such/folder/a.png", px, 1, 1));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // The same pixel and folder are accepted with good arguments, which shows that the refusals
    // above came from what was passed.
    EXPECT_TRUE(plat::WritePng(tmp.path() + "/a.png", px, 1, 1));
}

}  // namespace
