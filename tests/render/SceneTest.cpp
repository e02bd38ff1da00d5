// The scene: its graph, the update and deletion of models and effects, child models, exit
// points and the cube frame.
#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/particles.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MatchLinks.h"
#include "render/ModelAlchemy.h"
#include "render/ModelFactory.h"
#include "render/ModelHead.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"

namespace {

// Absolute tolerance for values that pass through trigonometry or summed time steps. Values that
// are stored and read back unchanged are compared exactly instead.
constexpr float kEps = 1e-5f;

// An empty model that writes down its updates and destruction, and can kill another model.
class ProbeModel : public ModelAlchemy {
public:
    // The log is held by reference, so a test declares it before the scene. Locals are destroyed
    // in reverse order, and models the scene still owns write to the log from their destructors.
    ProbeModel(std::vector<std::string>& log, std::string name)
        : ModelAlchemy(nullptr), m_Log(log), m_Name(std::move(name)) {}
    ~ProbeModel() override { m_Log.push_back("~" + m_Name); }
    void Update(float dt) override {
        // The entry is written before the kill and the base update, so the log shows the order in
        // which the scene reached the models.
        m_Log.push_back(m_Name);
        if (m_pVictim != nullptr) m_pVictim->Kill();
        ModelAlchemy::Update(dt);
    }
    // Not owned; null kills nothing. It is set after construction and must point to a living model
    // whenever this probe is updated.
    Model* m_pVictim = nullptr;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// The stack load source is a plain function without arguments, so a test passes the load it wants
// through this global.
int g_StackLoad = 0;
int StackLoad() { return g_StackLoad; }

using SceneTest = RenderTest;

TEST_F(SceneTest, GraphHoldsTheRigTheLightAndTheCubeFrame) {
    Scene scene;
    eng::AttrSet* root = scene.GetSceneGraphRoot();
    EXPECT_EQ(root->GetName(), "Root of Graph");
    // The order of the two children matters: the rig comes first, then the light switches. World
    // and cube frame hang below the switches, so whatever is placed in the scene is drawn under
    // the light state.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0), scene.GetLightingRig()->GetNode());
    auto* switches = eng::As<eng::LightStateSet>(root->GetChild(1));
    ASSERT_NE(switches, nullptr);
    EXPECT_EQ(switches, AlchemyLightingRig::GetLightSwitches(scene.GetLightingRig()));
    ASSERT_EQ(switches->GetChildCount(), 1);
    EXPECT_EQ(switches->GetChild(0), scene.GetWorld());
    EXPECT_EQ(scene.GetWorld()->GetChild(0), scene.GetCubeFrame());

    // Lighting on at the root; one switch, for the scene's light.
    ASSERT_EQ(root->GetAttributes().Count(), 1);
    auto* lighting = eng::As<eng::LightingStateAttr>(root->GetAttributes().Get(0));
    ASSERT_NE(lighting, nullptr);
    EXPECT_TRUE(lighting->GetState());
    auto* light = static_cast<LightAlchemy*>(scene.GetLight());
    ASSERT_EQ(switches->GetAttributes().Count(), 1);
    EXPECT_EQ(switches->GetAttributes().Get(0), light->GetSwitch());
    EXPECT_EQ(light->GetSwitch()->GetLight(), light->GetLightAttr());
    EXPECT_EQ(light->GetLightAttr()->GetType(), eng::LightType::Directional);
    EXPECT_EQ(*light->GetPosition(), (eng::Vec3f{2, 0, 8}));
    // The direction is not the negated position, which would be (-2, 0, -8), so neither value can
    // be derived from the other and both are checked.
    EXPECT_EQ(light->GetLightAttr()->GetDirection(), (eng::Vec3f{-1, 0, -1}));
    EXPECT_EQ(light->GetLightAttr()->GetDiffuse(), (eng::Vec4f{1, 1, 1, 1}));

    // World identity, cube frame -45 degrees about Y.
    EXPECT_EQ(scene.GetWorld()->GetMatrix(), eng::Matrix4f::Identity());
    eng::Vec3f out;
    // With the world at identity, just the frame's turn acts on the point: (1, 0, 0) becomes
    // (0.7071, 0, 0.7071). A turn of +45 degrees would give z = -0.7071, so the sign of z tells
    // the two apart.
    scene.CubeSpaceToWorldSpace(out, eng::Vec3f{1, 0, 0});
    EXPECT_NEAR(out.x, std::sqrt(0.5f), kEps);
    EXPECT_NEAR(out.z, std::sqrt(0.5f), kEps);
}

TEST_F(SceneTest, ModelKilledDuringTheUpdateIsDeletedAtItsEnd) {
    std::vector<std::string> log;
    Scene scene;
    auto* a = new ProbeModel(log, "a");
    auto* b = new ProbeModel(log, "b");
    auto* c = new ProbeModel(log, "c");
    auto* kept = new ProbeModel(log, "kept");
    c->m_pVictim = a;  // a dies after its own update
    b->m_pVictim = c;  // c is updated after being killed
    // The order of these calls is the update order, whether a model goes under the cube frame or
    // the root. The second argument puts the model on the list that the scene updates and deletes.
    scene.AddModelToCubeFrame(*a, true);
    scene.AddModelToRoot(*b, true);
    scene.AddModelToCubeFrame(*c, true);
    scene.AddModelToRoot(*kept, false);  // owned by the test: never updated or deleted

    // Kill marks a model and leaves it on the list: b kills c, yet c is still updated and kills a
    // in turn. Deletion waits until the pass is over, so the list does not change while it is
    // walked. The dead go in list order (a, c), not in the order they were killed (c, a).
    scene.Update(0.1f);
    // Every listed model is updated once, c too after b killed it; then the dead go, in order.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "~a", "~c"}));
    ASSERT_EQ(scene.GetModels().size(), 1u);
    EXPECT_EQ(scene.GetModels().front(), b);
    EXPECT_EQ(kept->GetScene(), &scene);
    EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), 0);  // the dead left the graph
    // Deleting the model takes its node out of the world as well, bringing the child count from
    // three to two.
    delete kept;
    EXPECT_EQ(scene.GetWorld()->GetChildCount(), 2);  // cube frame and b
}

