// The GL renderer under SDL's offscreen driver, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Scenes.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "tests/support/Prerequisites.h"

namespace {

using eng::Ref;

using enginetest::Make;

class GlRenderer : public testing::Test {
protected:
    void SetUp() override {
        plat::Options o;
        o.offscreen = true;
        o.windowed = true;
        o.discDir = "/tmp";
        std::string err;
        MOXOLAR_REQUIRE(plat::Init(o, err) && plat::DisplayOpen("engine test") && plat::DisplayHasGL(),
                        "no GL context under the offscreen driver: " << err);
        std::unique_ptr<eng::Renderer> gl = eng::CreateGlRenderer(false);
        ASSERT_TRUE(gl);
        vc_ = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(std::move(gl)));
        ortho_.MakeOrthographic(0, 640, 480, 0, -10, 10);
    }
    void TearDown() override {
        vc_ = nullptr;
        plat::DisplayClose();
        plat::Shutdown();
    }

    // A rectangle in frame pixels at depth z (larger is nearer), in one flat colour.
    static Ref<eng::AttrSet> Rect(float x0, float y0, float x1, float y1, float z, eng::Vec4f colour) {
        auto set = Make<eng::AttrSet>();
        auto lighting = Make<eng::LightingStateAttr>();
        lighting->SetState(false);
        set->GetAttributes().Append(lighting.Get());
        auto c = Make<eng::ColorAttr>();
        c->SetColor(colour);
        set->GetAttributes().Append(c.Get());
        auto va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexNormal | eng::kVertexTexCoord0, 6));
        const eng::Vec3f p[6] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y0, z}, {x1, y1, z}, {x0, y1, z}};
        for (int i = 0; i < 6; ++i) va->SetPosition(i, p[i]);
        auto ga = Make<eng::GeometryAttr>();
        ga->SetVertexArray(va.Get());
        ga->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
        auto g = Make<eng::Geometry>();
        g->GetAttributes().Append(ga.Get());
        set->AppendChild(g.Get());
        return set;
    }

    // A group lit by a white light straight into the frame (no ambient), with its light on.
    static Ref<eng::AttrSet> UnderHeadOnLight() {
        auto light = Make<eng::LightAttr>();
        light->SetDirection({0, 0, -1});
        light->SetDiffuse({1, 1, 1, 1});
        light->SetAmbient({0, 0, 0, 1});
        auto set = Make<eng::AttrSet>();
        auto ls = Make<eng::LightSet>();
        ls->GetLights().Append(light.Get());
        set->AppendChild(ls.Get());
        auto sw = Make<eng::LightStateAttr>();
        sw->SetLight(light.Get());
        set->GetAttributes().Append(sw.Get());
        return set;
    }

    void Draw3D(eng::Node* root) {
        vc_->SetMatrix(eng::MatrixStack::Projection, ortho_);
        Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
        t->Apply(root);
        t->GetOutput().Apply(*vc_);
    }

    // A frame cleared to black with the nodes drawn in order; its pixels.
    std::vector<uint8_t> DrawFrame(std::initializer_list<eng::Node*> nodes) {
        vc_->BeginDraw();
        vc_->SetClearColor({0, 0, 0, 1});
        vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        for (eng::Node* n : nodes) Draw3D(n);
        vc_->EndDraw();
        return Pixels();
    }

    // Binds img as the texture of set.
    static void Texture(eng::AttrSet* set, eng::Image* img) {
        auto tex = Make<eng::TextureAttr>();
        tex->SetImage(img);
        auto bind = Make<eng::TextureBindAttr>();
        bind->SetTexture(tex.Get());
        set->GetAttributes().Append(bind.Get());
    }

    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(plat::ReadFrame(rgba));
        return rgba;
    }
    // Pixel at (x, y), y down from the top.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4];
    }
    static void ExpectColour(const std::vector<uint8_t>& px, int x, int y, int r, int g, int b) {
        const uint8_t* p = At(px, x, y);
        EXPECT_NEAR(p[0], r, 3) << "at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 3) << "at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 3) << "at " << x << "," << y;
    }

    Ref<eng::VisualContext> vc_;
    eng::Matrix4f ortho_;
};

