// Movie frames: decoded into bottom-first planes, and refused unless they are what the movie says.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <initializer_list>
#include <vector>

#include "platform/jpeg.h"

namespace {

// A 32x16 picture: the top half bright, the bottom dark; chroma as given.
std::vector<uint8_t> Jpeg(int samp, int width = 32, int height = 16) {
    tjhandle h = tjInitCompress();
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) rgb[(size_t(y) * width + x) * 3 + c] = y < height / 2 ? 230 : 20;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, samp, 95, 0);
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return jpeg;
}

TEST(YuvFrameDecoderTest, DecodesBottomRowFirst) {
    plat::YuvFrameDecoder d;
    ASSERT_TRUE(d.Ready());
    std::vector<uint8_t> y(32 * 16, 0), u(16 * 8, 0), v(16 * 8, 0);
    const auto jpeg = Jpeg(TJSAMP_420);
    ASSERT_TRUE(d.Decode(jpeg.data(), jpeg.size(), 32, 16, y.data(), u.data(), v.data()));
    EXPECT_NEAR(y[0], 20, 3);             // first row stored: the picture's bottom
    EXPECT_NEAR(y[15 * 32 + 5], 230, 3);  // last row stored: its top
    EXPECT_NEAR(u[0], 128, 3);
    EXPECT_NEAR(v[7 * 16], 128, 3);
}

TEST(YuvFrameDecoderTest, RefusesWhatTheMovieDoesNotSayAndWritesNothing) {
    plat::YuvFrameDecoder d;
    std::vector<uint8_t> y(32 * 16, 7), u(16 * 8, 7), v(16 * 8, 7);
    const auto wrongSize = Jpeg(TJSAMP_420, 64, 16);
    const auto grey = Jpeg(TJSAMP_GRAY);
    const auto full = Jpeg(TJSAMP_444);
    auto cut = Jpeg(TJSAMP_420);
    cut.resize(40);
    const std::vector<uint8_t> junk(300, 0x5a);
    for (const std::vector<uint8_t>* bad :
         std::initializer_list<const std::vector<uint8_t>*>{&wrongSize, &grey, &full, &cut, &junk}) {
        EXPECT_FALSE(d.Decode(bad->data(), bad->size(), 32, 16, y.data(), u.data(), v.data()));
    }
    EXPECT_EQ(y, std::vector<uint8_t>(32 * 16, 7));
    EXPECT_FALSE(d.Decode(nullptr, 0, 32, 16, y.data(), u.data(), v.data()));
}

}  // namespace
