// Draws one line of every language in both fonts through the engine's 2-D path on the GL
// renderer (SDL's offscreen driver), saves the frame as ui_fonts.png in the test's working
// folder for a person to look at, and checks what can be checked by machine: every glyph lands
// inside the width the layout measures, the disc font's outline is there and the built-in
// font has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/math.h"
#include "engine/renderers.h"
#include "engine/visual_context.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "tests/support/Prerequisites.h"
#include "platform/platform.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/TextLayout.h"

namespace {

// One line of glyph quads as a Text lays it out: six vertices a character, bottoms on the
// position's y, tops 24 x scale above; characters without a glyph draw nothing.
eng::GeometryAttr* MakeLine(const Font& font, const char* text, float scale) {
    const int length = static_cast<int>(std::strlen(text));
    eng::VertexArray* vertices =
        eng::VertexArray::Create(eng::kVertexPosition | eng::kVertexTexCoord0, std::max(1, length * 6));
    const float height = scale * font.GetHeight();
    float pen = 0;
    int quads = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        float u, v;
        if (!font.GetChar(c, u, v)) {
            continue;
        }
        const float q = scale * font.GetWidth(c);
        const float t = font.GetTexWidth(c);
        const float bottom = v + font.GetTexHeight();
        const eng::Vec3f p[6] = {{pen, 0, 1},          {pen + q, 0, 1},      {pen + q, height, 1},
                                 {pen, 0, 1},          {pen + q, height, 1}, {pen, height, 1}};
        const eng::Vec2f uv[6] = {{u, bottom}, {u + t, bottom}, {u + t, v},
                                  {u, bottom}, {u + t, v},      {u, v}};
        for (int k = 0; k < 6; ++k) {
            vertices->SetPosition(quads * 6 + k, p[k]);
            vertices->SetTexCoord(quads * 6 + k, uv[k]);
        }
        ++quads;
        pen += q;
    }
    eng::GeometryAttr* geometry = eng::GeometryAttr::Create();
    geometry->SetVertexArray(vertices);
    vertices->Release();
    geometry->ConfigurePrimitive(eng::PrimitiveType::Triangles, quads * 2, 0);
    return geometry;
}

struct Line {
    int font;  // FONT_ID
    std::string text;
    float x, y;  // bottom-left corner
};

class FontScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Options options;
        options.offscreen = true;
        options.windowed = true;
        options.discDir = MOXOLAR_TEST_DISC_DIR;
        std::string err;
        MOXOLAR_REQUIRE(plat::Init(options, err) && plat::DisplayOpen("Moxolar") && plat::DisplayHasGL(),
                        "no GL context under the offscreen driver: " << err);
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
        {STR_ARE_YOU_SURE, STR_GULF_OF_MEXICO},
        {STR_ARE_YOU_SURE, STR_FRENCH},
        {STR_SOUND_VOLUME, STR_OSTRICH},
        {STR_LIGHT_SPEED, STR_YES},
        {STR_ARE_YOU_SURE, STR_SPANISH},
    };
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        Strings::SetLanguage(l);
        samples.push_back(std::string(Strings::Get(StringEnums(STR_FIRST_LANGUAGE + l))) + ": " +
                          Strings::Get(StringEnums(sample[l][0])) + " " +
                          Strings::Get(StringEnums(sample[l][1])));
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
    vc->BeginDraw();
    vc->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    eng::Matrix4f projection;
    projection.MakeOrthographic(0, 640, 480, 0, -0.1f, -2.0f);
    vc->SetDepthTestEnabled(false);
    vc->SetCullFaceEnabled(false);
    vc->SetLightingEnabled(false);
    vc->SetBlendEnabled(true);
    vc->SetTextureEnabled(true);
    vc->PushMatrix(eng::MatrixStack::ModelView);
    vc->PushMatrix(eng::MatrixStack::Projection);
    vc->SetMatrix(eng::MatrixStack::Projection, projection);
    for (const Line& line : lines) {
        const Font& font = *FontManager::GetFont(line.font);
        eng::GeometryAttr* geometry = MakeLine(font, line.text.c_str(), 1.0f);
        eng::Matrix4f at;
        at.MakeTranslation({line.x, line.y, 0});
        vc->SetMatrix(eng::MatrixStack::ModelView, at);
        vc->SetTexture(font.GetTexture());
        vc->SetColor({0, 1, 1, 1});  // the game's cyan
        vc->DrawImmediate(*geometry);
        geometry->Release();
    }
    vc->PopMatrix(eng::MatrixStack::Projection);
    vc->PopMatrix(eng::MatrixStack::ModelView);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(plat::ReadFrame(rgba));
    vc->EndDraw();
    vc->Release();
    ASSERT_EQ(rgba.size(), 640u * 480u * 4u);
    EXPECT_TRUE(plat::WritePng("ui_fonts.png", rgba.data(), 640, 480));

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
