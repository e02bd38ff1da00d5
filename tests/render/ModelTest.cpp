// The engine model: motion, spin, scale, fade, transparency, geometry and the morph pulse.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/platform.h"
#include "render/AlchemyUtils.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ModelHead.h"
#include "render/Scene.h"
#include "render/tbAlphaShaderNode.h"

namespace {

// Drives engine models through fixed time steps and compares their matrix, fade node and geometry
// with values worked out by hand. A test first puts sphere models on the memory disc, then loads a
// list that names them, then makes models from the resulting definitions; a null definition gives
// an empty model, enough for the matrix tests. Tests on the first fixture own their models and
// delete them directly. Those on the second hand them back to the singleton factory with keeping
// switched on, so that a destroyed model can be reused. Results that involve rounding are compared
// within a small tolerance.
constexpr float kEps = 1e-5f;

// Compares all sixteen entries. The checks don't stop at the first mismatch, so a wrong matrix
// reports each differing entry with its row and column.
void ExpectMatrixNear(const eng::Matrix4f& a, const eng::Matrix4f& b, float eps = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], eps) << "row " << r << " column " << c;
}

// Takes degrees, as the model's own rotation calls do, and converts them for the matrix, which
// works in radians. The result has no translation.
eng::Matrix4f Rotation(float degrees, const eng::Vec3f& axis) {
    eng::Matrix4f m;
    m.MakeRotationRadians(degrees * eng::kDegToRad, axis);
    return m;
}

class ModelTest : public RenderTest {
protected:
    // Loads the listed models, each a file of the same name on the memory disc.
    void LoadModels(const std::string& list) {
        // The list holds one "@G3D name" line per model. A failed load leaves only this helper,
        // because a fatal assertion returns from the function it stands in; the calling test
        // carries on.
        rtest::PutFile("GameData/TSObjects.txt", list);
        ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    }
    // A null definition is allowed and gives a model without geometry or fade node. The unique_ptr
    // deletes the model itself instead of going through the factory's Destroy, so models made here
    // are not handed back for reuse. The cast relies on the factory creating a ModelAlchemy.
    std::unique_ptr<ModelAlchemy> Make(ModelDefinition* d) {
        return std::unique_ptr<ModelAlchemy>(static_cast<ModelAlchemy*>(ModelFactory::_pSingleton->Create(d)));
    }
    // Each model is the same sphere of radius 0.5, so two of them differ in nothing but their
    // name.
    void PutBall(const char* name) {
        rtest::PutFile(std::string("igb/") + name + ".igb", rtest::PlainModel(name, rtest::Sphere(0.5f)));
    }
};

// A fade of 2 s advanced in steps of 0.5 s loses a quarter of the alpha each time: 0.75, 0.5,
// 0.25, 0. The model must stay alive through the third step and die on the fourth, when alpha
// reaches 0.
TEST_F(ModelTest, FadeRunsFromOpaqueToGoneAndKillsOnTheLastStep) {
    PutBall("ball");
    LoadModels("@G3D ball\n");
    auto model = Make(rtest::Definition("ball"));
    Tamber::tbAlphaShaderNode* fade = model->GetFadeNode();
    ASSERT_NE(fade, nullptr);
    // The node starts switched off, so an untouched model is drawn opaque; the first update of the
    // fade switches it on.
    EXPECT_FALSE(fade->getState());

    model->SetFadeAndRemoveTime(2.0f);
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (int step = 0; step < 4; ++step) {
        model->Update(0.5f);
        EXPECT_TRUE(fade->getState()) << "step " << step;
        EXPECT_NEAR(fade->getAlpha(), expected[step], kEps) << "step " << step;
        EXPECT_EQ(model->IsAlive(), step < 3) << "step " << step;
    }
    // With the fade over, transparency is left alone.
    model->SetTransparency(0.6f);
    // If the finished fade still wrote its alpha, this update would put 0 back over the 0.6.
    model->Update(0.5f);
    EXPECT_NEAR(fade->getAlpha(), 0.6f, kEps);
}

