// Every stack object of the built disc on the GL renderer (SDL's offscreen driver): the
// objects Create makes for each id, stacked on three faces round a real cube, drawn as the
// game draws them, then tinted by their own chrome choice: grey when frozen, the six balance
// colours when highlighted, and red for a collaborating partner's objects. Each tinted
// object must change the picture of its untinted group. The pictures are written to
// objects_<n>.png and objects_<n>_tinted.png in the test program's build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CubeTestSupport.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "platform/display.h"
#include "render/Camera.h"
#include "render/CubeModel.h"
#include "render/ModelDefinition.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

class ObjectPicture : public ChromePictureTest {
protected:
    ObjectPicture() : ChromePictureTest("Moxolar cube objects test", "igb/chrome.igb") {}
};

// The pixels that changed between two frames.
int ChangedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int pixels = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int change = 0;
        for (int c = 0; c < 3; ++c) change += std::abs(a[i + c] - b[i + c]);
        if (change > 24) ++pixels;
    }
    return pixels;
}

// Every id that makes a stack object.
std::vector<int> StackObjectIds() {
    std::vector<int> ids;
    for (int id = 0; id < ObjectGenerator::k_NameCount; ++id) {
        std::unique_ptr<StackObject> o(StackObject::Create(ObjectGenerator::GetObjectName(id), id, 1));
        if (o) ids.push_back(id);
    }
    return ids;
}

enum Tint { Grey, Balance, Partner, TintCount };
const char* const kTintNames[TintCount] = {"grey", "balance colour", "partner's red"};

// Puts a tint on o (balance colour by the game's caption step), or takes it off.
void SetTint(StackObject& o, ctest::TestGame& game, Tint tint, int step, bool on) {
    switch (tint) {
        case Grey: on ? o.Freeze() : o.UnFreeze(); break;
        case Balance:
            game.balanceStep = step;
            on ? o.HighLight() : o.UnHighLight();
            break;
        default: o.SetPlayer(on ? 2 : 1); break;
    }
    o.UpdateShader();
}

TEST_F(ObjectPicture, EveryStackObjectOnTheCubeAndEachTintChangesIt) {
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ShaderManager::Open();
    const std::vector<int> ids = StackObjectIds();
    ASSERT_EQ(ids.size(), 64u) << "ids 0-56 and 104-110";

    ctest::TestGame game;
    game.silent = true;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    // Far enough back for stacks of four, as for a level of stack limit 6.
    camera->SetMaxStackViewPosition(6);
    game.scene.SetCamera(*camera);
    {
        ctest::TestCube cube(game);
        // The cube's body and lights under its own model, as the turning cube has them.
        auto body = std::make_unique<CubeModel>(*cube.own);
        ASSERT_NE(body->GetBody(), nullptr);
        // The three faces the camera sees: top, +Z and +X.
        std::vector<std::unique_ptr<ctest::TestFace>> faces;
        for (int f : {0, 1, 2}) faces.push_back(std::make_unique<ctest::TestFace>(cube, f));

        const size_t kPerGroup = 12;
        for (size_t first = 0; first < ids.size(); first += kPerGroup) {
            const int group = static_cast<int>(first / kPerGroup);
            SCOPED_TRACE("group " + std::to_string(group));
            std::vector<std::unique_ptr<StackObject>> objects;
            for (size_t i = first; i < ids.size() && i < first + kPerGroup; ++i) {
                const int id = ids[i];
                const size_t n = i - first;
                objects.push_back(ctest::Launch(cube, id, static_cast<int>(n / 4), 6.0f));
                ASSERT_TRUE(objects.back()) << id;
                ctest::TestFace& face = *faces[n / 4];
                face.stackHeight = static_cast<float>(n % 4);
                objects.back()->SetStacked(face);
                objects.back()->UpdateShader();
                EXPECT_EQ(objects.back()->GetShader(), nullptr) << id;
            }

            std::vector<uint8_t> plain, tinted;
            Render(game.scene, *camera, plain);
            const std::string name = "objects_" + std::to_string(group);
            EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(name + ".png"), plain.data(), 640, 480));

            for (size_t n = 0; n < objects.size(); ++n) {
                StackObject& o = *objects[n];
                for (int t = 0; t < TintCount; ++t) {
                    const int step = static_cast<int>(n) % 6;
                    SetTint(o, game, Tint(t), step, true);
                    ASSERT_NE(o.GetShader(), nullptr) << o.GetId() << " " << kTintNames[t];
                    Render(game.scene, *camera, tinted);
                    EXPECT_GT(ChangedPixels(plain, tinted), 20)
                        << "object " << o.GetId() << " in " << kTintNames[t] << " looks as it did untinted";
                    SetTint(o, game, Tint(t), step, false);
                    EXPECT_EQ(o.GetShader(), nullptr);
                }
            }
            Render(game.scene, *camera, tinted);
            EXPECT_EQ(ChangedPixels(plain, tinted), 0) << "every tint taken off again";

            // One picture with every object tinted, the tints taken in turn.
            for (size_t n = 0; n < objects.size(); ++n)
                SetTint(*objects[n], game, Tint(n % TintCount), static_cast<int>(n / TintCount) % 6, true);
            Render(game.scene, *camera, tinted);
            EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(name + "_tinted.png"), tinted.data(), 640, 480));
        }
    }
    game.scene.RemoveCamera();
    game.scene.Clear();
}

}  // namespace
