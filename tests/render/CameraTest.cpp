// Cameras: the eye per stack level, the frustum's aspect, the frame bracket and the two passes.
#include <cmath>
#include <memory>

#include "RenderTestSupport.h"
#include "platform/display.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"

namespace {

// Checks cameras by reading back matrices and recorded frames instead of pixels. The matrix tests
// set a stack level or a viewport and compare view and projection with values worked out by hand.
// The frame tests fill a scene, run DrawFrame and then read clears, lights and draws from
// LastFrame(), so the checks must follow the draw. The visual context belongs to the fixture, and
// the test that releases it sets it again before drawing.
constexpr float kEps = 1e-4f;

// The eye of a view matrix: the point it maps to the origin.
eng::Vec3f EyeOf(const eng::Matrix4f& view) { return eng::Vec3f{}.TransformPoint(view.Inverse()); }

class CameraTest : public RenderTest {
protected:
    // A loaded model "box" (a 1-unit cube named "box").
    ModelDefinition* LoadBox() {
        // The model file must be in place before the list is loaded, because loading a @G3D entry
        // reads its igb file.
        rtest::PutFile("igb/box.igb", rtest::PlainModel("box", rtest::Box(0.5f)));
        rtest::PutFile("GameData/TSObjects.txt", "@G3D box\n");
        EXPECT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
        return rtest::Definition("box");
    }
};

TEST_F(CameraTest, EyeMovesBackAlongOneLinePerStackLevel) {
    std::unique_ptr<Camera> camera(Camera::Create());
    // Until a level is set the camera sits at the origin looking along +Z.
    EXPECT_NEAR((EyeOf(*camera->GetMatrix()) - eng::Vec3f{}).Length(), 0.0f, kEps);
    // The eye lies at n * (0, 1.5, 2), so level 4 gives (0, 6, 8). Level 0 comes after the others,
    // so a camera that merely kept its previous eye would fail.
    struct Case {
        int n;
        eng::Vec3f eye;
    } cases[] = {{1, {0, 1.5f, 2}}, {4, {0, 6, 8}}, {5, {0, 7.5f, 10}}, {0, {0, 0, 0}}};
    for (const Case& c : cases) {
        camera->SetMaxStackViewPosition(c.n);
        EXPECT_EQ(static_cast<AlchemyCamera*>(camera.get())->GetMaxStackViewPosition(), c.n);
        const eng::Vec3f eye = EyeOf(*camera->GetMatrix());
        EXPECT_NEAR((eye - c.eye).Length(), 0.0f, kEps) << c.n;
        if (c.n == 0) continue;
        // It looks at (0, 1, 0): that point lies straight ahead, on the eye's -Z axis.
        const eng::Vec3f ahead = eng::Vec3f{0, 1, 0}.TransformPoint(*camera->GetMatrix());
        EXPECT_NEAR(ahead.x, 0.0f, kEps) << c.n;
        EXPECT_NEAR(ahead.y, 0.0f, kEps) << c.n;
        // View space looks down -Z, so a point in front has a negative z: from (0, 1.5, 2) the
        // target comes out near -2.06.
        EXPECT_LT(ahead.z, 0.0f) << c.n;
    }
}

TEST_F(CameraTest, FrustumTakesTheViewportsAspect) {
    struct Case {
        int width, height;
    } cases[] = {{320, 240}, {640, 240}, {640, 480}};
    for (const Case& c : cases) {
        std::unique_ptr<Camera> camera = rtest::GameCamera(0, 0, c.width, c.height);
        const eng::Matrix4f& p = static_cast<AlchemyCamera*>(camera.get())->GetFrustum()->GetProjectionMatrix();
        // The field of view of 50 degrees runs across the width.
        EXPECT_NEAR(p[0][0], 1.0f / std::tan(25.0f * eng::kDegToRad), kEps) << c.width;
        // p[0][0] stays at about 2.14 and p[1][1] carries the aspect: 640 by 240 gives a ratio of
        // 2.67, so about 5.72.
        EXPECT_NEAR(p[1][1] / p[0][0], static_cast<float>(c.width) / static_cast<float>(c.height), kEps) << c.width;
    }
}

TEST_F(CameraTest, ClearScreenClearsDepthOverTheWholeScreen) {
    // The camera covers a quarter of the screen, so a clear limited to its viewport would be
    // recorded as 320, 0, 320, 240.
    std::unique_ptr<Camera> camera = rtest::GameCamera(320, 0, 320, 240);
    Scene scene;
    DrawFrame(scene, *camera);
    const eng::FrameRecord& frame = LastFrame();
    ASSERT_EQ(frame.clears.size(), 1u);
    // Equality and not a bit test: the mask must hold depth and no other buffer.
    EXPECT_EQ(frame.clears[0].mask, eng::kClearDepth);
    EXPECT_EQ(frame.clears[0].viewport, (eng::Viewport{0, 0, 640, 480}));
    EXPECT_EQ(m_pRecorder->FramesEnded(), 1u);
}

TEST_F(CameraTest, LightPassPlacesTheLightAndDrawPassDrawsTheRest) {
    ModelDefinition* box = LoadBox();
    Scene scene;
    std::unique_ptr<Camera> camera = rtest::GameCamera(0, 120, 320, 240);
    scene.SetCamera(*camera);
    Model* shown = ModelFactory::_pSingleton->Create(box);
    scene.AddModelToCubeFrame(*shown, true);

    // A model under a light set is never drawn; a light set off the light path never lit.
    eng::LightSet* lightSet = eng::LightSet::Create();
    // If the light pass reached this light, frame.lights would hold two entries.
    eng::LightAttr* stray = eng::LightAttr::Create();
    lightSet->GetLights().Append(stray);
    scene.GetCubeFrame()->AppendChild(lightSet);
    Model* hidden = ModelFactory::_pSingleton->Create(box);
    lightSet->AppendChild(hidden->GetRootNode());
    // Clears one bit and keeps the node's other flags.
    lightSet->SetFlags(lightSet->GetFlags() & ~eng::kNodeFlagLightPath);

    DrawFrame(scene, *camera);
    const eng::FrameRecord& frame = LastFrame();

    ASSERT_EQ(frame.lights.size(), 1u);
    auto* light = static_cast<LightAlchemy*>(scene.GetLight());
    EXPECT_EQ(frame.lights[0].light, light->GetLightAttr());
    EXPECT_NEAR((frame.lights[0].position - eng::Vec3f{2, 0, 8}).Length(), 0.0f, kEps);
    EXPECT_EQ(frame.CountDrawsUnder(lightSet), 0);
    EXPECT_EQ(frame.CountDrawsUnder(shown->GetRootNode()), 1);
    const eng::DrawRecord* draw = frame.FindDrawUnder(shown->GetRootNode());
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->kind, eng::DrawKind::Geometry);
    EXPECT_STREQ(draw->tag, "box");
    EXPECT_EQ(draw->state.light, light->GetLightAttr());
    EXPECT_TRUE(draw->state.lighting);
    EXPECT_EQ(draw->viewport, (eng::Viewport{0, 120, 320, 240}));
    // The lights come before every draw.
    EXPECT_LT(frame.lights[0].sequence, draw->sequence);
    // Placed in the cube frame: -45 degrees about Y.
    EXPECT_NEAR(draw->world[0][0], std::sqrt(0.5f), kEps);