// All cases run on one model, in order, so the state left by one is the start of the next. Calls
// that switch the node off come after ones that switched it on, so a call that did nothing would
// be noticed.
TEST_F(ModelTest, TransparencyCallsSwitchTheFadeNode) {
    PutBall("ball");
    LoadModels("@G3D ball\n");
    auto model = Make(rtest::Definition("ball"));
    Tamber::tbAlphaShaderNode* fade = model->GetFadeNode();

    struct Case {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*call)(Model&);
        bool enabled;
        float alpha;  // when enabled
    } cases[] = {
        {"0.999", [](Model& m) { m.SetTransparency(0.999f); }, true, 0.999f},
        {"exactly 1", [](Model& m) { m.SetTransparency(1.0f); }, false, 0},
        {"0", [](Model& m) { m.SetTransparency(0.0f); }, true, 0.0f},
        {"semi-transparent", [](Model& m) { m.MakeSemiTransparent(); }, true, 0.5f},
        {"opaque", [](Model& m) { m.MakeOpaque(); }, false, 0},
        {"colour", [](Model& m) { m.SetColor(1, 0, 0, 1); }, true, 0.2f},
        {"original colours", [](Model& m) { m.UseOriginalColors(); }, false, 0},
    };
    for (const Case& c : cases) {
        c.call(*model);
        EXPECT_EQ(fade->getState(), c.enabled) << c.what;
        // Alpha means nothing while the node is off, so it is compared only for the cases that
        // enable it.
        if (c.enabled) {
            EXPECT_NEAR(fade->getAlpha(), c.alpha, kEps) << c.what;
        }
    }
}

TEST_F(ModelTest, SpinTurnsAboutUpThenAtThenRightInTheModelsOwnFrame) {
    auto model = Make(nullptr);
    eng::Matrix4f start;
    // A tilted and displaced start makes the side of the multiplication matter; from an identity
    // matrix, turning in the model's own frame and in the parent's would look the same.
    start.MakeRotationRadians(0.3f, 0.2f, 0.1f);
    start.SetTranslation({1, 2, 3});
    model->SetMatrix(start);

    // The three rates are in degrees per second and differ from one another, so mixed-up axes
    // would show. Half a second turns them into 20, 30 and 40 degrees.
    model->SetRotatingAroundUp(40.0f);
    model->SetRotatingAroundAt(60.0f);
    model->SetRotatingAroundRight(80.0f);
    model->Update(0.5f);

    // Each turn multiplies on the left of the matrix so far, so the first one applied, up (Y) by
    // 20, stands next to the start, and the last, right (X) by 40, stands outermost.
    const eng::Matrix4f expected = Rotation(40.0f, eng::Vec3f::XVector) * Rotation(30.0f, eng::Vec3f::ZVector) *
                                   Rotation(20.0f, eng::Vec3f::YVector) * start;
    ExpectMatrixNear(*model->GetMatrix(), expected);
    // Turning in its own frame leaves the model's place untouched, hence the exact comparison.
    EXPECT_EQ(model->GetMatrix()->GetTranslation(), start.GetTranslation());
    // Another order gives another matrix, so the order above is what was checked.
    const eng::Matrix4f other = Rotation(20.0f, eng::Vec3f::YVector) * Rotation(30.0f, eng::Vec3f::ZVector) *
                                Rotation(40.0f, eng::Vec3f::XVector) * start;
    EXPECT_GT(std::fabs(other[0][1] - expected[0][1]) + std::fabs(other[2][0] - expected[2][0]), 1e-3f);
}

// Spin depends on a flag for the axis as well as on its rate: setting a rate sets or clears the
// flag, and StopRotating clears it without touching the rate.
TEST_F(ModelTest, RotationFlagsFollowTheRates) {
    auto model = Make(nullptr);
    const eng::Matrix4f start = *model->GetMatrix();

    model->SetRotatingAroundUp(90.0f);
    model->SetRotatingAroundUp(0.0f);  // a rate of 0 clears the flag
    model->Update(1.0f);
    ExpectMatrixNear(*model->GetMatrix(), start);

    model->SetRotatingAroundAt(90.0f);
    model->StopRotating();  // the rate stays, the rotation stops
    model->Update(1.0f);
    ExpectMatrixNear(*model->GetMatrix(), start);

    // Setting the same rate again must start the spin afresh, so the setter can't skip its work
    // because the value is unchanged. The matrix was still the identity, which is why the expected
    // result is the bare rotation.
    model->SetRotatingAroundAt(90.0f);
    model->Update(1.0f);
    ExpectMatrixNear(*model->GetMatrix(), Rotation(90.0f, eng::Vec3f::ZVector));
}

