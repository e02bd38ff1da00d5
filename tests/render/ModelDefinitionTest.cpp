// The model list, the definition cache, the default materials and the morph base.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "RenderTestSupport.h"
#include "app/Maths.h"
#include "platform/threads.h"
#include "render/AlchemyUtils.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"

namespace {

// Checks how a text list becomes cached model definitions and what is changed in them on the way.
// Tests put igb files and a list in place, load the list through the shared ModelDefinitionManager
// and then look definitions up by name. A name holding "_ab" selects a morphing definition, which
// builds five bulge targets from its geometry or goes without them when the geometry does not
// allow it. A missing model file stops the loading thread, so that case runs on a thread of its
// own.
constexpr float kEps = 1e-5f;
const eng::Vec4f kWhite{1, 1, 1, 1};

// The primitive attribute set of a plain model (root -> primitive set -> geometry).
eng::AttrSet* PrimitiveSet(ModelDefinition* d) { return eng::As<eng::AttrSet>(d->GetGroup()->GetChild(0)); }

// Returns the first attribute of kind T or null; the tests use the null to show that an attribute
// was stripped.
template <class T> T* FindAttr(eng::AttrSet* set) {
    for (eng::Attr* a : set->GetAttributes())
        if (T* t = eng::As<T>(a)) return t;
    return nullptr;
}

class ModelDefinitionTest : public RenderTest {
protected:
    void PutModel(const std::string& name) {
        // Colours and a material mode that the definition must strip.
        nlohmann::json extras = {{"colour", {1, 0, 0, 1}}, {"materialMode", "diffuse"}};
        rtest::PutFile("igb/" + name + ".igb",
                       rtest::PlainModel(name, rtest::Box(0.5f), {0.2f, 0.3f, 0.4f, 1}, extras));
    }
    ModelDefinitionManager& Manager() { return ModelDefinitionManager::Get(); }
};

TEST_F(ModelDefinitionTest, NamesInTheListMakeTheirKindOfDefinition) {
    for (const char* name : {"foo_ab", "FOO_AB", "fooab", "CurrObj", "cubelights", "x_abc"}) PutModel(name);
    rtest::PutFile("GameData/TSObjects.txt",
                   "* the model list\n"
                   "@Version 3\n"
                   "@G3D foo_ab\n@G3D FOO_AB\n@G3D fooab\n@G3D CurrObj\n@G3D cubelights\n"
                   "/ a comment @G3D skipped\n"
                   "@G3D x_abc");  // the last line has no end
    ASSERT_TRUE(Manager().LoadFromFile("GameData/TSObjects.txt"));
    // Six @G3D entries count; the @Version entry and the one on the line starting with a slash do
    // not.
    EXPECT_EQ(Manager().Count(), 6);

    // The match for "_ab" minds case and need not be at the end: "x_abc" morphs, "FOO_AB" and
    // "fooab" do not. Lookup minds case too, so "currobj" is not found.
    struct Case {
        const char* name;
        bool found;
        bool morphing;
    } cases[] = {
        {"foo_ab", true, true},    {"FOO_AB", true, false},     {"fooab", true, false}, {"CurrObj", true, false},
        {"currobj", false, false}, {"cubelights", true, false}, {"x_abc", true, true},  {"skipped", false, false},
    };
    for (const Case& c : cases) {
        ModelDefinition* d = reinterpret_cast<ModelDefinition*>(&Manager());  // a marker left untouched on failure
        ModelDefinition* const marker = d;
        EXPECT_EQ(Manager().Find(c.name, d), c.found) << c.name;
        if (!c.found) {
            EXPECT_EQ(d, marker) << c.name;
            continue;
        }
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->IsMorphing(), c.morphing) << c.name;
    }
}

