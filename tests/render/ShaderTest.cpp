// Chrome shaders: the shared chrome image and tints, the nine slots of a game, attaching and
// detaching models, and what the recording renderer sees of a chromed model.
#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "render/ShaderChrome.h"
#include "render/ShaderManager.h"

namespace {

// Stands in for the match flags of a game. SetUp puts it back to 0, because a value set by one
// test would otherwise carry over into the next.
int g_MatchFlags = 0;
int MatchFlags() { return g_MatchFlags; }

// The index is the texture kind, so ShaderChrome(3) is expected to carry the green tint. Slots 0
// to 6 of a game use the kind of the same number; slots 7 and 8 reuse kinds 1 and 2.
const char* const kTintFiles[ShaderManager::kTextureCount] = {
    "igb/diffuse.png",        "igb/diffuse_blue.png",   "igb/diffuse_red.png",     "igb/diffuse_green.png",
    "igb/diffuse_yellow.png", "igb/diffuse_purple.png", "igb/diffuse_magenta.png",
};

class ShaderTest : public RenderTest {
protected:
    void SetUp() override {
        // The base comes first because it sets up the empty memory disc that the files below are
        // written to.
        RenderTest::SetUp();
        g_MatchFlags = 0;
        MatchLinks::SetMatchFlagsSource(MatchFlags);
        rtest::PutFile("igb/ball.igb", rtest::PlainModel("ball", rtest::Sphere(0.5f)));
        // The list names one model, which is what lets MakeBall find a definition. Chrome and tint
        // images are not written here, so a test that needs them calls PutImages before
        // ShaderManager::Open.
        rtest::PutFile("GameData/TSObjects.txt", "@G3D ball\n");
        ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    }
    void TearDown() override {
        // The shared images must go before the base compares live engine objects, or they would
        // count as leaks. Some tests do not call Open, so Close also has to work with nothing
        // loaded.
        ShaderManager::Close();
        RenderTest::TearDown();
    }
    // The chrome image and the seven tints on the memory disc, each 4x4 of its own colour.
    static void PutImages(bool skipRed = false) {
        const uint8_t chrome[4] = {200, 200, 220, 255};
        rtest::PutFile("igb/chrome.igb", rtest::ImageFile(4, 4, chrome));
        for (int i = 0; i < ShaderManager::kTextureCount; ++i) {
            // Index 2 is the red tint in kTintFiles.
            if (skipRed && i == 2) continue;
            // The red channel runs from 0 to 180 in steps of 30, which fits a byte and keeps the
            // seven tints distinct.
            const uint8_t tint[4] = {static_cast<uint8_t>(30 * i), 100, 50, 255};
            // The file goes on the disc under the name that ImageFileName derives, while the
            // loaded texture still reports the name from kTintFiles.
            rtest::PutFile(AlchemyUtils::ImageFileName(kTintFiles[i]), rtest::ImageFile(4, 4, tint));
        }
    }
    ModelAlchemy* MakeBall() {
        // The caller owns the ball and either holds it in a unique_ptr or hands it back to the
        // factory.
        return static_cast<ModelAlchemy*>(ModelFactory::_pSingleton->Create(rtest::Definition("ball")));
    }
};

const char* TextureName(const eng::TextureAttr* texture) { return texture != nullptr ? texture->Name() : ""; }

TEST_F(ShaderTest, OpenLoadsTheChromeImageAndTheSevenTintsAndCloseReleasesThem) {
    PutImages();
    // Taken after SetUp, so the difference covers just what Open and the shader below create. The
    // last check needs both Close and the end of the shader to have given everything back.
    const int before = eng::LiveObjectCount();
    ShaderManager::Open();
    ASSERT_NE(ShaderManager::s_apImages, nullptr);
    for (int kind = 0; kind < ShaderManager::kTextureCount; ++kind) {
        EXPECT_STREQ(TextureName(ShaderManager::TextureOfKind(kind)), kTintFiles[kind]) << kind;
        EXPECT_EQ(ShaderManager::TextureOfKind(kind), ShaderManager::s_apTextures[kind]);
    }
    // Kinds run from 0 to 6; the neighbours on both sides give null rather than reading past the
    // table.
    EXPECT_EQ(ShaderManager::TextureOfKind(-1), nullptr);
    EXPECT_EQ(ShaderManager::TextureOfKind(7), nullptr);

    // A second Open replaces what the first loaded without leaking it.
    const int opened = eng::LiveObjectCount();
    ShaderManager::Open();
    EXPECT_EQ(eng::LiveObjectCount(), opened);

    {
        // A shader keeps its image and tint alive across Close.
        ShaderChrome shader(3);
        ShaderManager::Close();
        EXPECT_EQ(ShaderManager::s_apImages, nullptr);
        for (eng::TextureAttr* texture : ShaderManager::s_apTextures) EXPECT_EQ(texture, nullptr);
        EXPECT_STREQ(TextureName(shader.GetNode()->GetDiffuseTexture()->GetTexture()), "igb/diffuse_green.png");
        ASSERT_NE(shader.GetNode()->GetEnvironmentMapTexture()->GetImage(), nullptr);
    }
    EXPECT_EQ(eng::LiveObjectCount(), before);
}

TEST_F(ShaderTest, AMissingTintLeavesOnlyItsEntryEmpty) {
    PutImages(/*skipRed=*/true);
    ShaderManager::Open();
    // The gap stays at its own index. Were the later tints moved up to fill it, kind 2 would give
    // green and each later kind the wrong colour.
    EXPECT_EQ(ShaderManager::TextureOfKind(2), nullptr);
    EXPECT_NE(ShaderManager::TextureOfKind(1), nullptr);
    EXPECT_NE(ShaderManager::TextureOfKind(3), nullptr);
    // Its shader is still made; it has a bind without a texture.
    ShaderChrome red(2);
    ASSERT_NE(red.GetNode(), nullptr);
    EXPECT_EQ(red.GetNode()->GetDiffuseTexture()->GetTexture(), nullptr);
}

TEST_F(ShaderTest, ShaderNodeHoldsTheChromeReflectionAndTheTintOfItsKind) {
    PutImages();
    ShaderManager::Open();
    for (int kind = 0; kind < ShaderManager::kTextureCount; ++kind) {
        ShaderChrome shader(kind);
        eng::EnvironmentMapShader* node = shader.GetNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), "Chrome Shader");
        // Pointer equality shows that the seven shaders share one chrome image and take their
        // tints from the shared table, without copies.
        EXPECT_EQ(shader.GetImage(), ShaderManager::s_apImages);
        EXPECT_EQ(shader.GetTexture(), ShaderManager::s_apTextures[kind]);
        ASSERT_NE(node->GetEnvironmentMapTexture(), nullptr);
        EXPECT_EQ(node->GetEnvironmentMapTexture()->GetImage(0), ShaderManager::s_apImages);
        EXPECT_EQ(node->GetEnvironmentMapTexture()->GetUnitId(), 0);
        ASSERT_NE(node->GetDiffuseTexture(), nullptr);
        EXPECT_EQ(node->GetDiffuseTexture()->GetTexture(), ShaderManager::s_apTextures[kind]);
        EXPECT_EQ(node->GetDiffuseTexture()->GetUnitId(), 0);
        EXPECT_EQ(node->GetDiffuseTextureCoordIndex(), 0);
        // A new shader reflects nothing yet; the amount is raised to 0.2 by the first Attach.
        EXPECT_EQ(node->GetReflectionAmount(), 0.0f) << kind;
    }
}