// Velocity is updated before the position. With steps of 0.5 s, the first gives velocity (1, 1, 0)
// and place (1.5, 2.5, 3), the second (1, 2, 0) and (2, 3.5, 3). Moving first and accelerating
// afterwards would end at y = 2.5.
TEST_F(ModelTest, MotionMovesTheMatrixButNotThePositionLastSet) {
    auto model = Make(nullptr);
    const eng::Vec3f p{1, 2, 3}, v{1, 0, 0}, a{0, 2, 0};
    model->SetInitialPosition(&p);
    model->SetVelocity(&v);
    model->SetAcceleration(&a);
    model->Update(0.5f);  // velocity (1, 1, 0) first, then the step
    model->Update(0.5f);  // velocity (1, 2, 0)

    // GetPosition returns what was last set, not where the motion has brought the model; the
    // current place has to be read from the matrix.
    EXPECT_EQ(*model->GetPosition(), p);
    const eng::Vec3f t = model->GetMatrix()->GetTranslation();
    EXPECT_NEAR(t.x, 2.0f, kEps);
    EXPECT_NEAR(t.y, 3.5f, kEps);
    EXPECT_NEAR(t.z, 3.0f, kEps);
    EXPECT_NEAR(model->GetVelocity()->y, 2.0f, kEps);
}

TEST_F(ModelTest, OwnFrameAndParentFrameRotations) {
    auto model = Make(nullptr);
    const eng::Vec3f p{2, 0, 0};
    model->SetPosition(&p);

    // Turning about its own origin changes the axes only, so the translation stays exactly (2, 0,
    // 0).
    model->RotateAroundVector(eng::Vec3f::ZVector, 90.0f);  // about its own origin
    EXPECT_EQ(model->GetMatrix()->GetTranslation(), p);

    // Here the translation turns too: 90 degrees about Z takes (2, 0, 0) to (0, 2, 0).
    model->AddRotation(&eng::Vec3f::ZVector, 90.0f);  // the whole placement, about the parent's origin
    const eng::Vec3f t = model->GetMatrix()->GetTranslation();
    EXPECT_NEAR(t.x, 0.0f, kEps);
    EXPECT_NEAR(t.y, 2.0f, kEps);
}

// Scale multiplies what is there, while SetScale sets the final row lengths whatever they were
// before. After Scale(3), SetScale(2) must give lengths of 2, not 6.
TEST_F(ModelTest, SetScaleKeepsRotationAndTranslation) {
    auto model = Make(nullptr);
    eng::Matrix4f m = Rotation(30.0f, eng::Vec3f::ZVector);
    m.SetTranslation({4, 5, 6});
    model->SetMatrix(m);
    model->Scale(3.0f);  // relative: lengths 3

    model->SetScale(2.0f);
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(model->GetMatrix()->Row(row).Length(), 2.0f, kEps) << row;
        const eng::Vec3f dir = model->GetMatrix()->Row(row) / 2.0f;
        // Both rows have length 1 here, so a dot product of 1 means they point the same way: the
        // rescaling kept the rotation.
        EXPECT_NEAR(dir.Dot(m.Row(row)), 1.0f, kEps) << row;
    }
    EXPECT_EQ(model->GetMatrix()->GetTranslation(), (eng::Vec3f{4, 5, 6}));

    model->SetScale(eng::Vec3f{1, 2, 3});
    // Rows 0, 1 and 2 get lengths 1, 2 and 3. The uniform 2 set before is replaced, not multiplied
    // in, which would give 2, 4 and 6.
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(model->GetMatrix()->Row(row).Length(), row + 1.0f, kEps);
}

// A scale of 0 wipes out the axes, so rescaling by dividing by the old length would give 0/0 and
// fill the matrix with NaN. Only finite rows of the right length are required afterwards; their
// directions are not compared, since the old rotation can't be recovered.
TEST_F(ModelTest, ScaleBackFromZeroStaysFinite) {
    auto model = Make(nullptr);
    model->SetScale(0.0f);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(model->GetMatrix()->Row(row).Length(), 0.0f);
    model->SetScale(2.0f);
    for (int row = 0; row < 3; ++row) {
        const eng::Vec3f r = model->GetMatrix()->Row(row);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << row;
        EXPECT_NEAR(r.Length(), 2.0f, kEps) << row;
    }
}

TEST_F(ModelTest, OrientationFromZAndY) {
    auto model = Make(nullptr);
    const eng::Vec3f p{1, 1, 1};
    model->SetPosition(&p);
    eng::Vec3f z{1, 0, 0}, y{0, 0, -1};
    model->SetOrientationZY(&z, &y);
    // The missing X axis comes from Y cross Z, in that order, which keeps the frame right-handed.
    // For these vectors it is (0, -1, 0); the reverse order would flip its sign.
    EXPECT_EQ(model->GetMatrix()->Row(0), y.Cross(z));
    EXPECT_EQ(model->GetMatrix()->Row(1), y);
    EXPECT_EQ(model->GetMatrix()->Row(2), z);
    EXPECT_EQ(model->GetMatrix()->GetTranslation(), p);
}

