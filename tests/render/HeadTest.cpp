// Flying heads (their phases, flight and the HUD cue) and the cube model.
#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "render/AlchemyUtils.h"
#include "render/CubeModel.h"
#include "render/MatchLinks.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ModelHead.h"
#include "render/Scene.h"
#include "render/ShaderChrome.h"
#include "render/tbAlphaShaderNode.h"

namespace {

// Drives flying heads through fixed time steps and checks the matrix, fade node, state and
// recorded HUD cues that result. SetUp writes the model files, loads the list and hooks RecordCue
// in, so a test can build a head from a definition at once. Some tests step a head directly;
// others hand it to a Scene, whose Update steps it and deletes it when it is dead. The cube and
// shader tests check which nodes hang under which parent, and that removal unlinks them again.
constexpr float kEps = 1e-4f;

struct Cue {
    Game* owner;
    int slot;
};
// Global because the cue target is a plain function with no object to write to; it outlives a
// test, so SetUp clears it.
std::vector<Cue> g_Cues;
void RecordCue(Game* owner, int slot) { g_Cues.push_back({owner, slot}); }

int g_StackLoad = 0;
int StackLoad() { return g_StackLoad; }

class HeadTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        g_Cues.clear();
        MatchLinks::SetHeadCueTarget(RecordCue);
        // The head: root attribute set -> animated joint -> primitive.
        rtest::GlbFile file;
        const int mesh = file.AddMesh("zebrahead", rtest::Sphere(0.4f), file.AddMaterial({1, 1, 1, 1}));
        const int root = file.AddNode("zebrahead");
        const int joint = file.AddNode("neck", mesh, "joint");
        file.AddChild(root, joint);
        // Keys at 0 and 0.5 s lift the joint by 0.2, which gives it the transform input that the
        // clock test looks for.
        file.AnimateTranslation(joint, {0.0f, 0.5f}, {{0, 0, 0}, {0, 0.2f, 0}});
        file.SetSceneGraph(root);
        rtest::PutFile("igb/zebrahead.igb", file.Bytes());
        for (const char* name : {"cubesilver", "cubegold", "cubelights"})
            rtest::PutFile(std::string("igb/") + name + ".igb", rtest::PlainModel(name, rtest::Box(1.2f)));
        rtest::PutFile("GameData/TSObjects.txt", "@G3D zebrahead\n@G3D cubesilver\n@G3D cubegold\n@G3D cubelights\n");
        ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    }
    eng::Vec3f Translation(Model& m) { return m.GetMatrix()->GetTranslation(); }

    // The path from start to end is (3.5, 5.5, -2), different on each axis, so mixed-up axes show.
    eng::Vec3f m_Start{1, -1, 2};
    eng::Vec3f m_End{4.5f, 4.5f, 0};
};

TEST_F(HeadTest, StartsTippedBackTinyAndInvisible) {
    ModelHead head(rtest::Definition("zebrahead"));
    head.InitialisePosition(1, m_Start, m_End);
    EXPECT_EQ(head.GetSlot(), 1);
    EXPECT_EQ(Translation(head), m_Start);
    // Velocity is the whole path, so the flight takes one second.
    EXPECT_EQ(*head.GetVelocity(), m_End - m_Start);
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(head.GetMatrix()->Row(row).Length(), 0.01f, 1e-6f);
    // A quarter turn back about X: its Y axis now points along -Z... scaled.
    const eng::Vec3f y = head.GetMatrix()->Row(1) / 0.01f;
    EXPECT_NEAR(y.z, -1.0f, kEps);
    EXPECT_TRUE(head.GetFadeNode()->getState());
    EXPECT_EQ(head.GetFadeNode()->getAlpha(), 0.0f);
    EXPECT_TRUE(head.IsType(ModelHead::s_pType));
    EXPECT_FALSE(head.IsType("FloatyHead"));  // the tag is the pointer, not the text
}

TEST_F(HeadTest, OneLongFirstStepEndsGrowing) {
    ModelHead head(rtest::Definition("zebrahead"));
    head.InitialisePosition(0, m_Start, m_End);
    // One step of 0.6 s outlasts the growing phase, so scale and alpha must stop at 1.
    head.Update(0.6f);
    EXPECT_EQ(head.GetState(), ModelHead::FLYING);
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(head.GetMatrix()->Row(row).Length(), 1.0f, kEps);
    EXPECT_FALSE(head.GetFadeNode()->getState());  // fully opaque
    const eng::Vec3f d = m_End - m_Start;
    const eng::Vec3f p = Translation(head);
    // x and z move evenly with time, y with its cube, 0.6^3 = 0.216: the head is now at (3.1,
    // 0.188, 0.8).
    EXPECT_NEAR(p.x, m_Start.x + 0.6f * d.x, kEps);
    EXPECT_NEAR(p.y, m_Start.y + 0.216f * d.y, kEps);
    EXPECT_NEAR(p.z, m_Start.z + 0.6f * d.z, kEps);
}