TEST_F(ShaderTest, SlotsSevenAndEightExistOnlyInCollaborativePlay) {
    PutImages();
    ShaderManager::Open();
    const struct {
        int flags;
        bool partners;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {0x3d, false}, {0x3f, true}};
    for (const auto& c : cases) {
        // Set before the manager builds its slots, since the flags decide whether slots 7 and 8
        // are made.
        g_MatchFlags = c.flags;
        std::unique_ptr<Model> cube(ModelFactory::_pSingleton->Create(nullptr));
        eng::Transform* cubeFrame = eng::Transform::Create();
        {
            // The inner scope ends the manager before the cube frame is checked for leftover
            // children and released.
            ShaderManager shaders;
            shaders.Create();
            shaders.SetCubeRoot(cube.get());
            shaders.SetWorldRoot(*cubeFrame);

            for (int slot = 0; slot < 7; ++slot) {
                // The dynamic cast gives null for an empty slot and for a shader of another type,
                // so one check covers both.
                auto* chrome = dynamic_cast<ShaderChrome*>(shaders.GetShader(slot));
                ASSERT_NE(chrome, nullptr) << "flags " << c.flags << " slot " << slot;
                EXPECT_EQ(chrome->GetTexture(), ShaderManager::TextureOfKind(slot));
                // Slots 0 to 6 hang under the cube's root in slot order, while the partner's two
                // hang under the world root. Hence the separate child counts, 7 for the cube and 2
                // or 0 for the frame.
                EXPECT_EQ(cube->GetRootNode()->GetChild(slot), chrome->GetNode());
            }
            EXPECT_EQ(cube->GetRootNode()->GetChildCount(), 7);
            EXPECT_EQ(shaders.GetShader(7) != nullptr, c.partners) << "flags " << c.flags;
            EXPECT_EQ(shaders.GetShader(8) != nullptr, c.partners) << "flags " << c.flags;
            EXPECT_EQ(cubeFrame->GetChildCount(), c.partners ? 2 : 0) << "flags " << c.flags;
            if (c.partners) {
                auto* blue = static_cast<ShaderChrome*>(shaders.GetShader(7));
                auto* red = static_cast<ShaderChrome*>(shaders.GetShader(8));
                EXPECT_STREQ(TextureName(blue->GetTexture()), "igb/diffuse_blue.png");
                EXPECT_STREQ(TextureName(red->GetTexture()), "igb/diffuse_red.png");
                EXPECT_EQ(cubeFrame->GetChild(0), blue->GetNode());
                EXPECT_EQ(cubeFrame->GetChild(1), red->GetNode());
            }
            EXPECT_EQ(shaders.GetShader(-1), nullptr);
            EXPECT_EQ(shaders.GetShader(9), nullptr);

            // A second Create replaces the shaders rather than leaking them.
            shaders.Create();
            // The old nodes have left the cube, and the new shaders hang nowhere until SetCubeRoot
            // and SetWorldRoot are called again.
            EXPECT_EQ(cube->GetRootNode()->GetChildCount(), 0);

            shaders.Destroy();
            for (int slot = 0; slot < ShaderManager::kSlotCount; ++slot) EXPECT_EQ(shaders.GetShader(slot), nullptr);
        }
        EXPECT_EQ(cubeFrame->GetChildCount(), 0);
        // Drops the reference that Transform::Create gave the test.
        eng::ReleaseRef(cubeFrame);
    }
}

