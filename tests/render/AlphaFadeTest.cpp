// The fade node: plain group while disabled; while enabled, blend, cull and alpha-test
// overrides and a pooled material copy with the node's alpha for each geometry below it;
// nested nodes, the pool's growth, and the life of the shared attributes.
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "render/Camera.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "render/tbAlphaShaderNode.h"

namespace {

using Tamber::tbAlphaShaderNode;
using Tamber::tbMaterialAttrPool;

// Takes over the reference that a Create call hands out without adding another. With an extra one
// the objects would never be freed and the live object count in the last test would not return to
// its start.
template <class T> eng::Ref<T> Adopt(T* p) { return eng::Ref<T>::Adopt(p); }

// One triangle facing +Z.
eng::Ref<eng::Geometry> Triangle(const char* name) {
    auto vertices = Adopt(eng::VertexArray::Create(eng::kVertexPosition | eng::kVertexNormal, 3));
    const eng::Vec3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        vertices->SetPosition(i, corners[i]);
        vertices->SetNormal(i, {0, 0, 1});
    }
    auto attr = Adopt(eng::GeometryAttr::Create());
    attr->SetVertexArray(vertices.Get());
    attr->ConfigurePrimitive(eng::PrimitiveType::Triangles, 1, 0);
    auto geometry = Adopt(eng::Geometry::Create());
    // The name comes back as the Tag of the draw item, which is how ItemOf finds a triangle in the
    // output.
    geometry->SetName(name);
    geometry->GetAttributes().Append(attr.Get());
    return geometry;
}

eng::Ref<eng::MaterialAttr> Material(const eng::Vec4f& diffuse) {
    auto m = Adopt(eng::MaterialAttr::Create());
    // The colours differ from each other, alphas included, so a copy that mixed up two of them or
    // changed the wrong alpha would show. Only the diffuse colour is chosen by the test, since its
    // alpha is the one the node changes.
    m->SetAmbient({0.1f, 0.2f, 0.3f, 0.4f});
    m->SetDiffuse(diffuse);
    m->SetSpecular({0.5f, 0.6f, 0.7f, 0.8f});
    m->SetEmissive({0.05f, 0.06f, 0.07f, 0.9f});
    m->SetShininess(12.0f);
    return m;
}

// An attribute set holding attr over child.
eng::Ref<eng::AttrSet> Over(eng::Attr* attr, eng::Node* child) {
    auto set = Adopt(eng::AttrSet::Create());
    set->GetAttributes().Append(attr);
    set->AppendChild(child);
    return set;
}

eng::Ref<tbAlphaShaderNode> FadeNode(bool enabled, float alpha) {
    // The first node alive also makes the shared attributes and the material pool, so a test has
    // to hold a node before it can use the pool.
    auto node = Adopt(tbAlphaShaderNode::instantiate());
    node->setState(enabled);
    node->setAlpha(alpha);
    return node;
}

// A drawing traversal with the fade node's function installed, as the camera does it.
class Drawing {
public:
    Drawing() : m_Traversal(Adopt(eng::Traversal::Create())) {
        // The fading is done by this function, looked up by the node's kind, so it has to be
        // installed before the first Draw.
        m_Traversal->SetFunction(tbAlphaShaderNode::StaticKind(), Tamber::igCommonTraverseTbAlphaShaderNode);
    }
    // Returns a reference into the traversal's own output, which the next Draw resets. A test that
    // compares two drawings has to copy the first one.
    const std::vector<eng::DrawItem>& Draw(eng::Node* root) {
        m_Traversal->GetOutput().Reset();
        m_Traversal->Apply(root);
        return m_Traversal->GetOutput().Items();
    }
    eng::Traversal& Get() { return *m_Traversal; }

private:
    eng::Ref<eng::Traversal> m_Traversal;
};

// Returns the first item with this tag, or null when nothing by that name was drawn. The pointer
// leads into items and lasts only as long as they do.
const eng::DrawItem* ItemOf(const std::vector<eng::DrawItem>& items, const char* tag) {
    for (const eng::DrawItem& item : items)
        if (std::string(item.Tag()) == tag) return &item;
    return nullptr;
}