TEST_F(ModelTest, WorldPositionGoesThroughTheParent) {
    auto parent = Make(nullptr);
    auto child = Make(nullptr);
    eng::Matrix4f m = Rotation(90.0f, eng::Vec3f::ZVector);
    m.SetTranslation({10, 0, 0});
    parent->SetMatrix(m);
    const eng::Vec3f p{1, 0, 0};
    child->SetPosition(&p);
    eng::Vec3f world;
    child->GetWorldPosition(&world);
    // Without a parent, the world position is the local one.
    EXPECT_EQ(world, p);
    child->SetParent(*parent);
    child->GetWorldPosition(&world);
    // The parent turns (1, 0, 0) into (0, 1, 0) and then adds its own offset of (10, 0, 0), giving
    // (10, 1, 0).
    EXPECT_NEAR(world.x, 10.0f, kEps);
    EXPECT_NEAR(world.y, 1.0f, kEps);
}

// An empty model has a root node but no fade node and no geometry group, so every look operation
// has to cope with finding nothing to work on.
TEST_F(ModelTest, EmptyModelIgnoresLookOperations) {
    auto model = Make(nullptr);
    EXPECT_EQ(model->GetFadeNode(), nullptr);
    EXPECT_EQ(model->GetRootNode()->GetChildCount(), 0);
    model->SetTransparency(0.5f);
    model->SetFadeAndRemoveTime(1.0f);
    model->SetMorphing(0.1f);
    model->ClearMorph();
    model->ResetAnimation(nullptr);
    // One update of 2 s steps well past the fade time of 1 s. The timer belongs to the model and
    // runs without a fade node.
    model->Update(2.0f);
    EXPECT_FALSE(model->IsAlive());  // the fade still times out
    auto child = Make(nullptr);
    model->AddChild(child.get());
    EXPECT_EQ(model->GetRootNode()->GetChildCount(), 1);
}

// A model without joints says so under --verbose, once for its definition however often its
// animation is restarted (a help page's model at every page turn).
TEST_F(ModelTest, AMissingAnimationIsReportedOncePerDefinition) {
    plat::Options verbose;
    verbose.headless = true;
    verbose.verbose = true;
    std::string error;
    ASSERT_TRUE(plat::Init(verbose, error)) << error;
    PutBall("ball");
    PutBall("bell");
    LoadModels("@G3D ball\n@G3D bell\n");
    ModelDefinition* ball = rtest::Definition("ball");
    ModelDefinition* bell = rtest::Definition("bell");
    auto a = Make(ball);
    auto b = Make(ball);
    auto c = Make(bell);
    ::testing::internal::CaptureStderr();
    for (int turn = 0; turn < 3; ++turn) {
        a->ResetAnimation(ball);
        b->ResetAnimation(ball);
        c->ResetAnimation(bell);
    }
    // Nine restarts over three models give two lines. The second ball model stays silent because
    // the report is remembered with the definition, not with the model.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No animation on ball\nNo animation on bell\n");
}

// A normal definition has one geometry group, and its models hang that same group under their own
// fade nodes. Transparency can therefore differ between models while the geometry is shared.
TEST_F(ModelTest, NormalDefinitionsShareTheirGroup) {
    PutBall("ball");
    PutBall("bell");
    LoadModels("@G3D ball\n@G3D bell\n");
    ModelDefinition* ball = rtest::Definition("ball");
    auto a = Make(ball);
    auto b = Make(ball);
    EXPECT_EQ(a->GetGeometryGroup(), ball->GetGroup());
    EXPECT_EQ(b->GetGeometryGroup(), ball->GetGroup());
    // root -> fade node -> shared group
    EXPECT_EQ(a->GetRootNode()->GetChild(0), a->GetFadeNode());
    EXPECT_EQ(a->GetFadeNode()->GetChild(0), ball->GetGroup());

    // The same look: nothing changes; another one: rebuilt.
    eng::Group* before = a->GetGeometryGroup();
    a->CloneGeometry(b.get());
    EXPECT_EQ(a->GetGeometryGroup(), before);
    auto c = Make(rtest::Definition("bell"));
    a->CloneGeometry(c.get());
    EXPECT_EQ(a->GetDefinition(), c->GetDefinition());
    // The new group takes the place of the old one; if it were merely appended, both shapes would
    // be drawn.
    EXPECT_EQ(a->GetFadeNode()->GetChildCount(), 1);
    EXPECT_EQ(a->GetFadeNode()->GetChild(0), rtest::Definition("bell")->GetGroup());

    // No geometry at all: the look operations find nothing.
    a->SwapGeometry(nullptr);
    EXPECT_EQ(a->GetGeometryGroup(), nullptr);
    EXPECT_EQ(a->GetFadeNode()->GetChildCount(), 0);
    a->SetMorphing(0.05f);
    a->ClearMorph();
    a->SwapGeometry(ball);
    EXPECT_EQ(a->GetGeometryGroup(), ball->GetGroup());
}