TEST_F(GlRenderer, DepthOnlyClearKeepsTheColour) {
    // Frame 1: red background, green 2-D quad on the left, a near blue rectangle on the right.
    vc_->BeginDraw();
    vc_->SetClearColor({1, 0, 0, 1});
    vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    auto blue = Rect(400, 200, 560, 280, 5, {0, 0, 1, 1});
    Draw3D(blue.Get());
    Ref<eng::GeometryAttr> quad = enginetest::LeftHalfQuad();
    vc_->PushMatrix(eng::MatrixStack::Projection);
    vc_->SetMatrix(eng::MatrixStack::Projection, enginetest::TwoDProjection());
    vc_->SetDepthTestEnabled(false);
    vc_->SetLightingEnabled(false);
    vc_->SetColor({0, 1, 0, 1});
    vc_->DrawImmediate(*quad);
    vc_->PopMatrix(eng::MatrixStack::Projection);
    vc_->EndDraw();
    std::vector<uint8_t> px = Pixels();
    ExpectColour(px, 100, 240, 0, 255, 0);
    ExpectColour(px, 600, 20, 255, 0, 0);
    ExpectColour(px, 480, 240, 0, 0, 255);

    // Frame 2: a depth-only clear (the clear colour is ignored), then a far yellow rectangle
    // over the whole right half. The colour stays where nothing covers it; the yellow passes
    // the depth test where the near blue stood, so depth was cleared.
    vc_->BeginDraw();
    vc_->SetClearColor({0, 0, 0, 1});
    vc_->ClearRenderDestination(eng::kClearDepth);
    auto yellow = Rect(320, 100, 640, 480, -5, {1, 1, 0, 1});
    Draw3D(yellow.Get());
    vc_->EndDraw();
    px = Pixels();
    ExpectColour(px, 100, 240, 0, 255, 0);
    ExpectColour(px, 600, 20, 255, 0, 0);
    ExpectColour(px, 480, 240, 255, 255, 0);

    // Frame 3: without any clear, a far rectangle does not cover a nearer one.
    vc_->BeginDraw();
    vc_->ClearRenderDestination(eng::kClearDepth);
    auto nearRect = Rect(0, 0, 100, 100, 5, {1, 1, 1, 1});
    Draw3D(nearRect.Get());
    auto farRect = Rect(0, 0, 200, 200, -5, {0, 0, 0, 1});
    Draw3D(farRect.Get());
    vc_->EndDraw();
    px = Pixels();
    ExpectColour(px, 50, 50, 255, 255, 255);
    ExpectColour(px, 150, 150, 0, 0, 0);
}

// Preparing the draw states leaves the frame as it was, colour and depth, and the renderer
// counts each state drawn outside its list once: here the plain unlit rectangles, while the
// movie's quad is one it prepared.
TEST_F(GlRenderer, PreparingTheStatesLeavesTheFrameAsItWas) {
    eng::Renderer& renderer = vc_->GetRenderer();
    auto nearRect = Rect(100, 100, 300, 300, 5, {1, 0, 0, 1});
    const std::vector<uint8_t> before = DrawFrame({nearRect.Get()});
    EXPECT_EQ(renderer.UnpreparedStates(), 1);

    renderer.Prepare();
    EXPECT_TRUE(Pixels() == before) << "a prepared state drew into the frame";
    // Without a clear, a farther rectangle stays behind the near one: the depth was kept.
    vc_->BeginDraw();
    auto farRect = Rect(50, 50, 350, 350, -5, {0, 1, 0, 1});
    Draw3D(farRect.Get());
    std::vector<uint8_t> plane(6 * 6, 128);  // sides that are not powers of two, as the movies' are
    Ref<eng::Image> y = Ref<eng::Image>::Adopt(eng::Image::Create(6, 6, eng::ImageFormat::Intensity8, plane.data()));
    Ref<eng::Image> uv = Ref<eng::Image>::Adopt(eng::Image::Create(3, 3, eng::ImageFormat::Intensity8, plane.data()));
    vc_->DrawYuv(*y, *uv, *uv, 400, 0, 240, 100, 1.0f);
    vc_->EndDraw();
    const std::vector<uint8_t> px = Pixels();
    ExpectColour(px, 200, 200, 255, 0, 0);
    ExpectColour(px, 60, 60, 0, 255, 0);
    ExpectColour(px, 500, 50, 127, 128, 127);
    EXPECT_EQ(renderer.UnpreparedStates(), 1) << "the same state again, and a prepared one";
}

