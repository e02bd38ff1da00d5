// Chrome, fading and particles end to end on the GL renderer (SDL's offscreen driver) with the
// built disc: the cube body in its own chrome, stacked animals in the tints of a game's
// shader slots, a faded elephant beside an opaque one, and three particle bursts. The frame
// is written to shaders_scene.png in the test program's build folder. Each of the three looks is
// checked by drawing the frame again without it and comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/engine.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "render/CubeModel.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"
#include "render/ShaderChrome.h"
#include "render/ShaderManager.h"
#include "tests/support/PicturePath.h"

namespace {

class ShaderPicture : public ChromePictureTest {
protected:
    ShaderPicture() : ChromePictureTest("Moxolar shader test", "igb/chrome.igb") {}
};

ModelAlchemy* Make(const char* name) {
    return static_cast<ModelAlchemy*>(ModelFactory::_pSingleton->Create(rtest::Definition(name)));
}

// How two frames differ: the pixels that changed, and how far from the background each
// frame is over those pixels.
struct Difference {
    int pixels = 0;
    long distanceA = 0, distanceB = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const int background[3]) {
    Difference d;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int change = 0;
        for (int c = 0; c < 3; ++c) change += std::abs(a[i + c] - b[i + c]);
        if (change <= 24) continue;
        ++d.pixels;
        for (int c = 0; c < 3; ++c) {
            d.distanceA += std::abs(a[i + c] - background[c]);
            d.distanceB += std::abs(b[i + c] - background[c]);
        }
    }
    return d;
}

TEST_F(ShaderPicture, ChromeCubeFadedModelAndParticleBursts) {
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ShaderManager::Open();
    ParticleSystem::Open();
    {
        Scene scene;
        std::unique_ptr<Camera> camera = rtest::GameCamera();
        scene.SetCamera(*camera);

        // The cube turner's own empty model with the cube under it and the game's shaders.
        std::unique_ptr<Model> turner(ModelFactory::_pSingleton->Create(nullptr));
        scene.AddModelToCubeFrame(*turner, false);
        auto cube = std::make_unique<CubeModel>(*turner);
        ShaderManager shaders;
        shaders.Create();
        shaders.SetCubeRoot(turner.get());
        shaders.SetWorldRoot(*scene.GetCubeFrame());
        Shader* cubeChrome = cube->GetShader();
        ASSERT_TRUE(cubeChrome->Attach(cube->GetBody()));

        // Animals stacked on the faces, each in the chrome of one slot.
        const struct {
            const char* name;
            eng::Vec3f at;
            int slot;
        } stacked[] = {
            {"zebra_ab", {0, 1.7f, 0}, 0}, {"penguin_ab", {0, 2.7f, 0}, 7}, {"parrot_ab", {0, 3.7f, 0}, 6},
            {"tiger_ab", {1.7f, 0, 0}, 3}, {"pig_ab", {2.7f, 0, 0}, 8},     {"panda_ab", {0, 0, 1.7f}, 4},
            {"frog_ab", {0, 0, 2.7f}, 5},
        };
        std::vector<ModelAlchemy*> animals;
        for (const auto& s : stacked) {
            ModelAlchemy* animal = Make(s.name);
            animal->SetInitialPosition(&s.at);
            ASSERT_TRUE(shaders.GetShader(s.slot)->Attach(animal)) << s.name;
            animals.push_back(animal);
        }

        // An opaque elephant on the right and a faded one on the left, in front of the cube
        // (the cube frame is turned -45 degrees about Y).
        ModelAlchemy* solid = Make("elephant_ab");
        ModelAlchemy* faded = Make("elephant_ab");
        const eng::Vec3f right{2.69f, 0.6f, -1.56f}, left{-1.56f, 0.6f, 2.69f};
        solid->SetInitialPosition(&right);
        faded->SetInitialPosition(&left);
        scene.AddModelToCubeFrame(*solid, true);
        scene.AddModelToCubeFrame(*faded, true);
        faded->SetTransparency(0.35f);

        // Bursts: merge sparks and twinkling dust over the top, debris at the front corner, a
        // dust puff in front of the left face.
        const eng::Vec3f up{0, 1, 0};
        ParticleSystem::Play(0, &scene, {0.6f, 2.0f, 1.2f}, nullptr);
        ParticleSystem::Play(6, &scene, {1.9f, 0.4f, 1.9f}, nullptr);
        ParticleSystem::Play(4, &scene, {-1.9f, 1.6f, 0.6f}, nullptr);
        ParticleSystem::Play(7, &scene, {0.28f, -0.8f, 3.11f}, &up);
        for (int frame = 0; frame < 6; ++frame) scene.Update(0.05f);
        ASSERT_EQ(scene.GetParticleEffects().size(), 4u);

        std::vector<uint8_t> full;
        Render(scene, *camera, full);
        const std::string path = moxtest::PicturePath("shaders_scene.png");
        EXPECT_TRUE(plat::WritePng(path, full.data(), 640, 480));
        std::printf("frame written to %s\n", path.c_str());

        // Without the cube's chrome the body looks different.
        std::vector<uint8_t> frame;
        cubeChrome->Detach(cube->GetBody());
        turner->AddChild(cube->GetBody());
        Render(scene, *camera, frame);
        EXPECT_GT(Compare(full, frame, kBackground).pixels, 5000) << "chrome on the cube";
        ASSERT_TRUE(cubeChrome->Attach(cube->GetBody()));

        // Opaque, the left elephant covers more of the background.
        faded->SetTransparency(1.0f);
        Render(scene, *camera, frame);
        const Difference fade = Compare(full, frame, kBackground);
        EXPECT_GT(fade.pixels, 1500) << "the faded elephant";
        EXPECT_LT(fade.distanceA, fade.distanceB) << "faded pixels lie closer to the background";
        faded->SetTransparency(0.35f);

        // Once the effects have died the bursts are gone.
        for (int frame = 0; frame < 16; ++frame) scene.Update(0.05f);
        ASSERT_TRUE(scene.GetParticleEffects().empty());
        Render(scene, *camera, frame);
        EXPECT_GT(Compare(full, frame, kBackground).pixels, 400) << "the particle bursts";

        for (ModelAlchemy* animal : animals) {
            animal->GetAttachedShader()->Detach(animal);
            ModelFactory::_pSingleton->Destroy(animal);
        }
        cubeChrome->Detach(cube->GetBody());
        shaders.Destroy();
        cube.reset();
        scene.RemoveCamera();
        scene.Clear();
    }
}

}  // namespace
