// The two fonts: glyph lookup and metrics, the atlases the font tool drew (every glyph inside
// its cell's width, with a texel of margin), the disc font file, and the font manager.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/attrs.h"
#include "engine/files.h"
#include "engine/image.h"
#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "tests/support/TempFiles.h"
#include "ui/Font.h"
#include "ui/FontData.h"
#include "ui/FontLayout.h"

namespace {

using fontlayout::kCellHeight;
using fontlayout::kCellWidth;
using fontlayout::kColumns;
using fontlayout::kTextureSize;

// Checks glyph lookup, widths, atlas pictures and the loading of the two fonts. The fixture starts
// the platform headless with an empty in-memory disc, so a test that needs the disc font mounts
// the test disc folder itself. Tests of the built-in font construct one straight from the pixel
// table, while the manager tests call Init before Open. One cell check serves both atlases through
// a function that gives the alpha at a position. At the end the number of live engine objects must
// be back where it started, so an image read by hand has to be released in the test.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        plat::Options options;
        options.headless = true;
        std::string err;
        ASSERT_TRUE(plat::Init(options, err)) << err;
        // Counted once the platform is up, so whatever Init itself creates is part of the
        // baseline.
        objectsBefore_ = eng::LiveObjectCount();
    }
    void TearDown() override {
        // Closing comes before the count, because a test may end with the manager's fonts still
        // open and their textures would be counted as left over.
        FontManager::Close();
        EXPECT_EQ(eng::LiveObjectCount(), objectsBefore_) << "fonts leave no engine objects";
        plat::testing::MemoryDiscClear();
        plat::Shutdown();
    }
    int objectsBefore_ = 0;
};

// Builds the font from the atlas bytes alone, without going through FontManager, so it works
// before Init.
Font MakeBuiltIn() { return Font(reinterpret_cast<const char*>(g_FontPlainPixels)); }

TEST_F(FontTest, GlyphCellsFollowTheGlyphOrder) {
    const Font font = MakeBuiltIn();
    struct Case {
        unsigned char code;
        int cell;
    };
    // Cells are counted left to right, then down, 12 to a row: '0' in cell 36 is the first of row
    // 3.
    const Case cases[] = {
        {'A', 0},   {'L', 11},  {'M', 12},  {'Z', 25},  {'_', 26},   {' ', 27},   {'0', 36},  {'9', 45},
        {'.', 48},  {'!', 59},  {0xBF, 56}, {0xA1, 58}, {'^', 69},   {0xAF, 72},  {0xC6, 73}, {0xDF, 75},
        {0xC7, 77}, {0xC0, 78}, {0xD0, 84}, {0xD3, 95}, {0xDD, 105}, {0xAB, 108},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.GetCell(c.code), c.cell) << "code 0x" << std::hex << int(c.code);
    }
    // Every code of the order owns its first position, and only those codes have glyphs.
    for (int code = 0; code < 256; ++code) {
        int first = -1;
        // The scan is skipped for codes below 32, so first stays -1 and no glyph is expected for
        // them. For the others the earliest match counts, since a code may appear again later in
        // the order as a filler.
        for (int k = 0; k < fontlayout::kGlyphCount && code >= 32; ++k) {
            if (Font::s_Lut[k] == code) {
                first = k;
                break;
            }
        }
        EXPECT_EQ(font.GetCell(static_cast<unsigned char>(code)), first) << code;
    }
}

TEST_F(FontTest, GetCharGivesTheCellsTopLeftCorner) {
    const Font font = MakeBuiltIn();
    float u = -1, v = -1;
    ASSERT_TRUE(font.GetChar('A', u, v));
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    ASSERT_TRUE(font.GetChar('0', u, v));
    EXPECT_FLOAT_EQ(u, 0.0f);
    // v is 1 at the top of the atlas and falls by 24/256 a row, so row 3 starts at 1 - 72/256.
    EXPECT_FLOAT_EQ(v, 1.0f - 3.0f * 24.0f / 256.0f);  // 0.71875
    ASSERT_TRUE(font.GetChar(' ', u, v));
    // Space is cell 27: 27 % 12 = 3 columns in and 27 / 12 = 2 rows down.
    EXPECT_FLOAT_EQ(u, 3 * 20.0f / 256.0f);
    EXPECT_FLOAT_EQ(v, 1.0f - 2 * 24.0f / 256.0f);
    ASSERT_TRUE(font.GetChar(0xAF, u, v));  // cell 72, never a later filler
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, 1.0f - 6 * 24.0f / 256.0f);
    ASSERT_TRUE(font.GetChar(0xAB, u, v));  // cell 108: row 9
    EXPECT_FLOAT_EQ(v, 1.0f - 9 * 24.0f / 256.0f);

    // No glyph: lower case, control codes (which must not index before the table), and the
    // codes that are not in the order.
    for (int code : std::initializer_list<int>{'a', 'z', 31, 0, 1, 0x7F, 0xE9, 0xFF, 0x22, '#', '&', '*'}) {
        // 7 is no possible texture coordinate here, so finding it afterwards shows that a failed
        // lookup left u alone.
        u = v = 7;
        EXPECT_FALSE(font.GetChar(static_cast<unsigned char>(code), u, v)) << code;
        EXPECT_EQ(u, 7);
    }
}