TEST_F(GlRenderer, ViewportsClearAndDrawTheirPartOnly) {
    vc_->BeginDraw();
    vc_->SetClearColor({0, 0, 0, 1});
    vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    vc_->SetViewport({320, 240, 320, 240});  // bottom-right quarter (y counts down)
    vc_->SetClearColor({0, 0, 1, 1});
    vc_->ClearRenderDestination(eng::kClearColour);
    vc_->EndDraw();
    std::vector<uint8_t> px = Pixels();
    ExpectColour(px, 10, 10, 0, 0, 0);
    ExpectColour(px, 630, 470, 0, 0, 255);
    ExpectColour(px, 630, 10, 0, 0, 0);
    vc_->SetViewport({0, 0, 640, 480});
}

TEST_F(GlRenderer, LitTexturedGeometryShowsItsTexture) {
    // A magenta texture on a quad facing a light along -Z.
    std::vector<uint8_t> magenta(4 * 4, 255);
    for (int i = 0; i < 4; ++i) magenta[static_cast<size_t>(i) * 4 + 1] = 0;
    Ref<eng::Image> img = Ref<eng::Image>::Adopt(eng::Image::Create(2, 2, eng::ImageFormat::RGBA8888, magenta.data()));
    auto root = Make<eng::AttrSet>();
    auto light = Make<eng::LightAttr>();
    light->SetDirection({0, 0, -1});
    light->SetDiffuse({1, 1, 1, 1});
    light->SetAmbient({0, 0, 0, 1});
    auto ls = Make<eng::LightSet>();
    ls->GetLights().Append(light.Get());
    root->AppendChild(ls.Get());
    auto sw = Make<eng::LightStateAttr>();
    sw->SetLight(light.Get());
    root->GetAttributes().Append(sw.Get());
    auto model = Rect(200, 100, 440, 380, 0, {1, 1, 1, 1});
    // Lit instead of flat, with a material and the texture.
    model->GetAttributes().RemoveAt(0);
    auto mat = Make<eng::MaterialAttr>();
    mat->SetAmbient({0, 0, 0, 1});
    model->GetAttributes().Append(mat.Get());
    Texture(model.Get(), img.Get());
    root->AppendChild(model.Get());
    // Normals face +Z; the rectangle is wound clockwise on screen, which culling off allows.
    std::vector<uint8_t> px = DrawFrame({root.Get()});
    ExpectColour(px, 320, 240, 255, 0, 255);
    ExpectColour(px, 20, 20, 0, 0, 0);
}

// Each mix of lighting, light and alpha test draws with the shading of its own state, however the
// draws of other states come between them in a frame (each state twice, in turns).
TEST_F(GlRenderer, EachStateShowsItsOwnColourInAFrameOfMixedStates) {
    struct Case {
        const char* name;
        bool lit, underLight, alphaTest;
        eng::Vec4f colour;
        int r, g, b;
    };
    const Case cases[] = {
        {"flat", false, false, false, {1, 0, 0, 1}, 255, 0, 0},
        {"alpha-tested, passes", false, false, true, {1, 0, 0, 1}, 255, 0, 0},
        {"alpha-tested, below the reference", false, false, true, {1, 0, 0, 0.25f}, 0, 0, 0},
        {"lit by its light", true, true, false, {1, 0, 0, 1}, 255, 0, 0},
        {"lit, no light on", true, false, false, {1, 0, 0, 1}, 51, 0, 0},
        {"lit by its light, alpha-tested", true, true, true, {0, 1, 0, 1}, 0, 255, 0},
    };
    Ref<eng::AttrSet> underLight = UnderHeadOnLight();
    auto noLight = Make<eng::Group>();
    auto root = Make<eng::Group>();
    root->AppendChild(underLight.Get());
    root->AppendChild(noLight.Get());
    const int n = static_cast<int>(std::size(cases));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const Case& c = cases[i];
            // Each case's strip, its top half in the first pass and its bottom half in the second.
            const float x0 = 20.0f + 100.0f * static_cast<float>(i), y0 = 100.0f + 100.0f * static_cast<float>(pass);
            Ref<eng::AttrSet> rect = Rect(x0, y0, x0 + 80, y0 + 100, 0, c.colour);
            if (c.lit) {
                rect->GetAttributes().RemoveAt(0);
                auto mat = Make<eng::MaterialAttr>();
                mat->SetAmbient({1, 1, 1, 1});
                mat->SetDiffuse({1, 1, 1, 1});
                rect->GetAttributes().Append(mat.Get());
            }
            if (c.alphaTest) {
                auto on = Make<eng::AlphaStateAttr>();
                on->SetState(true);
                rect->GetAttributes().Append(on.Get());
                auto fn = Make<eng::AlphaFunctionAttr>();
                fn->SetFunction(eng::CompareFunction::Greater);
                fn->SetReference(0.5f);
                rect->GetAttributes().Append(fn.Get());
            }
            (c.underLight ? static_cast<eng::Group*>(underLight.Get()) : noLight.Get())->AppendChild(rect.Get());
        }
    std::vector<uint8_t> px = DrawFrame({root.Get()});
    for (int i = 0; i < n; ++i)
        for (int y : {150, 250}) {
            SCOPED_TRACE(cases[i].name);
            ExpectColour(px, 60 + 100 * i, y, cases[i].r, cases[i].g, cases[i].b);
        }
}