// Compares exactly, floats included: both states are expected to come from the same attributes
// with no arithmetic between them.
void ExpectSameState(const eng::RenderState& a, const eng::RenderState& b, const char* what) {
    EXPECT_EQ(a.hasMaterial, b.hasMaterial) << what;
    EXPECT_EQ(a.ambient, b.ambient) << what;
    EXPECT_EQ(a.diffuse, b.diffuse) << what;
    EXPECT_EQ(a.specular, b.specular) << what;
    EXPECT_EQ(a.emissive, b.emissive) << what;
    EXPECT_EQ(a.shininess, b.shininess) << what;
    EXPECT_EQ(a.texture, b.texture) << what;
    EXPECT_EQ(a.blend, b.blend) << what;
    EXPECT_EQ(a.blendSrc, b.blendSrc) << what;
    EXPECT_EQ(a.blendDst, b.blendDst) << what;
    EXPECT_EQ(a.depthWrite, b.depthWrite) << what;
    EXPECT_EQ(a.cull, b.cull) << what;
    EXPECT_EQ(a.cullMode, b.cullMode) << what;
    EXPECT_EQ(a.alphaTest, b.alphaTest) << what;
    EXPECT_EQ(a.lighting, b.lighting) << what;
}

// Checks the overrides an enabled node puts in force whatever the outer state is. The material is
// left to the caller, as geometry without one is a valid case.
void ExpectFadedState(const eng::RenderState& s, const char* what) {
    EXPECT_TRUE(s.blend) << what;
    EXPECT_EQ(s.blendSrc, eng::BlendFactor::SrcAlpha) << what;
    EXPECT_EQ(s.blendDst, eng::BlendFactor::OneMinusSrcAlpha) << what;
    EXPECT_TRUE(s.cull) << what;
    EXPECT_EQ(s.cullMode, eng::CullMode::Back) << what;
    EXPECT_FALSE(s.alphaTest) << what;
}

class AlphaFadeTest : public RenderTest {};

TEST_F(AlphaFadeTest, DisabledNodeDrawsExactlyAsAPlainGroup) {
    // Outer state the node must leave alone: alpha test on, blending off, culling off.
    auto alphaTest = Adopt(eng::AlphaStateAttr::Create());
    alphaTest->SetState(true);
    auto red = Material({1, 0, 0, 1});
    auto green = Material({0, 1, 0, 0.7f});
    auto a = Triangle("a");
    auto b = Triangle("b");
    auto greenA = Over(green.Get(), a.Get());

    // The same subtree under a disabled fade node and under a plain group.
    auto fade = FadeNode(false, 0.25f);
    auto group = Adopt(eng::Group::Create());
    // Both parents get the very same children, so the geometry pointers of the two drawings can be
    // compared directly.
    for (eng::Group* g : {static_cast<eng::Group*>(fade.Get()), group.Get()}) {
        g->AppendChild(greenA.Get());
        g->AppendChild(b.Get());
    }
    auto fadeRoot = Over(alphaTest.Get(), Over(red.Get(), fade.Get()).Get());
    auto groupRoot = Over(alphaTest.Get(), Over(red.Get(), group.Get()).Get());

    Drawing drawing;
    // Copied, not referenced, because the second Draw resets the output that the first one
    // returned.
    const std::vector<eng::DrawItem> faded = drawing.Draw(fadeRoot.Get());
    const std::vector<eng::DrawItem> plain = drawing.Draw(groupRoot.Get());
    ASSERT_EQ(faded.size(), 2u);
    ASSERT_EQ(plain.size(), faded.size());
    for (size_t i = 0; i < faded.size(); ++i) {
        EXPECT_EQ(faded[i].geometry, plain[i].geometry);
        EXPECT_EQ(faded[i].world, plain[i].world);
        ExpectSameState(faded[i].state, plain[i].state, faded[i].Tag());
    }
    // Triangle a keeps the 0.7 of the green material; the disabled node's own 0.25 must not show.
    // The items come in the order the children were appended, a and then b.
    EXPECT_FLOAT_EQ(faded[0].state.diffuse.w, 0.7f);
    EXPECT_TRUE(faded[1].state.alphaTest);
    // The pool itself exists, since a disabled node makes it too, but it must still be empty.
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetCount(), 0) << "no copies made";
}