TEST_F(SceneTest, RemoveModelTakesItOutOfTheGraphButNotTheList) {
    Scene scene;
    Model* model = ModelFactory::_pSingleton->Create(nullptr);
    scene.AddModelToCubeFrame(*model, true);
    // The list entry survives, so the scene still owns the model and the test must not delete it.
    // The update below also runs on a model whose scene pointer is null.
    scene.RemoveModel(*model);
    EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), 0);
    EXPECT_EQ(model->GetScene(), nullptr);
    EXPECT_EQ(scene.GetModels().size(), 1u);
    scene.Update(0.1f);  // still updated
    EXPECT_EQ(scene.GetModels().size(), 1u);
}

TEST_F(SceneTest, ChildModelKeepsItsWorldPlacement) {
    Scene scene;
    Model* parent = ModelFactory::_pSingleton->Create(nullptr);
    Model* child = ModelFactory::_pSingleton->Create(nullptr);
    scene.AddModelToCubeFrame(*parent, true);
    scene.AddModelToCubeFrame(*child, true);
    eng::Matrix4f p;
    p.MakeRotationRadians(0.4f, 1.0f, -0.3f);
    p.SetTranslation({1, 2, 3});
    parent->SetMatrix(p);
    eng::Matrix4f c;
    c.MakeRotationRadians(0.2f, 0, 0.5f);
    c.SetTranslation({-2, 0, 1});
    child->SetMatrix(c);

    scene.AddChildModel(*parent, *child);
    // A child's matrix is relative to its parent, and the product reads child first, then parent.
    // The call must therefore have rewritten the child's matrix so that this product gives back c.
    // The cube frame's turn can be left out, since both models hung under it.
    const eng::Matrix4f world = *child->GetMatrix() * *parent->GetMatrix();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(world[r][k], c[r][k], 1e-4f);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetScene(), &scene);
    // One parent means the link to the cube frame was cut; with both links the child would appear
    // in two places of the graph.
    EXPECT_EQ(child->GetRootNode()->GetParentCount(), 1);
    EXPECT_EQ(child->GetRootNode()->GetParent(0), parent->GetRootNode());

    // The same parent again changes nothing, not even the matrix.
    const eng::Matrix4f before = *child->GetMatrix();
    scene.AddChildModel(*parent, *child);
    // An exact comparison works because nothing may be recomputed. Converting the already relative
    // matrix a second time would shift the child.
    EXPECT_EQ(*child->GetMatrix(), before);
    EXPECT_EQ(parent->GetRootNode()->GetChildCount(), 1);
}