TEST_F(GlRenderer, RepeatedModelsDrawAtEachPlace) {
    // One shared rectangle under many transforms (drawn as batches), then one in another colour.
    auto root = Make<eng::Group>();
    auto shared = Rect(0, 0, 8, 8, 0, {0, 1, 0, 1});
    for (int i = 0; i < 70; ++i) {
        auto t = Make<eng::Transform>();
        t->MutableMatrix().MakeTranslation({static_cast<float>(i % 10) * 20, static_cast<float>(i / 10) * 20, 0});
        t->AppendChild(shared.Get());
        root->AppendChild(t.Get());
    }
    auto other = Rect(300, 300, 310, 310, 0, {1, 0, 1, 1});
    root->AppendChild(other.Get());
    std::vector<uint8_t> px = DrawFrame({root.Get()});
    for (int i = 0; i < 70; ++i) ExpectColour(px, (i % 10) * 20 + 4, (i / 10) * 20 + 4, 0, 255, 0);
    ExpectColour(px, 15, 15, 0, 0, 0);
    ExpectColour(px, 305, 305, 255, 0, 255);
}

TEST_F(GlRenderer, AModelSmallOnTheFrameDrawsItsCoarseTriangles) {
    // A unit square whose coarse list is its lower triangle alone, drawn below 200 px: under
    // the pixel projection its bound spans 141 px at scale 100 and 283 px at scale 200. The two
    // copies share geometry and state, so only the choice of list keeps them apart.
    auto set = Rect(-0.5f, -0.5f, 0.5f, 0.5f, 0, {0, 1, 0, 1});
    auto* ga = eng::As<eng::GeometryAttr>(eng::As<eng::Geometry>(set->GetChild(0))->GetAttributes().Get(0));
    ASSERT_NE(ga, nullptr);
    auto full = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(6));
    for (int i = 0; i < 6; ++i) full->Set(i, static_cast<uint32_t>(i));
    ga->SetIndexArray(full.Get());
    eng::CoarseIndices coarse;
    coarse.indices = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(3));
    for (int i = 0; i < 3; ++i) coarse.indices->Set(i, static_cast<uint32_t>(i));  // (x0 y0, x1 y0, x1 y1)
    coarse.belowPixels = 200;
    coarse.radius = 0.7072f;
    ga->SetCoarse(coarse);
    auto root = Make<eng::Group>();
    for (auto [x, scale] : {std::pair{150.0f, 100.0f}, std::pair{450.0f, 200.0f}}) {
        auto t = Make<eng::Transform>();
        t->MutableMatrix().MakeScale({scale, scale, 1});
        t->MutableMatrix().SetTranslation({x, 240, 0});
        t->AppendChild(set.Get());
        root->AppendChild(t.Get());
    }
    std::vector<uint8_t> px = DrawFrame({root.Get()});
    ExpectColour(px, 180, 210, 0, 255, 0);  // the small one's lower triangle
    ExpectColour(px, 120, 270, 0, 0, 0);    // and nothing of its upper one
    ExpectColour(px, 510, 180, 0, 255, 0);  // the large one whole
    ExpectColour(px, 390, 300, 0, 255, 0);
}