TEST_F(AlphaFadeTest, EnabledNodeBlendsCullsAndReplacesEveryMaterialsAlpha) {
    auto alphaTest = Adopt(eng::AlphaStateAttr::Create());
    alphaTest->SetState(true);
    auto material = Material({0.2f, 0.4f, 0.6f, 1.0f});
    auto inside = Triangle("inside");
    auto after = Triangle("after");
    auto fade = FadeNode(true, 0.3f);
    fade->AppendChild(Over(material.Get(), inside.Get()).Get());
    // The temporary reference to the group ends with this line. The set keeps the group alive as
    // its child, so top stays valid as long as root does.
    auto root = Over(alphaTest.Get(), Adopt(eng::Group::Create()).Get());
    eng::Group* top = static_cast<eng::Group*>(root->GetChild(0));
    top->AppendChild(fade.Get());
    // The same material object is used under the node and beside it, so fading it in place would
    // also change the triangle drawn afterwards.
    top->AppendChild(Over(material.Get(), after.Get()).Get());

    Drawing drawing;
    const std::vector<eng::DrawItem>& items = drawing.Draw(root.Get());
    const eng::DrawItem* in = ItemOf(items, "inside");
    const eng::DrawItem* out = ItemOf(items, "after");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);

    ExpectFadedState(in->state, "under the node");
    EXPECT_TRUE(in->state.hasMaterial);
    // Only the diffuse alpha changes, from 1.0 to the node's 0.3. The other colours are compared
    // whole below, so their own alphas, 0.4 in the ambient colour for one, have to survive the
    // copy.
    EXPECT_EQ(in->state.diffuse, (eng::Vec4f{0.2f, 0.4f, 0.6f, 0.3f}));
    EXPECT_EQ(in->state.ambient, material->GetAmbient());
    EXPECT_EQ(in->state.specular, material->GetSpecular());
    EXPECT_EQ(in->state.emissive, material->GetEmissive());
    EXPECT_EQ(in->state.shininess, material->GetShininess());
    EXPECT_EQ(material->GetDiffuse().w, 1.0f) << "the shared material is not touched";

    // The sibling after the node is drawn as before.
    EXPECT_FALSE(out->state.blend);
    EXPECT_FALSE(out->state.cull);
    EXPECT_TRUE(out->state.alphaTest);
    EXPECT_EQ(out->state.diffuse.w, 1.0f);

    // The node puts the traversal back as it found it.
    eng::Traversal& t = drawing.Get();
    // While its children are drawn the node has its own functions in place for geometry and morph
    // instances. Left there, they would fade everything drawn later in the same traversal.
    EXPECT_EQ(t.GetFunction(eng::Geometry::StaticKind()), &eng::TraverseGeometry);
    EXPECT_EQ(t.GetFunction(eng::MorphInstance::StaticKind()), &eng::TraverseMorphInstance);
    for (eng::AttrSlot slot : {eng::AttrSlot::BlendState, eng::AttrSlot::BlendFunction, eng::AttrSlot::CullFace,
                               eng::AttrSlot::AlphaState, eng::AttrSlot::Material})
        EXPECT_EQ(t.GetAttrStackManager().OverrideDepth(slot), 0);
    EXPECT_EQ(Tamber::g_fAlpha, 1.0f);
    // One copy for the one geometry under the node. It still counts as used because a bare
    // traversal does not reset the pool; the camera does that after its draw.
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetUsedCount(), 1);
}

// The state overrides do not depend on a material, but the copy does: with none in force there is
// nothing to copy, so the pool stays empty and the geometry stays without a material.
TEST_F(AlphaFadeTest, WithNoMaterialInForceTheNodePushesOverridesButNoCopy) {
    auto bare = Triangle("bare");
    auto fade = FadeNode(true, 0.4f);
    fade->AppendChild(bare.Get());

    Drawing drawing;
    const std::vector<eng::DrawItem>& items = drawing.Draw(fade.Get());
    ASSERT_EQ(items.size(), 1u);
    ExpectFadedState(items[0].state, "bare");
    EXPECT_FALSE(items[0].state.hasMaterial);
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetCount(), 0);
    EXPECT_EQ(Tamber::copyMaterialAttr(nullptr), nullptr);
}