TEST_F(ShaderTest, AttachingAModelUnderAnotherShaderMovesIt) {
    PutImages();
    ShaderManager::Open();
    eng::Transform* parent = eng::Transform::Create();
    ShaderChrome green(3), blue(1);
    green.SetParent(*parent);
    blue.SetParent(*parent);
    std::unique_ptr<ModelAlchemy> ball(MakeBall());
    ball->GetRootNode()->SetName("ball");
    // The ball starts as a direct child of the same parent as the shaders, so Attach has to move
    // it. A second link would leave it in the graph twice, once with chrome and once without.
    parent->AppendChild(ball->GetRootNode());

    ASSERT_TRUE(green.Attach(ball.get()));
    EXPECT_EQ(ball->GetAttachedShader(), &green);
    EXPECT_EQ(ball->GetRootNode()->GetParentCount(), 1);
    EXPECT_EQ(ball->GetRootNode()->GetParent(0), green.GetNode());
    EXPECT_EQ(parent->IndexOfChild(ball->GetRootNode()), -1) << "it left the cube";

    // No Detach comes before this. Attach itself must take the ball from green, leaving that node
    // empty and the ball's record naming blue.
    ASSERT_TRUE(blue.Attach(ball.get()));
    EXPECT_EQ(ball->GetAttachedShader(), &blue);
    EXPECT_EQ(ball->GetRootNode()->GetParentCount(), 1);
    EXPECT_EQ(ball->GetRootNode()->GetParent(0), blue.GetNode());
    EXPECT_EQ(green.GetNode()->GetChildCount(), 0);
    EXPECT_EQ(blue.GetNode()->GetChildCount(), 1);

    // Attaching again to the same shader keeps one place under it.
    ASSERT_TRUE(blue.Attach(ball.get()));
    EXPECT_EQ(blue.GetNode()->GetChildCount(), 1);
    EXPECT_EQ(ball->GetRootNode()->GetParentCount(), 1);

    // A null model is refused with false and leaves the shader as it was; the ball is still
    // attached for the Detach that follows.
    EXPECT_FALSE(blue.Attach(nullptr));
    EXPECT_FALSE(blue.Detach(nullptr));
    ASSERT_TRUE(blue.Detach(ball.get()));
    EXPECT_EQ(ball->GetAttachedShader(), nullptr);
    EXPECT_EQ(ball->GetRootNode()->GetParentCount(), 0) << "in no graph until placed again";
    EXPECT_EQ(blue.GetNode()->GetChildCount(), 0);
    ball.reset();
    eng::ReleaseRef(parent);
}