// A lit model small on the frame is lit per vertex, a large one per pixel. On a flat face (one
// normal) the two must give the same colour for every mix of the lighting's terms.
TEST_F(GlRenderer, SmallAndLargeLitModelsShadeAFlatFaceAlike) {
    struct Case {
        const char* name;
        eng::Vec4f ambient, diffuse, specular, emissive;
        float shininess;
        bool underLight, vertexColours, textured;
    };
    // clang-format off
    const Case cases[] = {
        // name: material ambient, diffuse, specular, emissive, shininess; light on, vertex colours, textured
        {"diffuse at a slant", {0, 0, 0, 1}, {0.9f, 0.6f, 0.3f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, true, false, false},
        {"ambient and emissive", {0.5f, 1, 0.5f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0.2f, 0, 0.4f, 1}, 0, true, false, false},
        {"a specular highlight", {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.8f, 0.8f, 0.6f, 1}, {0, 0, 0, 1}, 6,
         true, false, false},
        {"vertex colours under every term", {0.3f, 0.3f, 0.3f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.3f, 0.3f, 0.3f, 1},
         {0.05f, 0.05f, 0.05f, 1}, 10, true, true, false},
        {"no light switched on", {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.1f, 0.2f, 0.3f, 1}, 4, false, false, false},
        {"textured", {0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 3, true, false, true},
    };
    // clang-format on
    std::vector<uint8_t> cyan(4 * 4, 255);
    for (int i = 0; i < 4; ++i) cyan[static_cast<size_t>(i) * 4] = 60;
    Ref<eng::Image> img = Ref<eng::Image>::Adopt(eng::Image::Create(2, 2, eng::ImageFormat::RGBA8888, cyan.data()));
    auto light = Make<eng::LightAttr>();
    light->SetDirection({0, 0, -1});
    light->SetAmbient({0.3f, 0.3f, 0.3f, 1});
    light->SetDiffuse({1, 0.9f, 0.8f, 1});
    light->SetSpecular({1, 1, 1, 1});
    const eng::Vec3f slant = eng::Vec3f{0.5f, -0.3f, 0.81f}.Normalized();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Make<eng::AttrSet>();
        auto ls = Make<eng::LightSet>();
        ls->GetLights().Append(light.Get());
        root->AppendChild(ls.Get());
        if (c.underLight) {
            auto sw = Make<eng::LightStateAttr>();
            sw->SetLight(light.Get());
            root->GetAttributes().Append(sw.Get());
        }
        // A unit square facing along `slant`, whose bound spans 141 px at scale 100 and 283 px
        // at scale 200.
        Ref<eng::AttrSet> model = Rect(-0.5f, -0.5f, 0.5f, 0.5f, 0, {0.9f, 0.8f, 1, 1});
        model->GetAttributes().RemoveAt(0);
        auto mat = Make<eng::MaterialAttr>();
        mat->SetAmbient(c.ambient);
        mat->SetDiffuse(c.diffuse);
        mat->SetSpecular(c.specular);
        mat->SetEmissive(c.emissive);
        mat->SetShininess(c.shininess);
        model->GetAttributes().Append(mat.Get());
        if (c.textured) Texture(model.Get(), img.Get());
        auto* ga = eng::As<eng::GeometryAttr>(eng::As<eng::Geometry>(model->GetChild(0))->GetAttributes().Get(0));
        ASSERT_NE(ga, nullptr);
        const eng::VertexArray* rect = ga->GetVertexArray();
        auto va = Ref<eng::VertexArray>::Adopt(
            eng::VertexArray::Create(rect->Format() | (c.vertexColours ? eng::kVertexColour : 0u), rect->Count()));
        for (int i = 0; i < rect->Count(); ++i) {
            va->SetPosition(i, rect->Position(i));
            va->SetNormal(i, slant);
            if (c.vertexColours) va->SetColour(i, {0.6f, 1, 0.8f, 1});
        }
        ga->SetVertexArray(va.Get());
        eng::CoarseIndices bound;  // a bound and no coarse list
        bound.radius = 0.7072f;
        ga->SetCoarse(bound);
        for (auto [x, scale] : {std::pair{150.0f, 100.0f}, std::pair{450.0f, 200.0f}}) {
            auto t = Make<eng::Transform>();
            t->MutableMatrix().MakeScale({scale, scale, scale});  // an even scale keeps the normals' slant
            t->MutableMatrix().SetTranslation({x, 240, 0});
            t->AppendChild(model.Get());
            root->AppendChild(t.Get());
        }
        std::vector<uint8_t> px = DrawFrame({root.Get()});
        const uint8_t* large = At(px, 450, 240);
        EXPECT_GT(large[0] + large[1] + large[2], 30) << "lit, not black";
        ExpectColour(px, 150, 240, large[0], large[1], large[2]);
        ExpectColour(px, 120, 215, large[0], large[1], large[2]);
    }
}

// Indices go to GL as they are kept: 16 bits wide while they fit, 32 from the first that does
// not; either way a draw that starts part-way into them finds its triangles.
TEST_F(GlRenderer, IndexedGeometryOfEitherWidthDrawsItsTriangles) {
    auto indexed = [](float x0, float y0, float x1, float y1, int firstVertex, eng::Vec4f colour) {
        Ref<eng::AttrSet> set = Rect(x0, y0, x1, y1, 0, colour);
        auto* g = static_cast<eng::Geometry*>(set->GetChild(0));
        auto* ga = static_cast<eng::GeometryAttr*>(g->GetAttributes().Get(0));
        const eng::VertexArray* rect = ga->GetVertexArray();
        auto va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(rect->Format(), firstVertex + 6));
        std::vector<uint32_t> idx = {0, 0, 0};  // passed over by the draw's offset
        for (int i = 0; i < 6; ++i) {
            va->SetPosition(firstVertex + i, rect->Position(i));
            idx.push_back(static_cast<uint32_t>(firstVertex + i));
        }
        auto ia = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(0));
        ia->Assign(idx.data(), static_cast<int>(idx.size()));
        ga->SetVertexArray(va.Get());
        ga->SetIndexArray(ia.Get());
        ga->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 3);
        return std::make_pair(set, ia);
    };
    auto [narrow, narrowIndices] = indexed(0, 0, 100, 100, 10, {1, 0, 0, 1});
    auto [wide, wideIndices] = indexed(200, 0, 300, 100, 70000, {0, 0, 1, 1});
    ASSERT_TRUE(narrowIndices->IsNarrow());
    ASSERT_FALSE(wideIndices->IsNarrow());
    std::vector<uint8_t> px = DrawFrame({narrow.Get(), wide.Get()});
    ExpectColour(px, 50, 50, 255, 0, 0);
    ExpectColour(px, 250, 50, 0, 0, 255);
    ExpectColour(px, 150, 50, 0, 0, 0);
}