    // The model leaves the light set before it is destroyed, and the set leaves the cube frame
    // before the references from Create are given back.
    lightSet->RemoveChild(hidden->GetRootNode());
    ModelFactory::_pSingleton->Destroy(hidden);
    scene.GetCubeFrame()->RemoveChild(lightSet);
    lightSet->Release();
    stray->Release();
    // The scene got the camera by reference, and the camera, declared later, is destroyed first;
    // the scene must let go of it before that.
    scene.RemoveCamera();
}

TEST_F(CameraTest, NodeSelectionOfThePasses) {
    eng::Transform* transform = eng::Transform::Create();
    eng::Joint* joint = eng::Joint::Create();
    eng::LightSet* lightSet = eng::LightSet::Create();
    eng::AttrSet* attrSet = eng::AttrSet::Create();
    eng::Group* group = eng::Group::Create();
    eng::Transform* offPath = eng::Transform::Create();
    // With no flags the light path is off too, so the light pass answers 1 where a fresh transform
    // gets 0.
    offPath->SetFlags(0);
    eng::Traversal* t = eng::Traversal::Create();
    // The answer 1 goes with the subtrees passed over in the test above: the light pass gives it
    // off the light path, the draw pass for a light set.
    struct Case {
        const char* what;
        eng::Node* node;
        int lightPass, drawPass;
    } cases[] = {
        {"transform", transform, 0, 0},   {"joint", joint, 2, 0}, {"light set", lightSet, 0, 1},
        {"attribute set", attrSet, 2, 0}, {"group", group, 2, 0}, {"off the light path", offPath, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlchemyCamera::LightTraversalNodeSelectFunction(*t, *c.node), c.lightPass) << c.what;
        EXPECT_EQ(AlchemyCamera::NoLightTraversalNodeSelectFunction(*t, *c.node), c.drawPass) << c.what;
    }
    // The element type is spelled out because the pointers differ in type and no common one can be
    // deduced.
    for (eng::Object* o : std::initializer_list<eng::Object*>{transform, joint, lightSet, attrSet, group, offPath, t})
        o->Release();
}