// The fade node is missing at first and has to be created by the swap. The transparency call
// afterwards shows that the new node is really the one the model uses.
TEST_F(ModelTest, EmptyModelCanTakeAGeometryLater) {
    PutBall("ball");
    LoadModels("@G3D ball\n");
    auto model = Make(nullptr);
    model->SwapGeometry(rtest::Definition("ball"));
    ASSERT_NE(model->GetFadeNode(), nullptr);
    EXPECT_EQ(model->GetGeometryGroup(), rtest::Definition("ball")->GetGroup());
    model->SetTransparency(0.5f);
    EXPECT_TRUE(model->GetFadeNode()->getState());
}

// Morph weights differ from model to model, so a morphing definition can't share its tree as a
// normal one does. Each model gets a copied tree with its own morph instance, while the base
// geometry under the instances stays shared.
TEST_F(ModelTest, MorphingModelsGetTheirOwnMorphInstance) {
    PutBall("ball_ab");
    LoadModels("@G3D ball_ab\n");
    ModelDefinition* def = rtest::Definition("ball_ab");
    ASSERT_TRUE(def->IsMorphing());
    ASSERT_NE(MorphModelDefinition::Cast(def)->GetMorphGeometry(), nullptr);
    auto a = Make(def);
    auto b = Make(def);
    EXPECT_NE(a->GetGeometryGroup(), def->GetGroup());
    EXPECT_NE(a->GetGeometryGroup(), b->GetGeometryGroup());
    auto* morphA = eng::As<eng::MorphInstance>(FindNodeByType(eng::MorphInstance::StaticKind(), a->GetGeometryGroup()));
    ASSERT_NE(morphA, nullptr);
    EXPECT_EQ(morphA->GetBase(), MorphModelDefinition::Cast(def)->GetMorphGeometry());
    EXPECT_EQ(morphA->GetWeightCount(), 5);
    // The copied tree keeps the primitive's attributes (its material).
    auto* copied = eng::As<eng::AttrSet>(a->GetGeometryGroup()->GetChild(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_GE(copied->GetAttributes().Count(), 1);
    // The attribute is a copy as well, so changing one model's material doesn't reach the
    // definition or its other models.
    EXPECT_NE(copied->GetAttributes().Get(0),
              eng::As<eng::AttrSet>(def->GetGroup()->GetChild(0))->GetAttributes().Get(0));
}

TEST_F(ModelTest, PulseVisitsOtherTargetsAndPeaksHalfway) {
    PutBall("ball_ab");
    LoadModels("@G3D ball_ab\n");
    auto model = Make(rtest::Definition("ball_ab"));
    auto* morph =
        eng::As<eng::MorphInstance>(FindNodeByType(eng::MorphInstance::StaticKind(), model->GetGeometryGroup()));
    ASSERT_NE(morph, nullptr);

    // A fixed seed makes the choice of targets repeatable on a given platform; the checks below
    // accept whatever sequence it gives.
    std::srand(7);
    const float dt = 0.0075f;
    int previous = model->GetMorphTarget();
    EXPECT_EQ(previous, 0);
    for (int pulse = 0; pulse < 12; ++pulse) {
        model->SetMorphing(dt);  // starts a pulse at weight 0
        const int target = model->GetMorphTarget();
        // Distance from the last target around the ring of five. Adding 5 keeps the difference
        // from going negative: from target 4 to target 0 it is (0 - 4 + 5) % 5 = 1. A distance of
        // 0 would be the same target twice in a row.
        const int step = (target - previous + 5) % 5;
        EXPECT_TRUE(step == 1 || step == 2) << "pulse " << pulse << ": " << previous << " -> " << target;
        EXPECT_EQ(morph->GetWeight(target), 0.0f);
        float peak = 0.0f;
        int peakStep = 0;
        // The call above only started the pulse, so i counts the calls that advance it. The loop
        // ends after the call that finishes the pulse, which also has to leave the weight at 0.
        for (int i = 1; model->IsPulsing(); ++i) {
            model->SetMorphing(dt);
            // The strict comparison records the first step at which the highest weight is reached.
            if (morph->GetWeight(target) > peak) {
                peak = morph->GetWeight(target);
                peakStep = i;
            }
            // Ends the test if the pulse never finishes, instead of looping for ever.
            ASSERT_LT(i, 100);
        }
        EXPECT_NEAR(peak, 1.0f, 1e-3f);
        EXPECT_EQ(peakStep, 10);                    // 0.075 s in
        EXPECT_EQ(morph->GetWeight(target), 0.0f);  // left at 0 once over
        previous = target;
    }

    // Clearing mid-pulse puts the weight back and keeps the target for the sequence.
    model->SetMorphing(dt);
    model->SetMorphing(dt);
    const int target = model->GetMorphTarget();
    EXPECT_GT(morph->GetWeight(target), 0.0f);
    model->ClearMorph();
    EXPECT_EQ(morph->GetWeight(target), 0.0f);
    EXPECT_FALSE(model->IsPulsing());
    EXPECT_EQ(model->GetMorphTarget(), target);
}

// The copy puts the one morph instance in place of each geometry it meets, descending into
// attribute sets but not into transforms. The result is the number replaced: g1 and g2 count, g3
// under the transform doesn't.
TEST_F(ModelTest, CopyAndReplaceCountsTheGeometriesReplaced) {
    // set(attrs: material) -> [geometry, set -> [geometry, transform -> geometry]]
    eng::AttrSet* source = eng::AttrSet::Create();
    eng::MaterialAttr* material = eng::MaterialAttr::Create();
    source->GetAttributes().Append(material);
    eng::Geometry* g1 = eng::Geometry::Create();
    eng::Geometry* g2 = eng::Geometry::Create();
    eng::Geometry* g3 = eng::Geometry::Create();
    eng::AttrSet* inner = eng::AttrSet::Create();
    eng::Transform* transform = eng::Transform::Create();
    source->AppendChild(g1);
    source->AppendChild(inner);
    inner->AppendChild(g2);
    inner->AppendChild(transform);
    transform->AppendChild(g3);

    eng::AttrSet* destination = eng::AttrSet::Create();
    eng::MorphInstance* morph = eng::MorphInstance::Create();
    EXPECT_EQ(ModelAlchemy::CopyAndReplaceGeometry(destination, source, morph), 2);
    ASSERT_EQ(destination->GetAttributes().Count(), 1);
    EXPECT_NE(destination->GetAttributes().Get(0), material);  // a copy
    EXPECT_TRUE(destination->GetAttributes().Get(0)->IsExactly<eng::MaterialAttr>());
    ASSERT_EQ(destination->GetChildCount(), 2);
    // The same instance hangs under both the outer and the inner set, so one set of weights drives
    // both places.
    EXPECT_EQ(destination->GetChild(0), morph);
    auto* innerCopy = eng::As<eng::AttrSet>(destination->GetChild(1));
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_NE(innerCopy, inner);
    ASSERT_EQ(innerCopy->GetChildCount(), 1);  // the transform is left out
    EXPECT_EQ(innerCopy->GetChild(0), morph);

    // Gives back the references the Create calls handed to this test; parents hold their own on
    // their children. The copied inner set isn't listed, as it belongs to the destination and goes
    // with it. The list's type is spelled out because the pointers have different types.
    for (eng::Object* o :
         std::initializer_list<eng::Object*>{source, material, g1, g2, g3, inner, transform, destination, morph})
        o->Release();
}

// ---- Kept models

// What a model of a definition starts with; a recycled one must be the same.
void ExpectAsNew(ModelAlchemy& model, const char* what) {
    SCOPED_TRACE(what);
    ExpectMatrixNear(*model.GetMatrix(), eng::Matrix4f::Identity());
    EXPECT_EQ(*model.GetPosition(), eng::Vec3f{});
    EXPECT_EQ(*model.GetVelocity(), eng::Vec3f{});
    EXPECT_TRUE(model.IsAlive());
    EXPECT_EQ(model.GetScene(), nullptr);
    EXPECT_EQ(model.GetParent(), nullptr);
    EXPECT_EQ(model.GetAttachedShader(), nullptr);
    EXPECT_EQ(model.GetRootNode()->GetParentCount(), 0);
    // Stops here if the count is wrong, because the next line reads the first child.
    ASSERT_EQ(model.GetRootNode()->GetChildCount(), 1);
    EXPECT_EQ(model.GetRootNode()->GetChild(0), model.GetFadeNode());
    EXPECT_FALSE(model.GetFadeNode()->getState());
    EXPECT_EQ(model.GetFadeNode()->getAlpha(), 1.0f);
    EXPECT_FALSE(model.IsPulsing());
    // The pulse sequence has to start over too, or a recycled model would pick its targets from
    // where its former life ended.
    EXPECT_EQ(model.GetMorphTarget(), 0);
    // Only a morphing model has such an instance; for a plain one the search finds nothing and the
    // weights are skipped.
    if (auto* morph = eng::As<eng::MorphInstance>(
            FindNodeByType(eng::MorphInstance::StaticKind(), model.GetGeometryGroup()))) {
        for (int i = 0; i < morph->GetWeightCount(); ++i) EXPECT_EQ(morph->GetWeight(i), 0.0f) << "target " << i;
    }
    // Nothing left moving it: a second of updates leaves it where it is.
    for (int i = 0; i < 60; ++i) model.Update(1.0f / 60.0f);
    ExpectMatrixNear(*model.GetMatrix(), eng::Matrix4f::Identity());
    EXPECT_TRUE(model.IsAlive());
}

// Runs with keeping switched on. Models come from New as raw pointers and must go back through the
// factory's Destroy, since deleting them directly would bypass the store.
class KeptModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        PutBall("ball");
        PutBall("ball_ab");
        LoadModels("@G3D ball\n@G3D ball_ab\n");
        factory.KeepModels();
    }
    void TearDown() override {
        // Kept models still hold engine objects, so they have to be dropped before the base
        // fixture tears down.
        factory.StopKeeping();
        ModelTest::TearDown();
    }
    ModelAlchemy* New(const char* name) { return static_cast<ModelAlchemy*>(factory.Create(rtest::Definition(name))); }

    // Bound when the fixture is constructed, before SetUp runs, so the singleton must exist by
    // then.
    ModelFactory& factory = *ModelFactory::_pSingleton;
};