TEST_F(ModelDefinitionTest, MaterialsAreTheGamesAndFileColoursGo) {
    for (const char* name : {"plain", "CurrObj", "CUBELIGHTS"}) PutModel(name);
    rtest::PutFile("GameData/TSObjects.txt", "@G3D plain\n@G3D CurrObj\n@G3D CUBELIGHTS\n");
    ASSERT_TRUE(Manager().LoadFromFile("GameData/TSObjects.txt"));

    // The file's own colour (0.2, 0.3, 0.4) must not survive. The two special names go white in
    // all four colours, and "CUBELIGHTS" shows that capitals do not prevent this.
    struct Case {
        const char* name;
        eng::Vec4f ambient, diffuse, specular, emissive;
        bool depthWritesOff;
    } cases[] = {
        {"plain", {0.4f, 0.4f, 0.4f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, false},
        {"CurrObj", kWhite, kWhite, kWhite, kWhite, true},
        {"CUBELIGHTS", kWhite, kWhite, kWhite, kWhite, false},
    };
    for (const Case& c : cases) {
        ModelDefinition* d = nullptr;
        ASSERT_TRUE(Manager().Find(c.name, d)) << c.name;
        eng::AttrSet* set = PrimitiveSet(d);
        ASSERT_NE(set, nullptr) << c.name;
        eng::MaterialAttr* material = FindAttr<eng::MaterialAttr>(set);
        ASSERT_NE(material, nullptr) << c.name;
        EXPECT_EQ(material->GetAmbient(), c.ambient) << c.name;
        EXPECT_EQ(material->GetDiffuse(), c.diffuse) << c.name;
        EXPECT_EQ(material->GetSpecular(), c.specular) << c.name;
        EXPECT_EQ(material->GetEmissive(), c.emissive) << c.name;
        EXPECT_EQ(FindAttr<eng::ColorAttr>(set), nullptr) << c.name;
        EXPECT_EQ(FindAttr<eng::MaterialModeAttr>(set), nullptr) << c.name;

        // The state attributes are sought on the root and not on the primitive set, so they apply
        // to the whole model.
        auto* root = eng::As<eng::AttrSet>(d->GetGroup());
        ASSERT_NE(root, nullptr);
        eng::DepthWriteStateAttr* depth = FindAttr<eng::DepthWriteStateAttr>(root);
        eng::CullFaceAttr* cull = FindAttr<eng::CullFaceAttr>(root);
        EXPECT_EQ(depth != nullptr, c.depthWritesOff) << c.name;
        if (c.depthWritesOff) {
            EXPECT_FALSE(depth->GetState());
            ASSERT_NE(cull, nullptr);
            EXPECT_FALSE(cull->GetState());
        }
    }
}

TEST_F(ModelDefinitionTest, ADuplicateNameKeepsTheFirstDefinition) {
    rtest::PutFile("igb/twice.igb", rtest::PlainModel("first", rtest::Box(0.5f)));
    rtest::PutFile("GameData/TSObjects.txt", "@G3D twice\n@G3D twice\n");
    // The same name passes through loading twice, yet one cache entry results.
    ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt");
    EXPECT_EQ(Manager().Count(), 1);
    // The second definition is released (the fixture checks nothing is left alive).
}

TEST_F(ModelDefinitionTest, AListWithoutModelsMakesNothing) {
    rtest::PutFile("GameData/TSObjects.txt", "@Version 1 @Other thing\n");
    // False means that no definition was made; other @ words are skipped.
    EXPECT_FALSE(Manager().LoadFromFile("GameData/TSObjects.txt"));
    EXPECT_EQ(Manager().Count(), 0);
}

// Shared by the test and its loader thread. The flag stays false when the thread is stopped before
// LoadFromFile comes back.
struct LoaderRun {
    const char* list;
    bool returned = false;
};

int LoadList(void* argument) {
    auto* run = static_cast<LoaderRun*>(argument);
    ModelDefinitionManager::Get().LoadFromFile(run->list);
    run->returned = true;
    return 0;
}

TEST_F(ModelDefinitionTest, AMissingModelFileStopsTheLoaderNamingTheFile) {
    struct Case {
        const char* list;
        const char* named;
    } cases[] = {
        {"@G3D present\n@G3D absent\n", "igb/absent.igb"},
        {"@G3D present\n@G3D  spaced\n", "igb/.igb"},  // two blanks: an empty name
    };
    PutModel("present");
    for (const Case& c : cases) {
        rtest::PutFile("GameData/list.txt", c.list);
        LoaderRun run{"GameData/list.txt"};
        testing::internal::CaptureStderr();
        // The load stops the thread that calls it, so that must not be the test's own. run lives
        // on this stack, so Join has to come before it goes out of scope.
        std::unique_ptr<plat::Thread> thread = plat::Thread::Start(LoadList, &run, 16384, "loader");
        ASSERT_NE(thread, nullptr);
        EXPECT_FALSE(thread->Join());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(thread->IsStopped()) << c.list;
        EXPECT_FALSE(run.returned) << c.list;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        // "present" comes first in both lists, so the manager is emptied to give the next case a
        // clean start.
        Manager().Clear();
    }
}

TEST_F(ModelDefinitionTest, AMorphingModelNeedsAnAttributeSetRoot) {
    // root transform -> geometry: a copy cannot be made from it.
    rtest::GlbFile file;
    const int mesh = file.AddMesh("thing", rtest::Box(0.5f), file.AddMaterial({1, 1, 1, 1}));
    // One node is both root and mesh holder, and it is a transform, so there is no attribute set
    // to copy.
    const int root = file.AddNode("thing", mesh, "transform");
    file.Node(root)["translation"] = {0, 1, 0};
    file.SetSceneGraph(root);
    rtest::PutFile("igb/thing_ab.igb", file.Bytes());
    rtest::PutFile("GameData/TSObjects.txt", "@G3D thing_ab\n");

    testing::internal::CaptureStderr();
    // Loading still succeeds: the problem is reported by model name, and the definition gets an
    // empty attribute set as its group.
    ASSERT_TRUE(Manager().LoadFromFile("GameData/TSObjects.txt"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("thing_ab"), std::string::npos) << err;

    ModelDefinition* d = nullptr;
    ASSERT_TRUE(Manager().Find("thing_ab", d));
    EXPECT_TRUE(d->IsMorphing());
    ASSERT_NE(d->GetGroup(), nullptr);
    EXPECT_TRUE(d->GetGroup()->IsExactly<eng::AttrSet>());
    EXPECT_EQ(d->GetGroup()->GetChildCount(), 0);
    EXPECT_EQ(MorphModelDefinition::Cast(d)->GetMorphGeometry(), nullptr);

    // Its models are safe to use.
    Model* model = ModelFactory::_pSingleton->Create(d);
    model->SetMorphing(0.05f);
    model->ClearMorph();
    model->SetTransparency(0.5f);
    ModelFactory::_pSingleton->Destroy(model);
}

TEST_F(ModelDefinitionTest, WithoutAMorphBaseTheModelKeepsItsGeometry) {
    // A geometry node with a second attribute allows no morph base.
    eng::AttrSet* root = eng::AttrSet::Create();
    root->SetName("odd_ab");
    eng::AttrSet* primitive = eng::AttrSet::Create();
    eng::Geometry* geometry = eng::Geometry::Create();
    eng::GeometryAttr* g = eng::GeometryAttr::Create();
    eng::VertexArray* vertices = eng::VertexArray::Create(eng::kVertexPosition, 3);
    g->SetVertexArray(vertices);
    g->ConfigurePrimitive(eng::PrimitiveType::Triangles, 1, 0);
    eng::CullFaceAttr* extra = eng::CullFaceAttr::Create();
    geometry->GetAttributes().Append(g);
    // This second attribute rules out the morph base; the graph otherwise has the shape of a plain
    // model.
    geometry->GetAttributes().Append(extra);
    root->AppendChild(primitive);
    primitive->AppendChild(geometry);

    {
        // Built directly, without the manager. At the end of the block the model, declared last,
        // goes before the definition, and both go before the nodes are released.
        MorphModelDefinition definition(root);
        EXPECT_EQ(definition.GetMorphGeometry(), nullptr);
        std::unique_ptr<Model> model(ModelFactory::_pSingleton->Create(&definition));
        auto* engineModel = static_cast<ModelAlchemy*>(model.get());
        EXPECT_EQ(engineModel->GetGeometryGroup(), root);  // drawn as loaded
        EXPECT_EQ(FindNodeByType(eng::MorphInstance::StaticKind(), engineModel->GetGeometryGroup()), nullptr);
        model->SetMorphing(0.05f);  // nothing to pulse
        EXPECT_FALSE(engineModel->IsPulsing());
    }
    for (eng::Object* o : std::initializer_list<eng::Object*>{root, primitive, geometry, g, vertices, extra})
        o->Release();
}

TEST(BulgeDisplacement, PushesVerticesNearTheAxisOutAlongIt) {
    const eng::Vec3f x = eng::Vec3f::XVector;
    const eng::Vec3f diagonal = eng::Vec3f{1, 1, 1}.Normalized();
    // On this axis the cosine of a vertex on it rounds to just above 1.
    const eng::Vec3f slanted = eng::Vec3f{1.0f, 0.002f, 0.37f}.Normalized();
    // The cases put the bulge's centre at -0.2 on the axis. The points (0.3, 0.25) and (0.3, 0.5)
    // are both 0.5 ahead of it: the first is pushed by 0.25 * cos(0.7855), about 0.177, the second
    // by nothing. Points level with the centre or behind it do not move.
    struct Case {
        const char* what;
        eng::Vec3f position, axis;
        float along;  // expected displacement along the axis
    } cases[] = {
        {"on the axis", {0.5f, 0, 0}, x, 0.25f},
        {"on a slanted axis", diagonal * 0.7f, diagonal, 0.25f},
        {"on a slanted axis, far out", diagonal * 3.3f, diagonal, 0.25f},
        {"on an axis where the cosine rounds above 1", slanted * 0.3f, slanted, 0.25f},
        {"a quarter off the axis", {0.3f, 0.25f, 0}, x, 0.25f * std::cos(3.142f * 0.25f)},
        {"at the edge of the bulge", {0.3f, 0.5f, 0}, x, 0.0f},
        {"beside the centre", {-0.2f, 0.3f, 0}, x, 0.0f},
        {"behind the centre", {-0.5f, 0, 0}, x, 0.0f},
        {"at the centre", {-0.2f, 0, 0}, x, 0.0f},
    };
    for (const Case& c : cases) {
        const eng::Vec3f d = MorphModelDefinition::BulgeDisplacement(c.position, c.axis);
        // A cosine just above 1 makes acos, or the root of 1 minus its square, give NaN.
        EXPECT_FALSE(std::isnan(d.x) || std::isnan(d.y) || std::isnan(d.z)) << c.what;
        // Looser than kEps: with 3.142 for pi, 0.25 * cos(3.142 * 0.5) at the edge is about
        // -0.00005 and not 0.
        EXPECT_NEAR(d.Dot(c.axis), c.along, 1e-4f) << c.what;
        // Takes off the part along the axis; what remains must vanish, so vertices do not move
        // sideways.
        EXPECT_NEAR((d - c.axis * d.Dot(c.axis)).Length(), 0.0f, kEps) << c.what;
    }
}

TEST_F(ModelDefinitionTest, MorphBaseHasFiveTargetsOverTheVerticesTheirBulgesMove) {
    eng::GeometryAttr* g = eng::GeometryAttr::Create();
    eng::VertexArray* vertices = eng::VertexArray::Create(eng::kVertexPosition, 4);
    // The vertices lie on different half axes, so a target can move some and leave others.
    const eng::Vec3f points[4] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}, {0, 0, 0.5f}};
    for (int i = 0; i < 4; ++i) vertices->SetPosition(i, points[i]);
    g->SetVertexArray(vertices);
    g->ConfigurePrimitive(eng::PrimitiveType::TriangleStrip, 1, 0);
    g->SetPrimitiveLength(0, 4);

    // BuildMorphBase draws its axes at random. Seeding again with the same value lets the loop
    // below repeat the draws, provided the order matches: for each target first the turn about Z,
    // then the one about X.
    std::srand(11);
    eng::MorphBase* base = MorphModelDefinition::BuildMorphBase(*g);
    // The same draws give the axes.
    std::srand(11);
    ASSERT_EQ(base->GetMaxCoefficients(), 5);
    EXPECT_EQ(base->GetVertexArray(), vertices);
    EXPECT_EQ(base->GetPrimitiveType(), eng::PrimitiveType::TriangleStrip);
    EXPECT_EQ(base->GetPrimitiveLength(0), 4);
    int listed = 0;
    for (int k = 0; k < 5; ++k) {
        // Targets sit 72 degrees apart about Z with up to 9 degrees added: target 2 falls between
        // 144 and 153.
        const float z = static_cast<float>(72 * k + Random(10));
        const float x = static_cast<float>(Random(90) - 45);
        eng::Matrix4f m;
        m.MakeRotationRadians(x * eng::kDegToRad, 0, z * eng::kDegToRad);
        const eng::Vec3f axis = eng::Vec3f::XVector.TransformVector(m);
        const eng::IntList* indices = base->GetPositionIndexArray(k);
        const eng::Vec3fList* displacements = base->GetPositionDisplacementVec(k);
        ASSERT_NE(indices, nullptr);
        ASSERT_NE(displacements, nullptr);
        ASSERT_EQ(indices->Count(), displacements->Count()) << k;
        // Every vertex the bulge moves is listed once, in order, with its displacement; a vertex
        // it leaves alone is not.
        int j = 0;
        for (int i = 0; i < 4; ++i) {
            const eng::Vec3f expected = MorphModelDefinition::BulgeDisplacement(points[i], axis);
            // This must agree with the rule by which BuildMorphBase leaves a vertex out, or j
            // falls out of step with the list.
            if (expected == eng::Vec3f{}) continue;
            ASSERT_LT(j, indices->Count()) << "target " << k << " vertex " << i;
            EXPECT_EQ(indices->Get(j), i) << "target " << k;
            EXPECT_NEAR((displacements->Get(j) - expected).Length(), 0.0f, kEps) << "target " << k << " vertex " << i;
            ++j;
        }
        EXPECT_EQ(j, indices->Count()) << "target " << k;
        listed += j;
    }
    // Zero would mean that the loop compared nothing, and 20 that no target left a vertex out.
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, 5 * 4);
    // Target 0 points near +X (0-9 degrees about Z), so the vertex on +X bulges out.
    ASSERT_GT(base->GetPositionIndexArray(0)->Count(), 0);
    EXPECT_EQ(base->GetPositionIndexArray(0)->Get(0), 0);
    // A vertex right on the axis moves by 0.25, so 0.1 leaves room for an axis some degrees off.
    EXPECT_GT(base->GetPositionDisplacementVec(0)->Get(0).x, 0.1f);
    base->Release();
    g->Release();
    vertices->Release();
}

}  // namespace