TEST_F(FontTest, Metrics) {
    const Font font = MakeBuiltIn();
    // Heights are negative because v falls towards the bottom of the image: adding the texture
    // height to a glyph's top v gives its bottom edge, for row 0 1 - 24/256 = 0.90625.
    EXPECT_FLOAT_EQ(font.GetHeight(), -24.0f);
    EXPECT_FLOAT_EQ(font.GetTexHeight(), -24.0f / 256.0f);
    EXPECT_FLOAT_EQ(font.GetTexWidth('.'), 6.0f / 256.0f);
    EXPECT_FLOAT_EQ(font.GetTexWidth(' '), 20.0f / 256.0f);
    // The width table begins at code 32, so lower codes must be answered without indexing it; they
    // take no room in a line.
    for (int code = 0; code < 32; ++code) {
        EXPECT_EQ(font.GetWidth(static_cast<unsigned char>(code)), 0.0f) << code;
    }
}

TEST_F(FontTest, WidthTable) {
    struct Case {
        unsigned char code;
        float width;
    };
    const Case prescribed[] = {
        {' ', 20}, {'A', 15}, {'I', 15}, {'M', 16}, {'W', 16}, {'.', 6},  {',', 6},
        {':', 6},  {'!', 8},  {'-', 13}, {'%', 15}, {'^', 20}, {'_', 20},
    };
    const Font font = MakeBuiltIn();
    for (const Case& c : prescribed) {
        EXPECT_EQ(font.GetWidth(c.code), c.width) << c.code;
    }
    for (int code = 32; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        const float w = font.GetWidth(c);
        EXPECT_GE(w, 6.0f) << code;
        EXPECT_LE(w, 20.0f) << code;
        // A code without a glyph still has a width, the full 20 texels of a cell, even though
        // GetChar returns false for it.
        if (fontlayout::CellOf(c) < 0) {
            EXPECT_EQ(w, 20.0f) << "code without a glyph " << code;
        }
        if (c >= '0' && c <= '9') {
            EXPECT_EQ(w, 16.0f) << c;
        }
        // 0xC6 and 0xD7 lie within the accented range but are exempt from the 15 to 17 band; the
        // general limits of 6 and 20 still hold for them.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD && c != 0xC6 && c != 0xD7)) {
            EXPECT_GE(w, 15.0f) << "capital " << code;
            EXPECT_LE(w, 17.0f) << "capital " << code;
        }
    }
}

// Coverage of the built-in atlas at (x, y), y counted from the top of the image.
int Coverage(int x, int y) { return g_FontPlainPixels[static_cast<size_t>(kTextureSize - 1 - y) * kTextureSize + x]; }

// How many texels of cell k have ink, and how many lie outside the glyph's box (columns 1 to
// width - 2, rows 1 to 22 of the cell).
struct CellInk {
    int inside = 0;
    int outside = 0;
};

// Alpha is called with atlas coordinates, y counted from the top, and returns 0 for an empty
// texel. Cell 36, for instance, is read from x = 0, y = 72 onwards.
template <class Alpha> CellInk InkOf(int cell, Alpha alpha) {
    // A cell past the end of the order borrows entry 0 to keep the index in range; owner is false
    // for it, so the borrowed code has no effect.
    const unsigned char code = fontlayout::kGlyphOrder[cell < fontlayout::kGlyphCount ? cell : 0];
    const bool owner = cell < fontlayout::kGlyphCount && fontlayout::CellOf(code) == cell;
    // Cells that repeat an earlier code or lie past the order get width 0. Their box is then
    // empty, and any ink in them counts as outside.
    const int width = owner ? static_cast<int>(g_FontWidthTable[code - 32]) : 0;
    CellInk ink;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (alpha((cell % kColumns) * kCellWidth + x, (cell / kColumns) * kCellHeight + y) == 0) {
                continue;
            }
            // For '.', 6 wide, the box is columns 1 to 4, which leaves a clear column on either
            // side.
            const bool inBox = x >= 1 && x <= width - 2 && y >= 1 && y <= kCellHeight - 2;
            (inBox ? ink.inside : ink.outside) += 1;
        }
    }
    return ink;
}

