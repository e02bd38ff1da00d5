// A real cube of the built disc on the GL renderer (SDL's offscreen driver), on a recorded
// game: objects land on three faces, the cube turns up, and then, one at a time, a grey face,
// two animals mid-merge, the x2 star of a dropped merge, a growing juggle ball, a tumbling
// goodie and a bomb's debris. Each look must change the picture of the frame without it. The
// pictures are written to cube_<look>.png in the test program's build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CubeHost.h"
#include "cube/Goodie.h"
#include "cube/JuggleBall.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "engine/nodes.h"
#include "platform/display.h"
#include "render/Camera.h"
#include "render/CubeModel.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ParticleSystem.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
const eng::Vec3f kAway{-1000000, -1000000, -1000000};

struct Changes {
    int pixels = 0;
    float x = 0, y = 0;  // their centre, in pixels from the top left
};

// The pixels that changed between two frames and where they are.
Changes Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Changes c;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int change = 0;
        for (int k = 0; k < 3; ++k) change += std::abs(a[i + k] - b[i + k]);
        if (change <= 24) continue;
        ++c.pixels;
        c.x += static_cast<float>((i / 4) % 640);
        c.y += static_cast<float>((i / 4) / 640);
    }
    if (c.pixels > 0) {
        c.x /= static_cast<float>(c.pixels);
        c.y /= static_cast<float>(c.pixels);
    }
    return c;
}

class CubePicture : public GlPictureTest {
protected:
    CubePicture() : GlPictureTest("Moxolar cube test", "igb/chrome.igb") {}
    void TearDown() override {
        ParticleSystem::Close();
        ShaderManager::Close();
        GlPictureTest::TearDown();
    }

    void Shoot(ctest::HostGame& game, Camera& camera, const char* look, std::vector<uint8_t>& rgba) {
        Render(game.scene, camera, rgba);
        const std::string name = std::string("cube_") + look + ".png";
        EXPECT_TRUE(plat::WritePng(moxtest::PicturePath(name), rgba.data(), 640, 480));
    }
};

StackObject* Land(ctest::HostGame& game, RotaCube& cube, int id, int position, bool dropped = false) {
    StackObject* o = StackObject::Create(ObjectGenerator::GetObjectName(id), id, 1);
    o->SetAxis(position);
    o->SetFaceIndex(position);
    o->SetCube(&cube);
    CubeFace* face = cube.GetCubeFace(position);
    o->SetHeight(face->GetStackHeight());
    o->SetFalling();
    RotaCube::SetOrientationZY(position, o->GetModel());
    game.scene.AddModelToCubeFrame(*o->GetModel(), false);
    if (dropped) o->Drop(2.0f);
    face->StackFallingObject(o);
    return o;
}

void Frames(ctest::HostGame& game, RotaCube& cube, int n) {
    for (int i = 0; i < n; ++i) {
        cube.UpdateLogic(kStep);
        cube.CheckForClearBonuses(game);
        cube.UpdateAllModels(kStep);
        game.scene.Update(kStep);
    }
}