TEST_F(KeptModelTest, ADestroyedModelComesBackForItsDefinitionAsANewOne) {
    for (const char* name : {"ball", "ball_ab"}) {
        SCOPED_TRACE(name);
        Scene scene;
        ModelAlchemy* model = New(name);
        ModelAlchemy* child = New("ball");
        // Everything a match does to an object's model: placed, hung under a parent with a child
        // of its own, under a shader's node, moving, spinning, fading, pulsing, killed.
        scene.AddModelToRoot(*model, false);
        scene.AddChildModel(*model, *child);
        auto shaderNode = eng::Ref<eng::Group>::Adopt(eng::Group::Create());
        // Holds a reference across the move, so that taking the root from its parent can't release
        // its last one.
        eng::Ref<eng::Transform> keep(model->GetRootNode());
        RemoveFromFirstParent(*model->GetRootNode());
        shaderNode->AppendChild(model->GetRootNode());
        const eng::Vec3f p{1, 2, 3}, v{0, 1, 0};
        model->SetInitialPosition(&p);
        model->SetVelocity(&v);
        model->SetAcceleration(&v);
        model->SetRotatingAroundUp(90.0f);
        model->SetRotatingAroundAt(45.0f);
        model->SetRotatingAroundRight(30.0f);
        model->SetScale(2.0f);
        model->SetFadeAndRemoveTime(3.0f);
        model->SetTransparency(0.3f);
        model->SetMorphing(0.05f);
        model->Update(0.1f);
        model->Kill();

        // The destroyed model has to leave both sides of the tree, the shader's node above and the
        // child below. The child is not destroyed with it and is still used at the end of the
        // round.
        factory.Destroy(model);
        EXPECT_EQ(factory.KeptModels(), 1);
        EXPECT_EQ(shaderNode->GetChildCount(), 0) << "out of the shader's node";
        EXPECT_EQ(child->GetRootNode()->GetParentCount(), 0) << "its child let go";

        // Made while the first model waits in the store, to show that a kept model is handed out
        // only for its own definition.
        ModelAlchemy* other = New(std::string(name) == "ball" ? "ball_ab" : "ball");
        EXPECT_NE(other, model) << "another definition gets a new model";
        ModelAlchemy* again = New(name);
        EXPECT_EQ(again, model) << "the kept one";
        EXPECT_EQ(factory.KeptModels(), 0);
        ExpectAsNew(*again, "recycled");
        // Built without the factory, so it can't be a recycled one; it confirms that the
        // expectations really describe a new model.
        std::unique_ptr<ModelAlchemy> fresh(new ModelAlchemy(rtest::Definition(name)));
        ExpectAsNew(*fresh, "fresh");
        EXPECT_EQ(again->GetFadeNode()->GetChild(0), again->GetGeometryGroup()) << "its own geometry kept";

        // The room is counted over all definitions together: two of one and one of the other make
        // 3.
        for (ModelAlchemy* m : {again, other, child}) factory.Destroy(m);
        EXPECT_EQ(factory.KeptModels(), 3);
        // Empties the store and then switches keeping back on, so the next round also starts from
        // 0 and its count of 1 holds.
        factory.StopKeeping();
        EXPECT_EQ(factory.KeptModels(), 0);
        factory.KeepModels();
    }
}

