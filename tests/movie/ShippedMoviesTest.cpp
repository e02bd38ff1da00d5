// The movies of the built disc: every name the screens build opens, fits the player's block and
// stays within its frame limit, loops where the screens set their loop frames, keeps the rows
// its texts sit on dark, and comes out of the tool the same on every run.
#include <fstream>
#include <set>
#include <sstream>

#include "app/AlignedMemoryBlock.h"
#include "movie/MoviePlayer.h"
#include "platform/jpeg.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Prerequisites.h"
#include "tools/moviegen/Scenes.h"

namespace {

struct Shipped {
    std::string name;
    int frames;
    int loopFrame;  // the screens' loop frame, or 0
    std::vector<std::pair<int, int>> darkRows;
};

std::vector<Shipped> ScreensMovies() {
    std::vector<Shipped> all = {{"Vorlane", 255, 0, {}},         {"GlimmerDusk", 150, 0, {}},
                                {"FullIntro", 1263, 0, {}},      {"Splash", 300, 0, {{370, 410}}},
                                {"GameIntro", 825, 0, {}},       {"GameLose", 360, 0, {}},
                                {"GameWin", 1260, 0, {}},        {"DiscoA", 300, 0, {}},
                                {"Stats", 240, 120, {{0, 480}}}, {"Menu", 32, 0, {{150, 330}}},
                                {"Stars", 32, 0, {{0, 480}}},    {"ArkHot", 32, 0, {}},
                                {"ArkCold", 32, 0, {}}};
    for (const char* r : {"China", "India", "Egypt", "Med", "Arctic", "Atlantic", "Pacific", "Gulf"}) {
        const std::string region = r;
        for (const char* players : {"", "2", "3", "4"}) all.push_back({region + players, 32, 0, {}});
        const int frames = region == "China" ? 300 : region == "Gulf" ? 270 : 240;
        const int loop = region == "China" ? 240 : region == "Gulf" ? 180 : 150;
        all.push_back({region + "Intro", frames, loop, {{200, 250}}});
    }
    return all;
}

class ShippedMoviesTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        if (HasFatalFailure()) return;
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        MOXOLAR_REQUIRE(plat::DiscFileExists("movies/Splash.thp"),
                        "the disc is not built in " << MOXOLAR_TEST_DISC_DIR);
    }
};

TEST_F(ShippedMoviesTest, EveryMovieOfTheScreensOpensFitsAndKeepsItsTextRowsDark) {
    AlignedMemoryBlock block(32, MoviePlayer::kWorkBlockBytes);
    plat::YuvFrameDecoder decoder;
    int64_t total = 0;
    for (const Shipped& m : ScreensMovies()) {
        SCOPED_TRACE(m.name);
        const std::string path = "movies/" + m.name + ".thp";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(plat::ReadDiscFile(path, bytes, int64_t{1} << 30));
        total += int64_t(bytes.size());
        ASSERT_TRUE(THPSimpleOpen(path.c_str()));
        EXPECT_EQ(THPSimpleFrameCount(), m.frames);
        THPVideoInfo info;
        ASSERT_TRUE(THPSimpleGetVideoInfo(&info));
        EXPECT_EQ(info.width, 640u);
        EXPECT_EQ(info.height, 480u);
        EXPECT_LE(THPSimpleCalcNeedMemory(), uint64_t(MoviePlayer::kWorkBlockBytes));
        EXPECT_LE(thp::ReadBig32(bytes.data() + thp::kLargestFrameAt), 100u * 1024u);
        EXPECT_TRUE(THPSimpleSetBuffer(block.Pointer(), uint64_t(block.Size())));
        EXPECT_TRUE(THPSimplePreLoad(1));
        EXPECT_TRUE(THPSimpleLoadStop());
        EXPECT_TRUE(THPSimpleClose());
        // The rows under the screens' cyan texts, in the loop (where the texts show) and at the end.
        const std::string s(bytes.begin(), bytes.end());
        std::vector<uint8_t> y(640 * 480), u(320 * 240), v(320 * 240);
        for (int f : {m.loopFrame, m.frames - 1}) {
            const size_t at = mtest::FrameAt(s, f);
            ASSERT_TRUE(
                decoder.Decode(bytes.data() + at + 12, mtest::Word(s, at + 8), 640, 480, y.data(), u.data(), v.data()));
            for (auto band : m.darkRows) {
                double sum = 0;
                for (int row = band.first; row < band.second; ++row)  // planes are bottom row first
                    for (int x = 0; x < 640; ++x) sum += y[size_t(479 - row) * 640 + x];
                EXPECT_LE(sum / (640.0 * (band.second - band.first)), 90.0) << "frame " << f;
            }
        }
    }
    EXPECT_LE(total, int64_t{150} << 20);
}

// The star field's slides crossfade from one into the next (and from the last into the first):
// a star must be where it was in the slide before, or the blend shows every star twice.
TEST(StarsMovieTest, EachStarStaysPutFromSlideToSlide) {
    const moviegen::MovieSpec* spec = moviegen::FindMovie("Stars");
    ASSERT_NE(spec, nullptr);
    auto stars = [&](int f) {
        moviegen::Canvas c(640, 480);
        spec->paint(c, f);
        auto lum = [&](int x, int y) {
            const moviegen::Rgb p = c.At(x, y);
            return p.r + p.g + p.b;
        };
        std::set<std::pair<int, int>> found;  // pixels clearly brighter than the sky beside them
        for (int y = 0; y < 480; ++y)
            for (int x = 2; x < 638; ++x)
                if (lum(x, y) > std::max(lum(x - 2, y), lum(x + 2, y)) + 0.3f) found.insert({x, y});
        return found;
    };
    for (const auto& [from, to] : {std::pair{5, 6}, std::pair{spec->frames - 1, 0}}) {
        const auto a = stars(from), b = stars(to);
        ASSERT_GT(a.size(), 300u) << "slide " << from;
        size_t kept = 0;
        for (const auto& p : a) kept += b.count(p);
        EXPECT_GE(kept, a.size() * 95 / 100) << "of " << a.size() << " stars of slide " << from << " in slide " << to;
    }
}

TEST_F(ShippedMoviesTest, ToolWritesTheSameBytesOnEveryRunAsOnTheDisc) {
    const moviegen::MovieSpec* spec = moviegen::FindMovie("Stars");
    ASSERT_NE(spec, nullptr);
    auto render = [&] {
        moviegen::JpegEncoder encoder;
        moviegen::Canvas canvas(640, 480);
        moviegen::YuvPicture yuv;
        std::vector<std::vector<uint8_t>> jpegs;
        for (int f = 0; f < spec->frames; ++f) {
            canvas.Fill({});
            spec->paint(canvas, f);
            canvas.ToYuv(yuv, uint32_t(f));
            jpegs.push_back(encoder.Encode(yuv, spec->quality));
        }
        return moviegen::BuildThp(640, 480, spec->frameRate, jpegs);
    };
    const std::string first = render();
    EXPECT_EQ(render(), first);
    std::ifstream in(std::string(MOXOLAR_TEST_DISC_DIR) + "/movies/Stars.thp", std::ios::binary);
    std::ostringstream disc;
    disc << in.rdbuf();
    EXPECT_TRUE(disc.str() == first);
}

}  // namespace