TEST_F(AlphaFadeTest, ANestedNodeDoesNotLeakItsAlphaToLaterSiblings) {
    auto material = Material({1, 1, 1, 1});
    auto inner = FadeNode(true, 0.2f);
    auto outer = FadeNode(true, 0.5f);
    auto a = Triangle("inner");
    auto b = Triangle("sibling");
    inner->AppendChild(Over(material.Get(), a.Get()).Get());
    outer->AppendChild(inner.Get());
    // Drawn after the inner node, so the alpha has to return to the outer 0.5, not to the 0.2 just
    // used and not to the default 1.0.
    outer->AppendChild(Over(material.Get(), b.Get()).Get());
    // And a disabled node inside an enabled one keeps the outer fading.
    auto off = FadeNode(false, 0.9f);
    auto c = Triangle("under disabled");
    off->AppendChild(Over(material.Get(), c.Get()).Get());
    // The disabled node's 0.9 must be ignored: it neither sets an alpha of its own nor switches
    // off the overrides of the node around it.
    outer->AppendChild(off.Get());

    Drawing drawing;
    const std::vector<eng::DrawItem>& items = drawing.Draw(outer.Get());
    const struct {
        const char* tag;
        float alpha;
    } cases[] = {{"inner", 0.2f}, {"sibling", 0.5f}, {"under disabled", 0.5f}};
    for (const auto& c : cases) {
        const eng::DrawItem* item = ItemOf(items, c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        EXPECT_FLOAT_EQ(item->state.diffuse.w, c.alpha) << c.tag;
        ExpectFadedState(item->state, c.tag);
    }
    // After the outermost node the global alpha is back at 1.0, so nesting has unwound completely.
    EXPECT_EQ(Tamber::g_fAlpha, 1.0f);
    EXPECT_EQ(drawing.Get().GetFunction(eng::Geometry::StaticKind()), &eng::TraverseGeometry);
}

// Morph instances have a traversal function of their own, so fading plain geometry does not cover
// them. This checks that the node replaces that function as well and restores it.
TEST_F(AlphaFadeTest, AMorphInstanceUnderAnEnabledNodeIsFadedToo) {
    auto vertices = Adopt(eng::VertexArray::Create(eng::kVertexPosition | eng::kVertexNormal, 3));
    vertices->SetPosition(1, {1, 0, 0});
    vertices->SetPosition(2, {0, 1, 0});
    auto base = Adopt(eng::MorphBase::Create());
    base->SetVertexArray(vertices.Get());
    base->ConfigurePrimitive(eng::PrimitiveType::Triangles, 1, 0);
    auto morph = Adopt(eng::MorphInstance::Create());
    morph->SetName("morph");
    morph->SetBase(base.Get());
    auto material = Material({0, 0, 1, 1});
    auto fade = FadeNode(true, 0.6f);
    fade->AppendChild(Over(material.Get(), morph.Get()).Get());

    Drawing drawing;
    const std::vector<eng::DrawItem>& items = drawing.Draw(fade.Get());
    ASSERT_EQ(items.size(), 1u);
    // Makes sure the item really came through the morph path and not as ordinary geometry.
    EXPECT_EQ(items[0].kind, eng::DrawKind::Morph);
    EXPECT_FLOAT_EQ(items[0].state.diffuse.w, 0.6f);
    ExpectFadedState(items[0].state, "morph");
    EXPECT_EQ(drawing.Get().GetFunction(eng::MorphInstance::StaticKind()), &eng::TraverseMorphInstance);
}

TEST_F(AlphaFadeTest, APassThatDrawsNothingTakesNoCopies) {
    auto material = Material({1, 1, 1, 1});
    auto fade = FadeNode(true, 0.5f);
    fade->AppendChild(Over(material.Get(), Triangle("t").Get()).Get());
    Drawing drawing;
    // With the draw flag off the pass still walks the tree but emits no items. A copy taken here
    // would be used up for nothing, so the used count must stay 0.
    drawing.Get().SetFlags(drawing.Get().GetFlags() & ~eng::kTraversalDraw);
    EXPECT_TRUE(drawing.Draw(fade.Get()).empty());
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetUsedCount(), 0);
}

TEST_F(AlphaFadeTest, TheCameraDrawsAFadedModelBlendedAndEmptiesThePool) {
    rtest::PutFile("igb/ball.igb", rtest::PlainModel("ball", rtest::Sphere(0.5f)));
    rtest::PutFile("GameData/TSObjects.txt", "@G3D ball\n");
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ModelDefinition* definition = nullptr;
    ASSERT_TRUE(ModelDefinitionManager::Get().Find("ball", definition));

    Scene scene;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    scene.SetCamera(*camera);
    auto* faded = static_cast<ModelAlchemy*>(ModelFactory::_pSingleton->Create(definition));
    auto* solid = static_cast<ModelAlchemy*>(ModelFactory::_pSingleton->Create(definition));
    scene.AddModelToCubeFrame(*faded, true);
    scene.AddModelToCubeFrame(*solid, true);
    // The value arrives unchanged as the material's alpha, so 0.35 is mostly see-through and 1 is
    // solid. The second model is left alone as the control.
    faded->SetTransparency(0.35f);

    DrawFrame(scene, *camera);
    // The draws are looked up by each model's root node, because both models come from one
    // definition and a name would not tell them apart.
    const eng::DrawRecord* f = LastFrame().FindDrawUnder(faded->GetRootNode());
    const eng::DrawRecord* s = LastFrame().FindDrawUnder(solid->GetRootNode());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(f->materialAlpha, 0.35f);
    ExpectFadedState(f->state, "faded model");
    EXPECT_FLOAT_EQ(s->materialAlpha, 1.0f);
    EXPECT_FALSE(s->state.blend);
    // The traversal tests above leave their copies in use; here the camera has reset the pool by
    // the time the draw returns.
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetUsedCount(), 0) << "reset after the draw";
    // The single faded geometry made the pool grow by one full step. The reset only marks the
    // copies free, so all of them are still there.
    EXPECT_EQ(tbAlphaShaderNode::GetMaterialAttrPool()->GetCount(), tbMaterialAttrPool::kDefaultGrowBy);

    // The camera is declared after the scene and so destroyed before it; the scene has to let go
    // of it first.
    scene.RemoveCamera();
    scene.Clear();
}