TEST_F(KeptModelTest, OnlyPlainModelsOfADefinitionAreKeptWhileThereIsRoomAndKeepingIsOn) {
    // An empty model and a flying head are deleted, not kept.
    factory.Destroy(factory.Create(nullptr));
    // The head has the same definition as a model that would be kept, so it is the type of the
    // model that rules it out.
    factory.Destroy(new ModelHead(rtest::Definition("ball")));
    EXPECT_EQ(factory.KeptModels(), 0);

    // Full: the one past the room is deleted (the fixture's count of live engine objects shows
    // the rest go when keeping stops).
    std::vector<Model*> made;
    // Makes one more than there is room for. All must exist before the first is destroyed,
    // otherwise each Create would take back the model just kept and the store would never fill.
    for (int i = 0; i <= ModelFactory::kKeptModels; ++i) made.push_back(factory.Create(rtest::Definition("ball")));
    for (Model* m : made) factory.Destroy(m);
    EXPECT_EQ(factory.KeptModels(), ModelFactory::kKeptModels);
    factory.StopKeeping();
    EXPECT_EQ(factory.KeptModels(), 0);

    // Not keeping: deleted as always, and nothing is handed out again.
    Model* a = factory.Create(rtest::Definition("ball"));
    factory.Destroy(a);
    EXPECT_EQ(factory.KeptModels(), 0);
}