// Tells which cells must have ink. Space and underscore own their cells and have a width, but
// their pictures are blank; a repeated code shows its glyph in its first cell only.
bool ShowsAGlyph(int cell) {
    if (cell >= fontlayout::kGlyphCount) {
        return false;
    }
    const unsigned char code = fontlayout::kGlyphOrder[cell];
    return fontlayout::CellOf(code) == cell && code != ' ' && code != '_';
}

template <class Alpha> void ExpectGlyphsInsideTheirCells(Alpha alpha, const char* which) {
    for (int cell = 0; cell < kColumns * fontlayout::kRows; ++cell) {
        const CellInk ink = InkOf(cell, alpha);
        EXPECT_EQ(ink.outside, 0) << which << " cell " << cell << " draws outside its glyph box";
        if (ShowsAGlyph(cell)) {
            EXPECT_GT(ink.inside, 4) << which << " cell " << cell << " is empty";
        } else {
            EXPECT_EQ(ink.inside, 0) << which << " cell " << cell << " should be empty";
        }
    }
    // Nothing beyond the 12 x 10 cells.
    int stray = 0;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // The cells cover 12 x 20 by 10 x 24 texels, a 240 x 240 square, which leaves strips
            // 16 texels wide at the right and the bottom.
            if ((x >= kColumns * kCellWidth || y >= fontlayout::kRows * kCellHeight) && alpha(x, y)) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0) << which;
}

TEST_F(FontTest, BuiltInAtlasKeepsEveryGlyphInsideItsWidth) {
    ExpectGlyphsInsideTheirCells(Coverage, "built-in");
    // The trade-mark sign sits high, in the upper half of its cell.
    int upper = 0, lower = 0;
    // Cell 69 is column 9 of row 5, so its corner is at (180, 120).
    const int x0 = (69 % kColumns) * kCellWidth, y0 = (69 / kColumns) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            (y < kCellHeight / 2 ? upper : lower) += Coverage(x0 + x, y0 + y) > 0;
        }
    }
    EXPECT_GT(upper, 10);
    EXPECT_EQ(lower, 0);
}

TEST_F(FontTest, BuiltInFontImageIsIndexedWhiteWithCoverageAlpha) {
    const Font font = MakeBuiltIn();
    ASSERT_TRUE(font.IsValid());
    eng::TextureAttr* texture = font.GetTexture();
    EXPECT_EQ(texture->GetWrapS(), eng::TextureWrap::Clamp);
    EXPECT_EQ(texture->GetWrapT(), eng::TextureWrap::Clamp);
    const eng::Image* image = texture->GetImage(0);
    ASSERT_EQ(image->Format(), eng::ImageFormat::Indexed8);
    ASSERT_EQ(image->Width(), 256);
    ASSERT_EQ(image->Height(), 256);
    // Colour i is white with alpha i, for example 0xFFFFFF80 for 128, so a pixel byte serves
    // directly as the glyph's coverage. The ends and two values between are sampled in both the
    // source table and the image's copy.
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(g_FontClut[i], 0xFFFFFF00u | static_cast<uint32_t>(i));
        EXPECT_EQ(image->ColourTable()[i], 0xFFFFFF00u | static_cast<uint32_t>(i));
    }
    // A texel of the "A" stem: the image holds the bytes bottom row first, as the engine
    // samples them (v = 1 at the top).
    int bestX = 0, bestY = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            // Searches cell 0, the "A", for its strongest texel, which avoids fixing a position
            // that would move if the glyphs were drawn again.
            if (Coverage(x, y) > Coverage(bestX, bestY)) {
                bestX = x;
                bestY = y;
            }
        }
    }
    uint8_t rgba[4];
    // bestY counts from the top and the image's rows from the bottom, hence the flip; Coverage
    // makes the same one, so both read the same byte.
    image->TexelRgba(bestX, kTextureSize - 1 - bestY, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], Coverage(bestX, bestY));
    // Makes sure the comparison above was made on solid ink and not on two zeros.
    EXPECT_GT(rgba[3], 200);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector instead of an error, so the difference appears in the caller's comparison.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(FontTest, DiscFontImageHasTheSameLayoutWithAnOutline) {
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    eng::Image* image = eng::ReadImageEntry("igb/font.igb", "myImage");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Format(), eng::ImageFormat::RGBA8888);
    ASSERT_EQ(image->Width(), 256);
    ASSERT_EQ(image->Height(), 256);
    // Takes the same arguments as Coverage, y from the top, so the cell check for the built-in
    // atlas can run unchanged on this one.
    auto alpha = [image](int x, int y) {
        uint8_t p[4];
        image->TexelRgba(x, kTextureSize - 1 - y, p);
        return static_cast<int>(p[3]);
    };
    ExpectGlyphsInsideTheirCells(alpha, "disc");
    // White glyphs ringed with a dark outline: both kinds of texel are there in the "O".
    int white = 0, dark = 0;
    // "O" is cell 14, column 2 of row 1, so its corner is at (40, 24).
    const int x0 = (14 % kColumns) * kCellWidth, y0 = (14 / kColumns) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            uint8_t p[4];
            image->TexelRgba(x0 + x, kTextureSize - 1 - (y0 + y), p);
            // Red alone separates white fill from dark outline. Blended texels between the two
            // limits count as neither.
            if (p[3] > 200 && p[0] > 220) ++white;
            if (p[3] > 150 && p[0] < 40) ++dark;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(dark, 10);
    // Must happen before TearDown, whose object count would otherwise still include this image.
    image->Release();
}