TEST_F(CubePicture, StacksTurnWithTheCubeAndEachLookChangesThePicture) {
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ShaderManager::Open();
    ParticleSystem::Open();
    ctest::HostGame game;
    game.silent = true;
    game.stackLimit = 6;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    camera->SetMaxStackViewPosition(6);
    game.scene.SetCamera(*camera);
    {
        RotaCube cube(game);
        game.scene.AddModelToCubeFrame(cube.GetOwnModel(), false);
        game.shaders.SetCubeRoot(&cube.GetOwnModel());
        game.shaders.SetWorldRoot(*game.scene.GetCubeFrame());
        Model* body = cube.GetCubeModel()->GetBody();
        ASSERT_TRUE(cube.GetCubeModel()->GetShader()->Attach(body));

        std::vector<uint8_t> empty, shot, without;
        Shoot(game, *camera, "empty", empty);

        // Landings on the front (+Z) and on the bottom, which the turn up brings to the top
        // and to the front; the +X stack spins in place.
        for (int id : {3, 11, 20}) Land(game, cube, id, 1);
        for (int id : {5, 24}) Land(game, cube, id, 5);
        for (int id : {7, 30, 14}) Land(game, cube, id, 2);
        Frames(game, cube, 30);
        cube.RotateUp();
        Frames(game, cube, 40);
        ASSERT_EQ(cube.GetState(), RotaCube::STILL);
        ASSERT_EQ(cube.GetCubeFace(0)->GetIndex(), 1);
        Shoot(game, *camera, "stacks", shot);
        // Each stack points out of the face it now sits on: the front face's old stack stands
        // on top of the cube, above the middle of the picture.
        {
            Changes all = Compare(empty, shot);
            EXPECT_GT(all.pixels, 3000);
            std::vector<uint8_t> noTop;
            for (StackObject* o : cube.GetCubeFace(0)->GetStack()) o->GetModel()->SetPositionOffParent(&kAway);
            Render(game.scene, *camera, noTop);
            Changes top = Compare(noTop, shot);
            EXPECT_GT(top.pixels, 1000);
            EXPECT_LT(top.y, 200.0f) << "the top stack rises above the cube";
            Frames(game, cube, 1);
        }

        // A grey face: the front stack reaches the stack limit.
        // (The objects take the look in their update after the face's freeze.)
        game.stackLimit = 2;
        Frames(game, cube, 2);
        ASSERT_TRUE(cube.GetCubeFace(1)->IsFrozen());
        Shoot(game, *camera, "grey", shot);
        game.stackLimit = 6;
        Frames(game, cube, 2);
        ASSERT_FALSE(cube.GetCubeFace(1)->IsFrozen());
        Render(game.scene, *camera, without);
        EXPECT_GT(Compare(without, shot).pixels, 500) << "the grey look";

        // Two animals mid-merge on the +X stack, dropped: with the x2 star.
        Render(game.scene, *camera, without);
        Land(game, cube, 14, 2, true);
        Frames(game, cube, 12);
        ASSERT_TRUE(cube.GetCubeFace(2)->GetStack().back()->IsMerging());
        ASSERT_NE(cube.GetCubeFace(2)->GetStar(), nullptr);
        Shoot(game, *camera, "merge_and_star", shot);
        EXPECT_GT(Compare(without, shot).pixels, 500) << "the merging pair";
        Model* star = cube.GetCubeFace(2)->GetStar();
        eng::Vec3f starAt = *star->GetPosition();
        star->SetPositionOffParent(&kAway);
        Render(game.scene, *camera, without);
        star->SetPositionOffParent(&starAt);
        EXPECT_GT(Compare(without, shot).pixels, 30) << "the x2 star";
        Frames(game, cube, 120);

        // A growing ball on the front face, once its stack has gone.
        for (StackObject* o : cube.GetCubeFace(1)->GetStack()) o->Explode(false, false, 42, 0.08f, 1);
        Frames(game, cube, 30);
        ASSERT_NE(cube.GetCubeFace(1)->GetJuggleBall(), nullptr);
        Shoot(game, *camera, "ball", shot);
        Model* ball = cube.GetCubeFace(1)->GetJuggleBall()->GetModel();
        eng::Vec3f ballAt = *ball->GetPosition();
        ball->SetPositionOffParent(&kAway);
        Render(game.scene, *camera, without);
        ball->SetPositionOffParent(&ballAt);
        EXPECT_GT(Compare(without, shot).pixels, 80) << "the growing ball";

        // A tumbling goodie over the top stack.
        cube.GetCubeFace(0)->AddGoodie(37, cube.GetCubeFace(0)->GetStackHeight());
        Frames(game, cube, 15);
        ASSERT_EQ(cube.GetCubeFace(0)->GetGoodies().front()->GetState(), Goodie::TUMBLING);
        Shoot(game, *camera, "goodie", shot);
        Model* goodie = cube.GetCubeFace(0)->GetGoodies().front()->GetModel();
        eng::Vec3f goodieAt = *goodie->GetPosition();
        goodie->SetPositionOffParent(&kAway);
        Render(game.scene, *camera, without);
        goodie->SetPositionOffParent(&goodieAt);
        EXPECT_GT(Compare(without, shot).pixels, 80) << "the tumbling goodie";
        Frames(game, cube, 1);

        // A bomb on the top stack: the next frame shows its debris, and its targets are gone.
        Frames(game, cube, 60 * 3);
        Render(game.scene, *camera, without);
        const int before = cube.GetCubeFace(0)->CountStack(AllObjects);
        ASSERT_GE(before, 2);
        Land(game, cube, 37, 0);
        Frames(game, cube, 1);
        EXPECT_EQ(cube.GetCubeFace(0)->CountStack(AllObjects), before - 2);
        // The bomb's own and its two targets'.
        EXPECT_EQ(ctest::ParticleKinds(game.scene), std::vector<int>(3, ParticleTemplate::EXPLODE));
        Shoot(game, *camera, "debris", shot);
        EXPECT_GT(Compare(without, shot).pixels, 500) << "the debris and the blasted targets";
        for (ParticleEffect* e : game.scene.GetParticleEffects()) {
            eng::Matrix4f m = e->GetTransform()->GetMatrix();
            m[3][0] = m[3][1] = m[3][2] = -1000000.0f;
            e->GetTransform()->SetMatrix(m);
        }
        std::vector<uint8_t> noDebris;
        Render(game.scene, *camera, noDebris);
        EXPECT_GT(Compare(noDebris, shot).pixels, 200) << "the debris";

        cube.GetCubeModel()->GetShader()->Detach(body);
    }
    game.scene.RemoveCamera();
    game.scene.Clear();
}

}  // namespace