TEST_F(ShaderTest, DetachingAModelWithoutAParentOnlyClearsItsRecord) {
    // No images are loaded in this test, so the shader is built without chrome or tint; placing
    // and recording do not depend on them.
    ShaderChrome shader(0);
    eng::Transform* parent = eng::Transform::Create();
    shader.SetParent(*parent);
    std::unique_ptr<ModelAlchemy> ball(MakeBall());
    // Sets the record by hand without Attach, giving a model that names a shader while its root
    // node hangs nowhere.
    ball->SetAttachedShader(&shader);
    ASSERT_EQ(ball->GetRootNode()->GetParentCount(), 0);

    // Detach succeeds although there is no link to cut. It must clear the record without touching
    // the shader's own node, which the checks below find still under its parent.
    EXPECT_TRUE(shader.Detach(ball.get()));
    EXPECT_EQ(ball->GetAttachedShader(), nullptr);
    EXPECT_EQ(ball->GetRootNode()->GetParentCount(), 0);
    EXPECT_EQ(parent->GetChildCount(), 1) << "the shader node stays where it hangs";
    EXPECT_EQ(shader.GetNode()->GetParent(0), parent);
    ball.reset();
    eng::ReleaseRef(parent);
}

TEST_F(ShaderTest, ReflectionAmountBecomesPointTwoOnTheFirstAttachAndStays) {
    ShaderChrome shader(0);
    std::unique_ptr<ModelAlchemy> a(MakeBall()), b(MakeBall());
    // Each step acts on the state left by the one before, so the order of the rows matters. The
    // lambdas capture nothing, which lets them be stored as plain function pointers.
    const struct {
        const char* what;
        void (*step)(ShaderChrome&, Model&, Model&);
        float amount;
    } steps[] = {
        {"made", [](ShaderChrome&, Model&, Model&) {}, 0.0f},
        {"first attach", [](ShaderChrome& s, Model& m, Model&) { s.Attach(&m); }, 0.2f},
        {"second model", [](ShaderChrome& s, Model&, Model& n) { s.Attach(&n); }, 0.2f},
        {"both detached",
         [](ShaderChrome& s, Model& m, Model& n) {
             s.Detach(&m);
             s.Detach(&n);
         },
         0.2f},
    };
    for (const auto& s : steps) {
        s.step(shader, *a, *b);
        EXPECT_FLOAT_EQ(shader.GetNode()->GetReflectionAmount(), s.amount) << s.what;
    }
}