TEST_F(SceneTest, ModelsKeptByTheirOwnersMayOutliveTheScene) {
    // Owned models, added without update, and a child hung under one of them.
    Model* framed = ModelFactory::_pSingleton->Create(nullptr);
    Model* rooted = ModelFactory::_pSingleton->Create(nullptr);
    Model* child = ModelFactory::_pSingleton->Create(nullptr);
    Model* moved = ModelFactory::_pSingleton->Create(nullptr);
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    first->AddModelToCubeFrame(*framed, false);
    first->AddModelToRoot(*rooted, false);
    // The child was not added to a scene itself; it comes into this one through its parent.
    first->AddChildModel(*framed, *child);
    first->AddModelToRoot(*moved, false);
    // The model is still placed in the first scene here. Its scene pointer now names the second,
    // and the first scene's destruction must leave that pointer as it is.
    second->AddModelToRoot(*moved, false);  // now named by the second scene only
    EXPECT_EQ(moved->GetScene(), second.get());

    // A dying scene clears the scene pointers of models it does not own. Without that, destroying
    // them later would reach into a freed scene.
    first.reset();
    for (Model* m : {framed, rooted, child}) EXPECT_EQ(m->GetScene(), nullptr);
    EXPECT_EQ(moved->GetScene(), second.get());
    EXPECT_EQ(framed->GetRootNode()->GetParentCount(), 0);
    EXPECT_EQ(child->GetParent(), framed);  // hung under its parent still
    second.reset();
    EXPECT_EQ(moved->GetScene(), nullptr);

    // Their owners delete them later; nothing reaches back into the scenes.
    for (Model* m : {child, framed, rooted, moved}) ModelFactory::_pSingleton->Destroy(m);
}

