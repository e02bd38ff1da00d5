// The save image's layout, checksum, fields a damaged save may carry, and TPL files that are
// short or malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memcard/SaveImage.h"

namespace {

using namespace save_image;

// A TPL file of count descriptors of width x height texels (texel value = frame + 1), each with
// a palette of paletteBytes (value 0xA0 + frame).
std::vector<uint8_t> Tpl(int count, int width, int height, int paletteBytes, uint32_t format = kTplC8) {
    const int texelBytes = width * height;
    // The parts are appended in file order: a 12-byte header, 8 bytes of offsets per image, then
    // for each image a 36-byte texture header, its texels, a 12-byte palette header and its
    // palette. With eight images the first texture header starts at 12 + 64 = 76.
    std::vector<uint8_t> f(12 + 8 * static_cast<size_t>(count));
    Put32(f.data() + 0, 0x0020AF30);
    Put32(f.data() + 4, count);
    Put32(f.data() + 8, 12);
    for (int i = 0; i < count; ++i) {
        // Positions are kept as offsets from the start, since a resize may move the vector's
        // storage. The bytes it adds are zero, so header fields not set below read as 0.
        size_t texHeader = f.size();
        f.resize(f.size() + 36 + static_cast<size_t>(texelBytes));
        // Height sits in the upper 16 bits and width in the lower, so 96 x 32 becomes 0x00200060.
        Put32(f.data() + texHeader, height << 16 | width);
        Put32(f.data() + texHeader + 4, static_cast<int32_t>(format));
        Put32(f.data() + texHeader + 8, static_cast<int32_t>(texHeader + 36));
        // Counting from 1 keeps frame 0 distinct from the zeros of an image nothing was copied
        // into.
        std::memset(f.data() + texHeader + 36, i + 1, static_cast<size_t>(texelBytes));
        size_t palHeader = f.size();
        f.resize(f.size() + 12 + static_cast<size_t>(paletteBytes));
        Put32(f.data() + palHeader + 8, static_cast<int32_t>(palHeader + 12));
        std::memset(f.data() + palHeader + 12, 0xA0 + i, static_cast<size_t>(paletteBytes));
        Put32(f.data() + 12 + 8 * i, static_cast<int32_t>(texHeader));
        Put32(f.data() + 12 + 8 * i + 4, static_cast<int32_t>(palHeader));
    }
    return f;
}

TEST(SaveImage, FieldsLandAtTheirOffsetsBigEndian) {
    // The 0xEE fill exposes bytes that neither call writes; without it the zero check on the tail
    // below would prove nothing.
    std::vector<uint8_t> image(kFileBytes, 0xEE);
    std::vector<uint8_t> banner = Tpl(1, 96, 32, 512), icons = Tpl(8, 32, 32, 512);
    BuildPicture(image.data(), 3, &banner, &icons);
    Progress p;
    std::strcpy(p.scores[0].name, "ANNA");
    // Four different bytes reveal a swapped order: 1 must land at 12372 and 4 at 12375.
    p.scores[0].score = 0x01020304;
    p.gameSpeed = 5;
    p.openLevels[2][1] = 6;
    p.openLevels[3][2] = -1;
    p.stackLoad = 2;
    p.language = 3;
    // Progress goes in after the picture because the stored checksum covers both; picture bytes
    // changed later would no longer match it.
    PutProgress(image.data(), p);
    const uint8_t* b = image.data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 32), "Moxolar" + std::string(25, ' '));
    // The Italian comment fills its field exactly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 32), 32), "Classifica dei punteggi migliori");
    // The banner's 96 x 32 = 3072 texels run from 64 to 3135, so its palette begins at 3136.
    EXPECT_EQ(b[64], 1);
    EXPECT_EQ(b[3135], 1);
    EXPECT_EQ(b[3136], 0xA0);
    // A frame is 32 x 32 = 1024 bytes, and eight of them end at 3648 + 8192 = 11840, where the one
    // palette they share begins.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[3648 + 1024 * i], i + 1) << "frame " << i;
    EXPECT_EQ(b[11840], 0xA7) << "the palette of the last frame";
    EXPECT_EQ(Get32(b + 12352), 2);
    EXPECT_EQ(Get32(b + 12356), 0) << "highlight word";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 12360)), "ANNA");
    EXPECT_EQ(b[12372], 1);
    EXPECT_EQ(b[12375], 4);
    EXPECT_EQ(Get32(b + 12520), 5);
    // The levels are four rows of three 32-bit words, 12 bytes a row: [2][1] is at 12524 + 24 + 4
    // = 12552.
    EXPECT_EQ(Get32(b + 12524 + 12 * 2 + 4 * 1), 6);
    EXPECT_EQ(Get32(b + 12524 + 12 * 3 + 4 * 2), -1);
    EXPECT_EQ(Get32(b + 12572), 2);
    EXPECT_EQ(Get32(b + 12576), 3);
    EXPECT_EQ(static_cast<uint32_t>(Get32(b + 12580)), CalculateCheckSum(b));
    for (int i = 12584; i < kFileBytes; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_TRUE(VerifyFromMemory(b));
    Progress back = GetProgress(b);
    EXPECT_EQ(back.openLevels[2][1], 6);
    EXPECT_EQ(back.scores[0].score, 0x01020304);
}