TEST_F(KeptModelTest, AMorphingGeometrySwappedOutServesTheNextSwapAtRest) {
    ModelAlchemy* preview = New("ball");
    ModelAlchemy* queued = New("ball_ab");
    // Takes over the look of the queued model's definition, not its tree: the preview gets a
    // morphing copy of its own.
    preview->CloneGeometry(queued);
    eng::Group* copy = preview->GetGeometryGroup();
    auto* morph = eng::As<eng::MorphInstance>(FindNodeByType(eng::MorphInstance::StaticKind(), copy));
    ASSERT_NE(morph, nullptr);
    // Leaves a weight behind on purpose, to prove that the kept copy is put back to rest before it
    // is used again.
    morph->SetWeight(2, 0.7f);
    preview->SwapGeometry(rtest::Definition("ball"));
    EXPECT_EQ(factory.KeptGroups(), 1);
    // The copy is off the fade node and lives on only through the factory's store, which keeps the
    // pointers used below valid.
    EXPECT_EQ(copy->GetParentCount(), 0);
    preview->SwapGeometry(rtest::Definition("ball_ab"));
    EXPECT_EQ(preview->GetGeometryGroup(), copy) << "the kept copy";
    // Handing the copy out removes it from the store, so no second model can be given the same
    // one.
    EXPECT_EQ(factory.KeptGroups(), 0);
    EXPECT_EQ(morph->GetWeight(2), 0.0f);
    EXPECT_EQ(preview->GetFadeNode()->GetChild(0), copy);
    // A normal definition's shared tree is never kept.
    ModelAlchemy* plain = New("ball");
    // What is swapped out here is the definition's shared group, which other models may still be
    // showing, so the store must stay empty.
    plain->SwapGeometry(rtest::Definition("ball_ab"));
    EXPECT_EQ(factory.KeptGroups(), 0);
    for (ModelAlchemy* m : {plain, preview, queued}) factory.Destroy(m);
}

}  // namespace