// Vertex colours and normals reach the shaders as they were given, whichever layout GL keeps the
// vertices in: compact (byte colours, short normals) or all floats (here forced by a normal past
// unit length on a vertex that is not drawn). Both show the same pixels.
TEST_F(GlRenderer, VertexColoursAndNormalsDrawTheSameInEitherLayout) {
    struct Case {
        const char* what;
        bool lit, floats;
        int r, g, b;  // expected: the byte colour, times 0.8 when lit (the normal is 0.8 towards the light)
    };
    const Case cases[] = {
        {"unlit, compact", false, false, 10, 128, 250},
        {"unlit, floats", false, true, 10, 128, 250},
        {"lit, compact", true, false, 8, 102, 200},
        {"lit, floats", true, true, 8, 102, 200},
    };
    Ref<eng::AttrSet> root = UnderHeadOnLight();
    std::vector<Ref<eng::VertexArray>> arrays;
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        const float x0 = 20.0f + 150.0f * static_cast<float>(i);
        Ref<eng::AttrSet> rect = Rect(x0, 100, x0 + 120, 300, 0, {1, 1, 1, 1});
        if (c.lit) {
            rect->GetAttributes().RemoveAt(0);
            auto mat = Make<eng::MaterialAttr>();
            mat->SetAmbient({0, 0, 0, 1});
            mat->SetDiffuse({1, 1, 1, 1});
            rect->GetAttributes().Append(mat.Get());
        }
        auto* ga =
            static_cast<eng::GeometryAttr*>(static_cast<eng::Geometry*>(rect->GetChild(0))->GetAttributes().Get(0));
        const eng::VertexArray* plain = ga->GetVertexArray();
        auto va = Ref<eng::VertexArray>::Adopt(
            eng::VertexArray::Create(eng::kVertexNormal | eng::kVertexColour | eng::kVertexTexCoord0, 7));
        for (int v = 0; v < 6; ++v) {
            va->SetPosition(v, plain->Position(v));
            va->SetNormal(v, {0.6f, 0, 0.8f});
            va->SetColour(v, {10 / 255.0f, 128 / 255.0f, 250 / 255.0f, 1});
        }
        va->SetNormal(6, c.floats ? eng::Vec3f{2, 0, 0} : eng::Vec3f{0, 0, 1});
        ASSERT_TRUE(va->ColoursArePacked()) << c.what;
        ga->SetVertexArray(va.Get());
        arrays.push_back(va);
        root->AppendChild(rect.Get());
    }
    std::vector<uint8_t> px = DrawFrame({root.Get()});
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].what);
        const uint8_t* p = At(px, 80 + 150 * i, 200);
        EXPECT_NEAR(p[0], cases[i].r, 1);
        EXPECT_NEAR(p[1], cases[i].g, 1);
        EXPECT_NEAR(p[2], cases[i].b, 1);
        if (i % 2 == 1) {
            const uint8_t* q = At(px, 80 + 150 * (i - 1), 200);
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(q, q + 4)) << "the same in both layouts";
        }
    }
}