TEST(SaveImage, ChecksumCountsOnlyTheImageBytes) {
    std::vector<uint8_t> image(kFileBytes, 0);
    std::memset(image.data(), 0xFF, 12580);
    // Bytes must be summed as unsigned: 12580 x 255 = 3207900, whereas signed bytes of -1 would
    // give -12580.
    EXPECT_EQ(CalculateCheckSum(image.data()), 12580u * 255u);
    // One byte lies in the checksum field itself and one in the tail behind it; neither may change
    // the sum.
    image[12580] = image[12600] = 7;
    EXPECT_EQ(CalculateCheckSum(image.data()), 12580u * 255u);
}

TEST(SaveImage, AnyChangedByteOrZeroImageFailsVerification) {
    std::vector<uint8_t> zero(kFileBytes, 0);
    // A zero image's sum is 0 and so is its stored checksum, so the checksum alone would accept
    // it; another check has to reject it.
    EXPECT_FALSE(VerifyFromMemory(zero.data()));
    std::vector<uint8_t> image(kFileBytes, 0);
    BuildPicture(image.data(), 0, nullptr, nullptr);
    PutProgress(image.data(), Progress{});
    ASSERT_TRUE(VerifyFromMemory(image.data()));
    // The offsets take in both ends of the comment text, the first banner and icon texels, the
    // version, a score entry and the last byte that is summed.
    for (int offset : {0, 63, 64, 3648, 12352, 12400, 12579}) {
        std::vector<uint8_t> changed = image;
        // Flipping a single bit moves the sum by 16 up or down, so it can't cancel out.
        changed[static_cast<size_t>(offset)] ^= 0x10;
        EXPECT_FALSE(VerifyFromMemory(changed.data())) << offset;
    }
    // A version other than 2 with a right checksum.
    Put32(image.data() + kVersion, 3);
    // The sum includes the version, so it is recomputed after the change; this leaves the version
    // as the sole reason to fail.
    Put32(image.data() + kChecksum, static_cast<int32_t>(CalculateCheckSum(image.data())));
    EXPECT_FALSE(VerifyFromMemory(image.data()));
}

TEST(SaveImage, NamesAreAlwaysTerminated) {
    std::vector<uint8_t> image(kFileBytes, 0);
    // Ten entries of 16 bytes are filled, names and scores alike, so no zero byte is left to end a
    // name. Reading must cut each one to 11 characters.
    std::memset(image.data() + kHighScores + 4, 'Z', 16 * 10);
    Progress p = GetProgress(image.data());
    for (const Progress::Score& s : p.scores) EXPECT_EQ(std::strlen(s.name), 11u);
    Progress q;
    std::memset(q.scores[9].name, 'Q', kNameBytes);
    PutProgress(image.data(), q);
    EXPECT_EQ(image[kHighScores + 4 + 16 * 9 + 11], 0);
}

struct BadTpl {
    const char* name;
    std::vector<uint8_t> bytes;
    bool banner;  // a banner file, else an icon file
};

