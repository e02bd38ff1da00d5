// The rendering layer end to end on the GL renderer (SDL's offscreen driver) with the built
// disc's models: the cube body and its lights, a ring of animals and a flying head through a
// camera. The frame is written to render_scene.png in the test program's build folder.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/display.h"
#include "render/Camera.h"
#include "render/CubeModel.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ModelHead.h"
#include "render/Scene.h"
#include "tests/support/PicturePath.h"

namespace {

const char* const kRing[] = {"tiger_ab", "zebra_ab", "penguin_ab", "elephant_ab",
                             "frog_ab",  "panda_ab", "parrot_ab",  "giraffe_ab"};

class Picture : public GlPictureTest {
protected:
    Picture() : GlPictureTest("Moxolar render test", "igb/cubesilver.igb") {}
};

TEST_F(Picture, CubeRingAndFlyingHead) {
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    {
        Scene scene;
        std::unique_ptr<Camera> camera = rtest::GameCamera();
        scene.SetCamera(*camera);

        // The cube turner's own empty model, with the visible cube under it.
        std::unique_ptr<Model> turner(ModelFactory::_pSingleton->Create(nullptr));
        scene.AddModelToCubeFrame(*turner, false);
        auto cube = std::make_unique<CubeModel>(*turner);

        // A ring of animals around the cube, each spinning slowly and pulsing.
        std::vector<Model*> ring;
        for (int i = 0; i < 8; ++i) {
            Model* animal = ModelFactory::_pSingleton->Create(rtest::Definition(kRing[i]));
            const float angle = 2.0f * eng::kPi * static_cast<float>(i) / 8.0f;
            const eng::Vec3f p{2.6f * std::cos(angle), 0.0f, 2.6f * std::sin(angle)};
            animal->SetInitialPosition(&p);
            animal->SetRotatingAroundUp(45.0f);
            scene.AddModelToCubeFrame(*animal, true);
            ring.push_back(animal);
        }

        // A flying head from the top of the cube towards the right exit point.
        auto* head = new ModelHead(rtest::Definition("zebra"));
        scene.AddModelToRoot(*head, true);
        eng::Vec3f start, end;
        int slot = 0;
        scene.CubeSpaceToWorldSpace(start, eng::Vec3f{0, 1.7f, 0});
        scene.GetExitPoint(end, slot);
        head->InitialisePosition(slot, start, end);

        for (int frame = 0; frame < 14; ++frame) {
            for (Model* animal : ring) animal->SetMorphing(0.05f);
            scene.Update(0.05f);
        }
        ASSERT_EQ(head->GetState(), ModelHead::FLYING);

        std::vector<uint8_t> rgba;
        Render(scene, *camera, rgba);
        ASSERT_EQ(rgba.size(), 640u * 480u * 4u);
        const std::string path = moxtest::PicturePath("render_scene.png");
        EXPECT_TRUE(plat::WritePng(path, rgba.data(), 640, 480));
        std::printf("frame written to %s\n", path.c_str());

        // Count what was drawn over the background, by screen region.
        auto drawn = [&](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4];
                    int distance = 0;
                    for (int c = 0; c < 3; ++c) distance += std::abs(p[c] - kBackground[c]);
                    if (distance > 30) ++n;
                }
            return n;
        };
        EXPECT_GT(drawn(280, 180, 360, 300), 80 * 120 / 2) << "the cube in the middle";
        EXPECT_GT(drawn(0, 0, 200, 480), 1000) << "animals on the left";
        EXPECT_GT(drawn(440, 0, 640, 480), 1000) << "animals on the right";

        cube.reset();
        scene.RemoveCamera();
        scene.Clear();
    }
}

}  // namespace