// A context that is gone took its textures and buffers with it: what was uploaded there is
// uploaded again, and neither draws nor deletes what the new context keeps under the same names.
TEST_F(GlRenderer, ResourcesOfAClosedDisplayAreUploadedAgain) {
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        return Ref<eng::Image>::Adopt(eng::Image::Create(2, 2, eng::ImageFormat::RGBA8888, px.data()));
    };
    auto textured = [](float x0, float y0, float x1, float y1, eng::Image* img) {
        Ref<eng::AttrSet> set = Rect(x0, y0, x1, y1, 0, {1, 1, 1, 1});
        Texture(set.Get(), img);
        return set;
    };
    Ref<eng::Image> magenta = solid(255, 0, 255);
    Ref<eng::AttrSet> left = textured(0, 0, 100, 100, magenta.Get());
    std::vector<uint8_t> px = DrawFrame({left.Get()});
    ExpectColour(px, 50, 50, 255, 0, 255);

    vc_ = nullptr;
    plat::DisplayClose();
    ASSERT_TRUE(plat::DisplayOpen("engine test"));
    std::unique_ptr<eng::Renderer> gl = eng::CreateGlRenderer(false);
    ASSERT_TRUE(gl);
    vc_ = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(std::move(gl)));

    Ref<eng::Image> green = solid(0, 255, 0);
    Ref<eng::AttrSet> right = textured(200, 0, 300, 100, green.Get());
    px = DrawFrame({right.Get(), left.Get()});  // green first: it gets the names the old context gave
    ExpectColour(px, 250, 50, 0, 255, 0);
    ExpectColour(px, 50, 50, 255, 0, 255);
    left = nullptr;
    magenta = nullptr;  // its old names must not be deleted in the new context
    px = DrawFrame({right.Get()});
    ExpectColour(px, 250, 50, 0, 255, 0);
}

TEST_F(GlRenderer, MoviePlanesConvertToRgb) {
    std::vector<uint8_t> plane(16 * 16, 128);
    Ref<eng::Image> y = Ref<eng::Image>::Adopt(eng::Image::Create(16, 16, eng::ImageFormat::Intensity8, plane.data()));
    Ref<eng::Image> u = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, plane.data()));
    Ref<eng::Image> v = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, plane.data()));
    vc_->BeginDraw();
    vc_->SetClearColor({0, 0, 0, 1});
    vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    vc_->DrawYuv(*y, *u, *v, 0, 0, 640, 480, 1.0f);
    vc_->EndDraw();
    std::vector<uint8_t> px = Pixels();
    // Mid-grey: red 128 + 2 (179 * 128 / 255 - 90), blue 128 + 2 (226 * 128 / 255 - 114).
    ExpectColour(px, 320, 240, 127, 128, 127);
}