// Points the first descriptor's texture header far outside the file. The value is still positive
// as a signed word, but adding the 36-byte header to it overflows 32 bits, so a check written as
// offset + size could wrap.
std::vector<uint8_t> OffsetPastEnd() {
    std::vector<uint8_t> f = Tpl(1, 96, 32, 512);
    Put32(f.data() + 12, 0x7FFFFFF0);
    return f;
}
// Gives the fourth icon a negative texel offset while the three before it stay valid. The expected
// result is an all-zero picture part, so the frames have to be checked before the first is copied.
std::vector<uint8_t> TexelOffsetPastEnd() {
    std::vector<uint8_t> f = Tpl(8, 32, 32, 512);
    size_t texHeader = static_cast<size_t>(Get32(f.data() + 12 + 8 * 3));
    Put32(f.data() + texHeader + 8, -8);
    return f;
}
// Combines a count whose 8-byte descriptors would overflow a 32-bit size with a descriptor table
// that starts before the file.
std::vector<uint8_t> CountTooLarge() {
    std::vector<uint8_t> f = Tpl(1, 96, 32, 512);
    Put32(f.data() + 4, 0x7FFFFFFF);
    Put32(f.data() + 8, -4);
    return f;
}

class BadTplTest : public ::testing::TestWithParam<BadTpl> {};

TEST_P(BadTplTest, LeavesItsPartZero) {
    std::vector<uint8_t> image(kFileBytes, 0);
    const BadTpl& t = GetParam();
    // The other picture is passed as null, which also leaves its part zero, so the loop can check
    // banner and icons together.
    BuildPicture(image.data(), 0, t.banner ? &t.bytes : nullptr, t.banner ? nullptr : &t.bytes);
    for (int i = 64; i < kVersion; ++i) ASSERT_EQ(image[static_cast<size_t>(i)], 0) << i;
}

// The short files miss by little: 95 x 32 = 3040 texels against 3072, 511 palette bytes against
// 512, and 32 x 31 = 992 icon texels against 1024.
INSTANTIATE_TEST_SUITE_P(Files, BadTplTest,
                         ::testing::Values(BadTpl{"Empty", {}, true},
                                           BadTpl{"Short", std::vector<uint8_t>(10, 0), true},
                                           BadTpl{"DescriptorPastEnd", OffsetPastEnd(), true},
                                           BadTpl{"CountTooLarge", CountTooLarge(), true},
                                           BadTpl{"BannerTexelsShort", Tpl(1, 95, 32, 512), true},
                                           BadTpl{"BannerPaletteShort", Tpl(1, 96, 32, 511), true},
                                           BadTpl{"BannerNotC8", Tpl(1, 96, 32, 512, 1), true},
                                           BadTpl{"SevenIcons", Tpl(7, 32, 32, 512), false},
                                           BadTpl{"IconTexelsShort", Tpl(8, 32, 31, 512), false},
                                           BadTpl{"IconTexelPastEnd", TexelOffsetPastEnd(), false},
                                           BadTpl{"IconsNotC8", Tpl(8, 32, 32, 512, 2), false}),
                         [](const ::testing::TestParamInfo<BadTpl>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The disc's own banner and icons fill the picture part: every frame and both palettes.
TEST(SaveImage, TheDiscsIconFilesFillEveryPicture) {
    auto read = [](const char* name) {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen((std::string(MOXOLAR_TEST_DISC_DIR) + "/icons/" + name).c_str(), "rb");
        if (!f) return bytes;
        // An int keeps EOF apart from a data byte of 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    };
    std::vector<uint8_t> banner = read("banner.tpl"), icons = read("memorycube.tpl");
    ASSERT_FALSE(banner.empty());
    ASSERT_FALSE(icons.empty());
    std::vector<uint8_t> image(kFileBytes, 0);
    BuildPicture(image.data(), 0, &banner, &icons);
    auto used = [&](int offset, int bytes) {
        for (int i = offset; i < offset + bytes; ++i)
            if (image[static_cast<size_t>(i)]) return true;
        return false;
    };
    EXPECT_TRUE(used(64, 3072)) << "banner";
    EXPECT_TRUE(used(3136, 512)) << "banner palette";
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(used(3648 + 1024 * i, 1024)) << "frame " << i;
    EXPECT_TRUE(used(11840, 512)) << "icon palette";
    // Frames differ (the cube turns), and every frame's palette is the one copied.
    EXPECT_NE(std::vector<uint8_t>(image.begin() + 3648, image.begin() + 4672),
              std::vector<uint8_t>(image.begin() + 4672, image.begin() + 5696));
    TplFile tpl(icons);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::memcmp(tpl.Palette(i, 512), image.data() + 11840, 512), 0) << i;
}

}  // namespace