TEST_F(SceneTest, ExitPointsAlternateWithinTheCurrentLoad) {
    MatchLinks::SetStackLoadSource(StackLoad);
    struct Case {
        int load;
        eng::Vec3f left, right;
    } cases[] = {
        {0, {-4.5f, 4.5f, 0}, {4.5f, 4.5f, 0}},
        {1, {-5.0f, 4.7f, 0}, {5.0f, 4.7f, 0}},
        {2, {-5.6f, 5.0f, 0}, {5.6f, 5.0f, 0}},
    };
    for (const Case& c : cases) {
        g_StackLoad = c.load;
        // A new scene for each load restarts the alternation, so the first call gives index 1
        // (right), then 0 (left), then 1 again.
        Scene scene;
        eng::Vec3f out;
        int index = -1;
        scene.GetExitPoint(out, index);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(out, c.right) << c.load;
        scene.GetExitPoint(out, index);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(out, c.left) << c.load;
        scene.GetExitPoint(out, index);
        EXPECT_EQ(index, 1);
    }
    // Any other load still moves the index and leaves the point alone.
    g_StackLoad = 3;
    Scene scene;
    // The sevens match none of the exit points, so a write to the output would show.
    eng::Vec3f out{7, 7, 7};
    int index = -1;
    scene.GetExitPoint(out, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(out, (eng::Vec3f{7, 7, 7}));
    scene.GetExitPoint(out, index);
    EXPECT_EQ(index, 0);
}

TEST_F(SceneTest, KillHeadsDeletesOnlyHeadsKeepingTheOrder) {
    std::vector<std::string> log;
    Scene scene;
    auto* first = new ProbeModel(log, "first");
    // The head sits between the two probes in the list, so its removal has to close a gap in the
    // middle without swapping the others.
    auto* head = new ModelHead(nullptr);
    auto* last = new ProbeModel(log, "last");
    scene.AddModelToCubeFrame(*first, true);
    scene.AddModelToRoot(*head, true);
    scene.AddModelToCubeFrame(*last, true);
    scene.KillHeads();
    ASSERT_EQ(scene.GetModels().size(), 2u);
    EXPECT_EQ(scene.GetModels().front(), first);
    EXPECT_EQ(scene.GetModels().back(), last);
    EXPECT_EQ(scene.GetWorld()->GetChildCount(), 1);  // only the cube frame
}

TEST_F(SceneTest, ParticleEffectGoesInTheUpdateItsParticlesDie) {
    Scene scene;
    auto* effect = new ParticleEffect();
    eng::ParticleFormat* format = eng::ParticleFormat::Create();
    // The updates below bring the effect's time to 0.5, 0.9 and 1.1. It survives the first two and
    // goes in the third, the first to pass the 1.0 given here.
    effect->GetParticleArray()->Configure(format, 4, 0.0f, 1.0f);
    effect->GetParticleAttr()->ConfigureParticleArray(effect->GetParticleArray(), 4, 0);
    // Gives up the test's own reference. If it were kept, the fixture's count of live objects
    // would not return to its baseline.
    format->Release();
    // The scene takes the effect over and deletes it once its particles are dead, so the pointer
    // must not be used after that update.
    scene.AddParticleEffect(effect);
    EXPECT_EQ(effect->GetTransform()->GetParent(0), scene.GetCubeFrame());

    scene.Update(0.5f);
    ASSERT_EQ(scene.GetParticleEffects().size(), 1u);
    EXPECT_NEAR(effect->GetTime(), 0.5f, kEps);
    scene.Update(0.4f);
    EXPECT_EQ(scene.GetParticleEffects().size(), 1u);
    scene.Update(0.2f);  // 1.1 s: updated, then found dead
    EXPECT_TRUE(scene.GetParticleEffects().empty());
    EXPECT_EQ(scene.GetCubeFrame()->GetChildCount(), 0);
}

TEST_F(SceneTest, ClearAndDestructionReleaseEverything) {
    {
        Scene scene;
        for (int i = 0; i < 3; ++i) scene.AddModelToCubeFrame(*ModelFactory::_pSingleton->Create(nullptr), true);
        scene.AddParticleEffect(new ParticleEffect());
        Camera* camera = Camera::Create();
        scene.SetCamera(*camera);
        // The models and the effect hang under the cube frame, so the second child of the world
        // comes from SetCamera.
        EXPECT_EQ(scene.GetWorld()->GetChildCount(), 2);
        scene.Clear();
        EXPECT_TRUE(scene.GetModels().empty());
        EXPECT_TRUE(scene.GetParticleEffects().empty());
        // The scene must stay usable after Clear. This model is left for the scene's destructor,
        // which has to delete it.
        scene.AddModelToRoot(*ModelFactory::_pSingleton->Create(nullptr), true);
        // The camera belongs to the test, so it is taken out of the scene before it is destroyed.
        scene.RemoveCamera();
        Camera::Destroy(camera);
    }
    // The fixture checks the engine objects are all gone.
}

}  // namespace
