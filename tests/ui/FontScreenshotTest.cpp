// Draws one line of every language in both fonts as Texts on the GL renderer (SDL's offscreen
// driver), saves the frame as ui_fonts.png in the test's working
// folder for a person to look at, and checks what can be checked by machine: every glyph lands
// inside the width the layout measures, the disc font's outline is there and the built-in
// font has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/math.h"
#include "engine/renderers.h"
#include "engine/visual_context.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PicturePath.h"
#include "tests/support/Prerequisites.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"

namespace {

struct Line {
    int font;  // FONT_ID
    std::string text;
    float x, y;  // bottom-left corner
};

class FontScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        moxtest::StartOffscreenGl("Moxolar", {});
        if (moxtest::Stopped()) return;
        renderer_ = eng::CreateGlRenderer(false);
        MOXOLAR_REQUIRE(renderer_ != nullptr, "the engine has no GL renderer");
        Strings::Open();
        FontManager::Init();
        FontManager::Open();
    }
    void TearDown() override {
        FontManager::Close();
        Strings::Open();
        if (plat::IsInitialised()) {
            plat::DisplayClose();
            plat::Shutdown();
        }
    }
    std::unique_ptr<eng::Renderer> renderer_;
};

TEST_F(FontScreenshotTest, EveryLanguageInBothFonts) {
    ASSERT_NE(FontManager::GetFont(FontManager::FONT_DISC), nullptr) << "disc font not on the disc";

    // A line a language, each with the letters that language needs, then the signs.
    std::vector<std::string> samples;
    const int sample[LANGUAGE_COUNT][2] = {
        {STR_ARE_YOU_SURE, STR_GULF_OF_MEXICO}, {STR_ARE_YOU_SURE, STR_FRENCH},
        {STR_SOUND_VOLUME, STR_OSTRICH},        {STR_LIGHT_SPEED, STR_YES},
        {STR_ARE_YOU_SURE, STR_SPANISH},
    };
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        Strings::SetLanguage(l);
        samples.push_back(std::string(Strings::Get(StringEnums(STR_FIRST_LANGUAGE + l))) + ": " +
                          Strings::Get(StringEnums(sample[l][0])) + " " + Strings::Get(StringEnums(sample[l][1])));
    }
    samples.push_back("NINTENDO_GAMECUBE^ 0123456789 100% \xAB");

    std::vector<Line> lines;
    for (int f : {FontManager::FONT_BUILT_IN, FontManager::FONT_DISC}) {
        for (const std::string& s : samples) {
            lines.push_back({f, s, 12.0f, 34.0f + 37.0f * static_cast<float>(lines.size())});
        }
    }

    eng::VisualContext* vc = eng::VisualContext::Create(std::move(renderer_));
    vc->SetClearColor({0.16f, 0.18f, 0.42f, 1});
    AlchemyCamera::SetVisualContext(vc);
    Text::InitialiseTextPool();
    std::vector<std::unique_ptr<Text>> texts;
    for (const Line& line : lines) {
        texts.emplace_back(new Text(line.text.c_str(), 1.0f, FontManager::GetFont(line.font)));
        texts.back()->SetPosition({line.x, line.y, 0});
        texts.back()->SetColour(0, 1, 1, 1);  // the game's cyan
    }
    vc->BeginDraw();
    vc->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    Text::BeginRender();
    for (auto& text : texts) text->Render();
    Text::EndRender();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(plat::ReadFrame(rgba));
    vc->EndDraw();
    texts.clear();
    Text::FreeTextPool();
    AlchemyCamera::ReleaseVisualContext();
    vc->Release();
    ASSERT_EQ(rgba.size(), 640u * 480u * 4u);
    EXPECT_TRUE(plat::WritePng(moxtest::PicturePath("ui_fonts.png"), rgba.data(), 640, 480));

    // Per line: cyan ink lies between the line's x and x + measured width, inside the 24 rows
    // above its bottom; dark outline texels appear only in the disc font's lines.
    for (const Line& line : lines) {
        const float width = textlayout::TextWidth(line.text.c_str());
        int cyan = 0, dark = 0, stray = 0, right = 0;
        const int top = static_cast<int>(line.y) - 24, bottom = static_cast<int>(line.y);
        for (int y = top - 6; y < bottom + 6; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
                const bool ink = p[1] > 150 && p[2] > 150 && p[0] < 100;
                const bool black = p[0] < 12 && p[1] < 12 && p[2] < 30;
                const bool inside = x >= line.x && x < line.x + width && y >= top && y < bottom;
                if (ink) {
                    ++cyan;
                    right = std::max(right, x);
                    stray += !inside;
                }
                dark += black && inside;
            }
        }
        SCOPED_TRACE(line.text + (line.font == FontManager::FONT_DISC ? " (disc)" : " (built-in)"));
        EXPECT_GT(cyan, 200);
        EXPECT_EQ(stray, 0);
        EXPECT_GT(right, line.x + width - 30) << "the glyphs run the whole measured width";
        if (line.font == FontManager::FONT_DISC) {
            EXPECT_GT(dark, 100) << "the disc font draws an outline";
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

}  // namespace