// A movie quad over a red frame: invisible at no opacity, replacing the red when opaque, and
// blended in between (the constant alpha applies twice: 0.5 gives 127/255 squared); a plane
// that changes shows its new texels; a quad that moves, within a frame and from frame to
// frame, lands where each draw asks (grey inside, red beside it).
TEST_F(GlRenderer, MovieQuadsCoverTheFrameByTheirOpacity) {
    std::vector<uint8_t> plane(16 * 16, 128);
    Ref<eng::Image> y = Ref<eng::Image>::Adopt(eng::Image::Create(16, 16, eng::ImageFormat::Intensity8, plane.data()));
    Ref<eng::Image> u = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, plane.data()));
    Ref<eng::Image> v = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, plane.data()));
    const float half = (127.0f / 255.0f) * (127.0f / 255.0f);
    struct Case {
        float alpha;
        int r, g, b;
    };
    const Case cases[] = {
        {0.0f, 255, 0, 0},
        {1.0f, 127, 128, 127},
        {0.5f, static_cast<int>(255 * (1 - half) + 127 * half + 0.5f), static_cast<int>(128 * half + 0.5f),
         static_cast<int>(127 * half + 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        vc_->BeginDraw();
        vc_->SetClearColor({1, 0, 0, 1});
        vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        vc_->DrawYuv(*y, *u, *v, 0, 0, 640, 480, c.alpha);
        vc_->EndDraw();
        ExpectColour(Pixels(), 320, 240, c.r, c.g, c.b);
    }
    // The movie's next frame is written into the same image: it is drawn, not the last one.
    std::fill(y->MutablePixels(), y->MutablePixels() + y->PixelBytes(), uint8_t{200});
    y->MarkChanged();
    vc_->BeginDraw();
    vc_->DrawYuv(*y, *u, *v, 0, 0, 640, 480, 1.0f);
    vc_->EndDraw();
    ExpectColour(Pixels(), 320, 240, 200, 200, 199);

    struct Quad {
        int x, y, w, h;
        int inX, inY, outX, outY;  // a pixel inside and one outside (-1: none outside)
    };
    const Quad quads[] = {{0, 0, 320, 240, 100, 100, 500, 400},
                          {0, 0, 640, 480, 500, 400, -1, -1},
                          {320, 240, 320, 240, 500, 400, 100, 100},
                          {320, 240, 320, 240, 400, 300, 300, 200}};
    for (const Quad& q : quads) {
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y << " " << q.w << "x" << q.h);
        vc_->BeginDraw();
        for (int pass = 0; pass < 2; ++pass) {  // the whole frame first, cleared again: the quad moves
            vc_->SetClearColor({1, 0, 0, 1});
            vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
            if (pass == 0) vc_->DrawYuv(*y, *u, *v, 0, 0, 640, 480, 1.0f);
        }
        vc_->DrawYuv(*y, *u, *v, q.x, q.y, q.w, q.h, 1.0f);
        vc_->EndDraw();
        std::vector<uint8_t> px = Pixels();
        ExpectColour(px, q.inX, q.inY, 200, 200, 199);
        if (q.outX >= 0) ExpectColour(px, q.outX, q.outY, 255, 0, 0);
    }
}

}  // namespace

// The movie leaves the frame's depth as it found it, and later draws test against it: a far
// rectangle drawn after the movie stays behind a near one drawn before it, whether the movie is
// opaque or blended. The movie's colour has red far from blue, so channels that change places
// show.
TEST_F(GlRenderer, DrawsAfterAMovieStillTestTheFramesDepth) {
    std::vector<uint8_t> luma(16 * 16, 128), blue(8 * 8, 64), red(8 * 8, 192);
    Ref<eng::Image> y = Ref<eng::Image>::Adopt(eng::Image::Create(16, 16, eng::ImageFormat::Intensity8, luma.data()));
    Ref<eng::Image> u = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, blue.data()));
    Ref<eng::Image> v = Ref<eng::Image>::Adopt(eng::Image::Create(8, 8, eng::ImageFormat::Intensity8, red.data()));
    Ref<eng::AttrSet> nearLeft = Rect(0, 0, 320, 480, 5, {0, 0, 1, 1});
    Ref<eng::AttrSet> farAll = Rect(0, 0, 640, 480, -5, {0, 1, 0, 1});
    // The movie's colour: red 128 + 2 (179 * 192 / 255 - 90), blue 128 + 2 (226 * 64 / 255 - 114),
    // green half of 128 + 135 - 88 * 64 / 255 - 182 * 192 / 255 and half of 128.
    const int movie[3] = {218, 116, 13};
    const float half = (127.0f / 255.0f) * (127.0f / 255.0f);
    struct Case {
        float alpha;
        int r, g, b;  // the near rectangle under the movie
    };
    const Case cases[] = {
        {1.0f, movie[0], movie[1], movie[2]},
        {0.5f, static_cast<int>(movie[0] * half + 0.5f), static_cast<int>(movie[1] * half + 0.5f),
         static_cast<int>(255 * (1 - half) + movie[2] * half + 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        vc_->BeginDraw();
        vc_->SetClearColor({0, 0, 0, 1});
        vc_->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        Draw3D(nearLeft.Get());
        vc_->DrawYuv(*y, *u, *v, 0, 0, 640, 480, c.alpha);
        Draw3D(farAll.Get());
        vc_->EndDraw();
        std::vector<uint8_t> px = Pixels();
        ExpectColour(px, 100, 240, c.r, c.g, c.b);
        ExpectColour(px, 500, 240, 0, 255, 0);
    }
}