TEST_F(FontTest, ManagerMakesTheBuiltInFontFirstAndTheDiscFontOnOpen) {
    EXPECT_EQ(FontManager::GetFont(FontManager::FONT_DISC), nullptr);
    EXPECT_EQ(FontManager::GetFont(FontManager::FONT_BUILT_IN), nullptr);
    FontManager::Init();
    Font* builtIn = FontManager::GetFont(1);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_TRUE(builtIn->IsValid());
    EXPECT_EQ(FontManager::GetFont(0), nullptr) << "no disc font before Open";
    EXPECT_EQ(FontManager::GetDefaultFont(), builtIn) << "texts fall back to the built-in font";
    EXPECT_EQ(FontManager::GetFont(-1), nullptr);
    EXPECT_EQ(FontManager::GetFont(2), nullptr);

    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    FontManager::Open();
    Font* disc = FontManager::GetFont(0);
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(disc->IsValid());
    EXPECT_EQ(FontManager::GetDefaultFont(), disc);
    EXPECT_STREQ(disc->GetTexture()->Name(), "igb/font.png");
    EXPECT_EQ(disc->GetTexture()->GetWrapS(), eng::TextureWrap::Clamp);
    float u, v;
    ASSERT_TRUE(disc->GetChar('0', u, v));
    EXPECT_FLOAT_EQ(v, 0.71875f);
    // Uses the pointer taken before Open, so Open must leave the built-in font in place. Both
    // fonts share one set of widths, and text measures the same in either.
    EXPECT_EQ(disc->GetWidth('M'), builtIn->GetWidth('M'));

    FontManager::Close();
    EXPECT_EQ(FontManager::GetFont(0), nullptr);
    EXPECT_EQ(FontManager::GetFont(1), nullptr);
}

TEST_F(FontTest, DiscFontThatCannotBeReadStaysAbsent) {
    FontManager::Init();
    testing::internal::CaptureStderr();
    // SetUp emptied the disc and this test mounts no folder, so the font file is missing
    // altogether.
    FontManager::Open();  // nothing on the disc
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FontManager::GetFont(0), nullptr);
    // The reason names the image and ends its line, so the next message starts on its own.
    EXPECT_NE(messages.find("igb/font.png"), std::string::npos) << messages;
    EXPECT_TRUE(messages.ends_with("\n")) << messages;
    // Now the file exists but its content is no font, which takes the failure past the
    // missing-file case. Open is called again without a Close and has to cope with the earlier
    // failure.
    plat::testing::MemoryDiscPut("igb/font.igb", "glTF not really");
    testing::internal::CaptureStderr();
    FontManager::Open();
    messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FontManager::GetFont(0), nullptr);
    EXPECT_TRUE(messages.ends_with("\n")) << messages;
    // With no disc font the default stays the built-in one, so texts can still be drawn.
    EXPECT_EQ(FontManager::GetDefaultFont(), FontManager::GetFont(1));
}

// The font tool makes the same bytes on every run.
TEST(FontTool, OutputIsTheSameOnEveryRun) {
    moxtest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string cpp = dir.path() + "/FontData.cpp";
    const std::string igb = dir.path() + "/font.igb";
    // Each path is quoted because the command goes through a shell, where a space in a folder name
    // would split it.
    const std::string command =
        std::string("\"") + MOXOLAR_FONTGEN + "\" \"" + MOXOLAR_FONT_TTF + "\" \"" + cpp + "\" \"" + igb + "\"";
    // Stops here if the tool fails, since its output files might then be missing or incomplete.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The new output is compared with the font data the build names and with the file in the test
    // disc folder. A change to the tool or its typeface that alters the output therefore needs
    // both regenerated.
    EXPECT_EQ(ReadFile(cpp), ReadFile(MOXOLAR_FONT_DATA_CPP));
    EXPECT_EQ(ReadFile(igb), ReadFile(std::string(MOXOLAR_TEST_DISC_DIR) + "/igb/font.igb"));
}

}  // namespace