TEST_F(HeadTest, FlightEndsExactlyAtTheExitPoint) {
    // These steps overshoot the one-second flight: 0.3 reaches 1.2 after four updates, 0.45
    // reaches 1.35 after three.
    for (float step : {0.7f, 0.3f, 0.45f, 2.5f}) {
        ModelHead head(rtest::Definition("zebrahead"));
        head.InitialisePosition(0, m_Start, m_End);
        while (head.GetState() <= ModelHead::FLYING) head.Update(step);
        EXPECT_EQ(head.GetState(), ModelHead::WAITING) << step;
        // Exact equality, so the end point itself must be stored; moving on by an overshooting
        // step would carry the head past it.
        EXPECT_EQ(Translation(head), m_End) << step;
    }
}

TEST_F(HeadTest, LivesThroughItsPhasesAndCuesTheHudOnce) {
    Scene scene;
    Game* owner = reinterpret_cast<Game*>(&scene);  // any address: only passed on
    scene.SetOwner(owner);
    auto* head = new ModelHead(rtest::Definition("zebrahead"));
    scene.AddModelToRoot(*head, true);
    head->InitialisePosition(1, m_Start, m_End);

    const float dt = 0.05f;
    std::vector<int> states;
    float lastAlpha = 1.0f;
    int cueFrame = -1;
    int frame = 0;
    // The cap of 200 frames is 10 s, so a head that fails to die cannot hang the test.
    for (; frame < 200 && !scene.GetModels().empty(); ++frame) {
        // State and alpha are read before Update, because Update may delete the head and leave the
        // pointer dangling.
        const int state = head->GetState();
        if (states.empty() || states.back() != state) states.push_back(state);
        if (state == ModelHead::FADING && head->GetFadeNode()->getState()) lastAlpha = head->GetFadeNode()->getAlpha();
        const size_t cues = g_Cues.size();
        scene.Update(dt);  // deletes the head once it is dead
        if (g_Cues.size() != cues) cueFrame = frame;
    }
    // Growing, FLYING, WAITING, FADING. The dead state is not seen, since the scene deletes the
    // head in the same Update.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3}));
    // 1 s flying, 1 s waiting, 1 s fading, at 20 frames a second.
    EXPECT_NEAR(frame, 61, 2);
    ASSERT_EQ(g_Cues.size(), 1u);
    EXPECT_EQ(g_Cues[0].owner, owner);
    EXPECT_EQ(g_Cues[0].slot, 1);
    EXPECT_NEAR(cueFrame, 30, 1);  // 0.5 s into the wait
    // The fade never reaches 0: the head is deleted instead.
    EXPECT_GT(lastAlpha, 0.0f);
    EXPECT_LT(lastAlpha, 0.1f);
}

TEST_F(HeadTest, KilledHeadsGiveNoCue) {
    Scene scene;
    for (int i = 0; i < 2; ++i) {
        auto* head = new ModelHead(rtest::Definition("zebrahead"));
        scene.AddModelToRoot(*head, true);
        head->InitialisePosition(i, m_Start, m_End);
    }
    // 25 steps of 0.05 s make 1.25 s, a quarter second short of the cue at 1.5 s.
    for (int i = 0; i < 25; ++i) scene.Update(0.05f);  // flying
    scene.KillHeads();
    EXPECT_TRUE(scene.GetModels().empty());
    // Another 3 s runs well past the time at which the cue would have come.
    for (int i = 0; i < 60; ++i) scene.Update(0.05f);
    EXPECT_TRUE(g_Cues.empty());
}

TEST_F(HeadTest, AHeadOfAnUnknownNameStillTimesOut) {
    Scene scene;
    // Without a definition the timers and the cue must still work; the 4 s cap leaves a margin
    // over the 3 s life.
    auto* head = new ModelHead(nullptr);
    scene.AddModelToRoot(*head, true);
    head->InitialisePosition(0, m_Start, m_End);
    for (int i = 0; i < 40 && !scene.GetModels().empty(); ++i) scene.Update(0.1f);
    EXPECT_TRUE(scene.GetModels().empty());
    EXPECT_EQ(g_Cues.size(), 1u);
}

