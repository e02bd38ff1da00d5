// The menu's pad picture: the menu display's lights, the lit buttons the disc builder paints for
// them and the unlit pad of the "Menu" movie under them all come from one table. These check
// that each part still reads it the way the others do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/MenuDisplay.h"
#include "screens/MenuLightTable.h"
#include "tools/discgen/Catalogue.h"
#include "tools/moviegen/Scenes.h"

namespace {

TEST(MenuLights, EveryLightReadsTheWindowTheBuilderPaintsForIt) {
    std::vector<discgen::TextureWindow> windows;
    for (const discgen::TextureWindow& w : discgen::TextureWindows())
        if (std::string(w.image) == "igb/lights.png") windows.push_back(w);
    ASSERT_EQ(windows.size(), static_cast<size_t>(MenuDisplay::kLightCount));
    const char* const names[MenuDisplay::kLightCount] = {"A",        "Y",         "X",      "B",        "START",
                                                         "pad left", "pad right", "pad up", "pad down", "list 0",
                                                         "list 1",   "list 2",    "list 3", "list 4",   "list 5"};
    for (int i = 0; i < MenuDisplay::kLightCount; ++i) {
        SCOPED_TRACE(names[i]);
        const MenuDisplay::LightRow& row = MenuDisplay::s_LightData[i];
        const discgen::TextureWindow& w = windows[static_cast<size_t>(i)];
        EXPECT_STREQ(w.what, names[i]);
        EXPECT_FLOAT_EQ(row.u, w.u);
        EXPECT_FLOAT_EQ(row.v, w.v);
        EXPECT_FLOAT_EQ(row.du, w.du);
        EXPECT_FLOAT_EQ(row.dv, w.dv);
        // A window has its quad's size in the 256-pixel picture, so the picture is drawn 1:1.
        EXPECT_NEAR(w.du * 256, row.w, 0.5f);
        EXPECT_NEAR(-w.dv * 256, row.h, 0.5f);
    }
}

// Where a screen pixel of light i falls in the lights picture (-1 outside its window).
int PictureTexel(const discgen::Image& picture, int i, int sx, int sy) {
    const MenuLightRow& r = kMenuLightData[i];
    const int tx = static_cast<int>(r.u * 256 + 0.5f) + (sx - static_cast<int>(r.x));
    const int ty = static_cast<int>((1 - r.v) * 256 + 0.5f) + (sy - static_cast<int>(r.y));
    if (sx < r.x || sy < r.y || sx >= r.x + r.w || sy >= r.y + r.h) return -1;
    if (tx < 0 || ty < 0 || tx >= picture.width || ty >= picture.height) return -1;
    return ty * picture.width + tx;
}

// Each lit button is its shape, whole inside its quad: a shape past the quad's edge would be
// cut off when it lights.
TEST(MenuLights, EveryLitButtonIsItsShapeWholeInsideItsQuad) {
    discgen::Image picture;
    ASSERT_TRUE(discgen::BuildImage("igb/lights.png", picture));
    for (int i = 0; i < kMenuLightCount; ++i) {
        SCOPED_TRACE(kMenuLightNames[i]);
        const MenuLightRow& r = kMenuLightData[i];
        const MenuLightShape& shape = kMenuLightShapes[i];
        int inside = 0, lit = 0, stray = 0, outside = 0;
        for (int sy = 0; sy < 480; ++sy)
            for (int sx = 0; sx < 640; ++sx) {
                const float d = MenuLightShapeDistance(shape, float(sx) + 0.5f, float(sy) + 0.5f);
                const int t = PictureTexel(picture, i, sx, sy);
                if (d < -1) {
                    ++inside;
                    if (t < 0)
                        ++outside;
                    else if (picture.rgba[static_cast<size_t>(t) * 4 + 3] > 240)
                        ++lit;
                } else if (d > 7 && t >= 0 && picture.rgba[static_cast<size_t>(t) * 4 + 3] > 200) {
                    ++stray;  // bright well away from the shape: not the button this light shows
                }
            }
        EXPECT_GT(inside, 20) << "the shape lies off the screen or is too small";
        EXPECT_EQ(outside, 0) << "the shape reaches past its quad at (" << r.x << ", " << r.y << ")";
        EXPECT_EQ(lit, inside - outside) << "the lit picture does not cover the shape";
        EXPECT_EQ(stray, 0);
    }
}

struct Colour {
    float r, g, b;
};
Colour MoviePixel(const moviegen::Canvas& c, float x, float y) {
    const moviegen::Rgb& p = c.At(static_cast<int>(x), static_cast<int>(y));
    return {p.r, p.g, p.b};
}

// Under every light the movie shows that button unlit, in its own colour, where the pad's
// plastic (blue) would show if the picture had drifted; under each stick model, its dark well;
// over the drum's band, no pad.
TEST(MenuLights, TheMenuMoviePaintsEachButtonUnderItsLightAndAWellUnderEachStick) {
    const moviegen::MovieSpec* menu = moviegen::FindMovie("Menu");
    ASSERT_NE(menu, nullptr);
    moviegen::Canvas frame(640, 480);
    menu->paint(frame, 0);
    // What each light's button must look like unlit (r, g, b relations of its colour).
    enum Look { kGreen, kRed, kGrey, kAmber };
    const Look looks[kMenuLightCount] = {kGreen, kGrey,  kGrey,  kRed,   kGrey,  kGrey,  kGrey, kGrey,
                                         kGrey,  kAmber, kAmber, kAmber, kAmber, kAmber, kAmber};
    for (int i = 0; i < kMenuLightCount; ++i) {
        SCOPED_TRACE(kMenuLightNames[i]);
        const MenuLightShape& s = kMenuLightShapes[i];
        // The middle of what lights: a round button's centre, halfway along a bean or a lit arm.
        float x = s.x0, y = s.y0;
        if (s.kind == MenuLightShape::kBean) x = (s.x0 + s.x1) / 2, y = (s.y0 + s.y1) / 2;
        if (s.kind == MenuLightShape::kArm) x = s.x0 + (s.x1 - s.x0) * 0.6f, y = s.y0 + (s.y1 - s.y0) * 0.6f;
        const Colour c = MoviePixel(frame, x, y);
        switch (looks[i]) {
            case kGreen: EXPECT_GT(c.g, 1.5f * std::max(c.r, c.b)); break;
            case kRed: EXPECT_GT(c.r, 1.5f * std::max(c.g, c.b)); break;
            case kAmber:
                EXPECT_TRUE(c.r > c.g && c.g > c.b && c.r > 1.5f * c.b) << c.r << " " << c.g << " " << c.b;
                break;
            case kGrey:
                EXPECT_LT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.12f)
                    << c.r << " " << c.g << " " << c.b;
                break;
        }
    }
    for (const MenuStick& stick : {kMenuGreyStick, kMenuYellowStick}) {
        float x = 0, y = 0;
        MenuStickSpaceToScreen(stick.x, stick.y, stick.z - kMenuStickLength, x, y);
        const Colour c = MoviePixel(frame, x, y);
        EXPECT_LT(std::max({c.r, c.g, c.b}), 0.2f) << "no dark well under the stick at " << x << ", " << y;
    }
    // The drum's rows: nothing of the pad reaches up into them (its blue would lift the band).
    float blueMost = 0;
    for (int y = static_cast<int>(kMenuDrumY) - 90; y < static_cast<int>(kMenuDrumY) + 85; ++y)
        for (int x = 0; x < 640; ++x) {
            const Colour c = MoviePixel(frame, float(x), float(y));
            blueMost = std::max(blueMost, c.b - std::max(c.r, c.g));
        }
    EXPECT_LT(blueMost, 0.25f);
}

}  // namespace