TEST_F(AlphaFadeTest, TwoHundredFadedGeometriesGrowThePoolInTheFirstFrameOnly) {
    rtest::PutFile("igb/ball.igb", rtest::PlainModel("ball", rtest::Box(0.1f)));
    rtest::PutFile("GameData/TSObjects.txt", "@G3D ball\n");
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ModelDefinition* definition = nullptr;
    ASSERT_TRUE(ModelDefinitionManager::Get().Find("ball", definition));

    Scene scene;
    std::unique_ptr<Camera> camera = rtest::GameCamera();
    scene.SetCamera(*camera);
    for (int i = 0; i < 200; ++i) {
        Model* model = ModelFactory::_pSingleton->Create(definition);
        // Lays the models out in a grid of 20 columns and 10 rows, 0.01 apart: model 45 lands in
        // column 5, row 2, at (0.05, 0.02, 0). The grid is kept that small so that all 200 are in
        // view, which the draw count below relies on.
        const eng::Vec3f p{0.01f * static_cast<float>(i % 20), 0.01f * static_cast<float>(i / 20), 0.0f};
        model->SetInitialPosition(&p);
        model->SetTransparency(0.5f);
        scene.AddModelToCubeFrame(*model, true);
    }
    // Fetched after the models are made, because the pool exists only while some fade node does.
    tbMaterialAttrPool* pool = tbAlphaShaderNode::GetMaterialAttrPool();
    ASSERT_EQ(pool->GetCount(), 0);

    DrawFrame(scene, *camera);
    ASSERT_EQ(LastFrame().draws.size(), 200u);
    for (const eng::DrawRecord& d : LastFrame().draws) ASSERT_FLOAT_EQ(d.materialAlpha, 0.5f);
    const int grown = pool->GetCount();
    EXPECT_GE(grown, 200);
    // The pool grows in whole steps and stops at the first size that fits, so it overshoots by
    // less than one step. With a step of 64, say, it would stop at 256, below the limit of 264.
    EXPECT_LT(grown, 200 + pool->GetGrowBy()) << "grown only as far as the frame needed";

    // Counted after the first frame, when the copies already exist, so any object the second frame
    // makes shows up as a difference.
    const int objects = eng::LiveObjectCount();
    DrawFrame(scene, *camera);
    EXPECT_EQ(pool->GetCount(), grown) << "the second frame reuses the copies";
    EXPECT_EQ(eng::LiveObjectCount(), objects) << "the second frame makes no engine object";
    // A reused copy still has to be filled in anew, so the alpha is checked again and not just the
    // counts.
    for (const eng::DrawRecord& d : LastFrame().draws) ASSERT_FLOAT_EQ(d.materialAlpha, 0.5f);

    scene.RemoveCamera();
    scene.Clear();
}