TEST_F(HeadTest, TheJointAnimationRestartsAndPlaysOnce) {
    eng::ManualKeyFrameClock clock(7'000'000'000);
    ModelDefinition* definition = rtest::Definition("zebrahead");
    // The joint comes from the definition's own nodes, so the checks below show that making a head
    // changes the definition and not a private copy.
    auto* joint = eng::As<eng::Transform>(FindNodeByType(eng::Joint::StaticKind(), definition->GetGroup()));
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(joint->GetTransformInput(), nullptr);
    EXPECT_EQ(joint->GetTransformInput()->GetPlayMode(), eng::PlayMode::Loop);
    ModelHead head(definition);
    EXPECT_EQ(joint->GetTransformInput()->GetPlayMode(), eng::PlayMode::Clamp);
    // The offset equals the clock's current value, so the animation counts from the moment the
    // head is made.
    EXPECT_EQ(joint->GetTransformInput()->GetKeyFrameTimeOffset(), 7'000'000'000);
}

TEST_F(HeadTest, CubeBodyFollowsTheStackLoad) {
    MatchLinks::SetStackLoadSource(StackLoad);
    struct Case {
        int load;
        const char* body;
    } cases[] = {{0, "cubesilver"}, {1, "cubegold"}, {2, "cubesilver"}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        g_StackLoad = c.load;
        std::unique_ptr<Model> parent(ModelFactory::_pSingleton->Create(nullptr));
        {
            // The inner block ends the cube while the parent lives on, so the check after it shows
            // that the cube took its nodes out.
            CubeModel cube(*parent);
            eng::Transform* root = parent->GetRootNode();
            const int bodies = c.body != nullptr ? 1 : 0;
            // Lights and shader are present with or without a body, which comes first: load 1
            // gives body 0, lights 1, shader 2, and load 3 gives lights 0, shader 1.
            ASSERT_EQ(root->GetChildCount(), bodies + 2) << c.load;
            if (c.body != nullptr) {
                ASSERT_NE(cube.GetBody(), nullptr);
                EXPECT_EQ(static_cast<ModelAlchemy*>(cube.GetBody())->GetDefinition(), rtest::Definition(c.body))
                    << c.load;
                EXPECT_EQ(root->GetChild(0), cube.GetBody()->GetRootNode());
                EXPECT_EQ(cube.GetBody()->GetParent(), parent.get());
            } else {
                EXPECT_EQ(cube.GetBody(), nullptr);
            }
            EXPECT_EQ(static_cast<ModelAlchemy*>(cube.GetLights())->GetDefinition(), rtest::Definition("cubelights"));
            EXPECT_EQ(root->GetChild(bodies), cube.GetLights()->GetRootNode());
            auto* shader = static_cast<ShaderChrome*>(cube.GetShader());
            EXPECT_EQ(root->GetChild(bodies + 1), shader->GetNode());
            EXPECT_EQ(shader->GetNode()->GetName(), "Chrome Shader");
        }
        EXPECT_EQ(parent->GetRootNode()->GetChildCount(), 0) << c.load;
    }
}

TEST_F(HeadTest, AttachedModelsAreDetachedFromTheirShaderOnRemoval) {
    Scene scene;
    ShaderChrome shader(0);
    shader.SetParent(*scene.GetCubeFrame());
    Model* model = ModelFactory::_pSingleton->Create(rtest::Definition("cubesilver"));
    scene.AddModelToCubeFrame(*model, false);
    // Attach moves the root node from the cube frame to the shader's node, so it still has one
    // parent.
    shader.Attach(model);
    EXPECT_EQ(static_cast<ModelAlchemy*>(model)->GetAttachedShader(), &shader);
    EXPECT_EQ(model->GetRootNode()->GetParent(0), shader.GetNode());
    EXPECT_EQ(model->GetRootNode()->GetParentCount(), 1);
    EXPECT_NEAR(shader.GetNode()->GetReflectionAmount(), 0.2f, kEps);
    // Removal must undo the attachment as well, or the model would keep a pointer to a shader that
    // may be destroyed first.
    scene.RemoveModel(*model);
    EXPECT_EQ(static_cast<ModelAlchemy*>(model)->GetAttachedShader(), nullptr);
    EXPECT_EQ(model->GetRootNode()->GetParentCount(), 0);
    EXPECT_EQ(shader.GetNode()->GetChildCount(), 0);
    ModelFactory::_pSingleton->Destroy(model);
    scene.GetCubeFrame()->RemoveChild(shader.GetNode());
}

}  // namespace