TEST_F(CameraTest, WithoutAContextTheBracketStillPacesFrames) {
    // Until SetVisualContext below there is no context, yet the three static calls must still
    // present one frame.
    AlchemyCamera::ReleaseVisualContext();
    const uint64_t before = plat::PresentedFrames();
    Camera::BeginRender();
    Camera::ClearScreen();
    Camera::EndRender();
    EXPECT_EQ(plat::PresentedFrames(), before + 1);
    // A camera without a frustum draws nothing.
    AlchemyCamera::SetVisualContext(m_pVisualContext);
    std::unique_ptr<Camera> camera(Camera::Create());
    Scene scene;
    DrawFrame(scene, *camera);
    EXPECT_TRUE(LastFrame().draws.empty());
    EXPECT_TRUE(LastFrame().lights.empty());
}

TEST_F(CameraTest, RigEmptiesAndLightKeepsItsPosition) {
    LightAlchemy light;
    light.SetPosition({1, 2, 3});
    light.SetDirection({0, -1, 0});
    // The position is checked in the wrapper and in its light attribute, since the setter must
    // keep both in step.
    EXPECT_EQ(*light.GetPosition(), (eng::Vec3f{1, 2, 3}));
    EXPECT_EQ(light.GetLightAttr()->GetPosition(), (eng::Vec3f{1, 2, 3}));
    EXPECT_EQ(light.GetLightAttr()->GetDirection(), (eng::Vec3f{0, -1, 0}));

    LightingRig* rig = LightingRig::Create();
    rig->AddLight(light);
    auto* alchemy = static_cast<AlchemyLightingRig*>(rig);
    EXPECT_EQ(alchemy->GetLightSet()->GetLights().Count(), 1);
    EXPECT_EQ(rig->GetNode()->GetChildCount(), 1);
    // Three places must empty together: the rig node's children, the set's light list and the
    // switches.
    rig->RemoveLights();
    EXPECT_EQ(rig->GetNode()->GetChildCount(), 0);
    EXPECT_TRUE(alchemy->GetLightSet()->GetLights().Empty());
    EXPECT_TRUE(AlchemyLightingRig::GetLightSwitches(rig)->GetAttributes().Empty());
    LightingRig::Delete(rig);
}

}  // namespace