TEST_F(ShaderTest, AnAttachedModelDrawsInChromeWithTheTintOfItsSlot) {
    PutImages();
    ShaderManager::Open();
    // Needed before Create so that slots 7 and 8 exist for the last two cases.
    g_MatchFlags = 2;
    Scene scene;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    scene.SetCamera(*camera);
    std::unique_ptr<Model> cube(ModelFactory::_pSingleton->Create(nullptr));
    scene.AddModelToCubeFrame(*cube, false);
    ShaderManager shaders;
    shaders.Create();
    shaders.SetCubeRoot(cube.get());
    shaders.SetWorldRoot(*scene.GetCubeFrame());

    ModelAlchemy* ball = MakeBall();
    // Placed straight under the cube, the ball gives the comparison frame: the ordinary lit shader
    // and no chrome state.
    cube->AddChild(ball);
    DrawFrame(scene, *camera);
    const eng::DrawRecord* plain = LastFrame().FindDrawUnder(ball->GetRootNode());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->shader, eng::ShaderKind::Lit);
    EXPECT_EQ(plain->state.chrome, nullptr);

    // The cases cover both ends and the middle of the cube's slots as well as the partner's two,
    // whose nodes hang under the cube frame instead. Slots 7 and 8 must show the tints of kinds 1
    // and 2.
    const struct {
        int slot;
        const char* tint;
    } cases[] = {{0, "igb/diffuse.png"},
                 {3, "igb/diffuse_green.png"},
                 {6, "igb/diffuse_magenta.png"},
                 {7, "igb/diffuse_blue.png"},
                 {8, "igb/diffuse_red.png"}};
    for (const auto& c : cases) {
        auto* shader = static_cast<ShaderChrome*>(shaders.GetShader(c.slot));
        // The ball is not detached between cases, so each Attach moves it on from the previous
        // slot. The count of one draw below shows that no link was left behind.
        shader->Attach(ball);
        DrawFrame(scene, *camera);
        ASSERT_EQ(LastFrame().CountDrawsUnder(ball->GetRootNode()), 1) << c.slot;
        const eng::DrawRecord* draw = LastFrame().FindDrawUnder(ball->GetRootNode());
        EXPECT_EQ(draw->shader, eng::ShaderKind::Chrome) << c.slot;
        EXPECT_EQ(draw->state.chrome, shader->GetNode()) << c.slot;
        EXPECT_STREQ(draw->textureName, c.tint) << c.slot;
        EXPECT_FLOAT_EQ(draw->state.reflectionAmount, 0.2f) << c.slot;
        EXPECT_EQ(draw->state.reflectionTexture, shader->GetNode()->GetEnvironmentMapTexture()) << c.slot;
    }

    // Taken out of the scene through its shader, it is drawn no more.
    scene.RemoveModel(*ball);
    EXPECT_EQ(ball->GetAttachedShader(), nullptr);
    DrawFrame(scene, *camera);
    EXPECT_EQ(LastFrame().CountDrawsUnder(ball->GetRootNode()), 0);

    ModelFactory::_pSingleton->Destroy(ball);
    // The slot nodes hang under the cube's root and the cube frame, so the shaders go while both
    // still exist. The cube then leaves the scene before its owner deletes it.
    shaders.Destroy();
    scene.RemoveModel(*cube);
    cube.reset();
    // The camera is declared after the scene and so is destroyed first; the scene must let go of
    // it before that.
    scene.RemoveCamera();
}

}  // namespace