TEST_F(AlphaFadeTest, ThePoolGrowsByAtLeastOneAndHandsCopiesOutOncePerFrame) {
    auto node = FadeNode(true, 0.5f);  // makes the shared pool
    tbMaterialAttrPool* pool = tbAlphaShaderNode::GetMaterialAttrPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetGrowBy(), tbMaterialAttrPool::kDefaultGrowBy);
    // A step of zero or less would leave the pool unable to grow, so it is raised to 1. The loop
    // also leaves the step at 1, which is why two copies below give a count of exactly 2.
    for (int growBy : {0, -4}) {
        pool->SetGrowBy(growBy);
        EXPECT_EQ(pool->GetGrowBy(), 1) << growBy;
    }
    auto material = Material({1, 1, 1, 1});
    // Stands in for a node being traversed: copyMaterialAttr takes its alpha from this global. It
    // is put back to 1 right after the copies, as it would otherwise carry over into whatever is
    // drawn next.
    Tamber::g_fAlpha = 0.25f;
    eng::MaterialAttr* first = Tamber::copyMaterialAttr(material.Get());
    eng::MaterialAttr* second = Tamber::copyMaterialAttr(material.Get());
    Tamber::g_fAlpha = 1.0f;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two copies of one material within a frame must be separate objects, since each belongs to
    // its own geometry.
    EXPECT_NE(first, second);
    EXPECT_EQ(pool->GetCount(), 2);
    EXPECT_EQ(first->GetDiffuse().w, 0.25f);
    EXPECT_EQ(first->GetShininess(), 12.0f);

    Tamber::ResetMaterialPool();
    EXPECT_EQ(pool->GetUsedCount(), 0);
    EXPECT_EQ(Tamber::copyMaterialAttr(material.Get()), first) << "the next frame starts again at the first copy";
    // The copy was handed out again, not made, so the count has not moved since before the reset.
    EXPECT_EQ(pool->GetCount(), 2);
    Tamber::ResetMaterialPool();
}

TEST_F(AlphaFadeTest, TheSharedAttributesLiveFromTheFirstNodeToTheLast) {
    // Reads the five shared pointers afresh at each call, so the same check can be repeated at
    // every stage of the nodes' lives.
    auto shared = [] {
        return std::vector<const void*>{tbAlphaShaderNode::GetBlendStateEnable(),
                                        tbAlphaShaderNode::GetBlendFunctionSrcAlphaOneMinusSrcAlpha(),
                                        tbAlphaShaderNode::GetCullFaceBack(), tbAlphaShaderNode::GetAlphaStateDisable(),
                                        tbAlphaShaderNode::GetMaterialAttrPool()};
    };
    // Holds only if no fade node from elsewhere is still alive, as any one of them would keep the
    // shared attributes in place.
    for (const void* p : shared()) EXPECT_EQ(p, nullptr);
    const int before = eng::LiveObjectCount();

    // A disabled node is enough to make them all, although it does not use them while drawing.
    auto first = FadeNode(false, 1.0f);
    const std::vector<const void*> made = shared();
    for (const void* p : made) EXPECT_NE(p, nullptr);
    EXPECT_TRUE(tbAlphaShaderNode::GetBlendStateEnable()->GetState());
    EXPECT_EQ(tbAlphaShaderNode::GetBlendFunctionSrcAlphaOneMinusSrcAlpha()->GetSrc(), eng::BlendFactor::SrcAlpha);
    EXPECT_EQ(tbAlphaShaderNode::GetBlendFunctionSrcAlphaOneMinusSrcAlpha()->GetDst(),
              eng::BlendFactor::OneMinusSrcAlpha);
    EXPECT_TRUE(tbAlphaShaderNode::GetCullFaceBack()->GetState());
    EXPECT_EQ(tbAlphaShaderNode::GetCullFaceBack()->GetMode(), eng::CullMode::Back);
    EXPECT_FALSE(tbAlphaShaderNode::GetAlphaStateDisable()->GetState());

    auto second = FadeNode(true, 0.5f);
    // A copy of a node (a deep copy of a model tree) is a node too.
    auto copy = Adopt(static_cast<tbAlphaShaderNode*>(second->CreateCopy(eng::CopyMethod::Shallow)));
    // The copy must also count as a living node. If it did not, dropping the two originals below
    // would release the attributes while the copy still needs them.
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_TRUE(copy->getState());
    EXPECT_EQ(shared(), made) << "later nodes share what the first made";
    // Drops the node that made the attributes while two others live, which shows that they belong
    // to all nodes together and not to their maker.
    first = nullptr;
    second = nullptr;
    EXPECT_EQ(shared(), made) << "alive while a node is";
    copy = nullptr;
    for (const void* p : shared()) EXPECT_EQ(p, nullptr);
    // The count was taken before the first node, so matching it shows that the nodes, the
    // attributes and the pool are all gone.
    EXPECT_EQ(eng::LiveObjectCount(), before) << "the last node released them";

    // A new first node after the last one has gone makes the attributes again. They are checked
    // only for being there, not against made, as the old addresses mean nothing any more.
    auto again = FadeNode(false, 1.0f);
    for (const void* p : shared()) EXPECT_NE(p, nullptr);
}

}  // namespace
