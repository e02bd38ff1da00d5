// Attribute stacks, traversal order, node selection, replaced traversal functions and the
// recording renderer's records.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "Scenes.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/platform.h"

namespace {

using eng::Ref;

using enginetest::Make;

// Plain pushes and overrides act as two stacks per slot. Top answers from the overrides while
// there is one and from the plain pushes otherwise, and the two kinds are popped by separate
// calls.
TEST(AttrStacks, PushPopAndOverrides) {
    eng::AttrStackManager st;
    auto a = Make<eng::MaterialAttr>(), b = Make<eng::MaterialAttr>(), o1 = Make<eng::MaterialAttr>(),
         o2 = Make<eng::MaterialAttr>();
    // An empty slot gives null instead of failing; FadeGeometry below relies on this when no
    // material is in force.
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), nullptr);
    st.Push(a.Get());
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), a.Get());
    st.PushOverride(o1.Get());
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), o1.Get());  // hides the earlier push
    st.Push(b.Get());
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), o1.Get());  // and the later one
    st.PushOverride(o2.Get());
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), o2.Get());  // the latest override wins
    st.PopOverride(eng::AttrSlot::Material);
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), o1.Get());
    // With the last override gone b shows, not a: a push made while an override hides it is still
    // kept and takes its place in the order.
    st.PopOverride(eng::AttrSlot::Material);
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), b.Get());
    st.Pop(eng::AttrSlot::Material);
    EXPECT_EQ(st.Top(eng::AttrSlot::Material), a.Get());
    EXPECT_EQ(st.Top(eng::AttrSlot::Color), nullptr);  // slots are independent
    st.Pop(eng::AttrSlot::Material);
    st.Pop(eng::AttrSlot::Material);  // popping an empty stack is harmless
    // Three pushes' worth of pops against two pushes must leave the depth at 0, not at -1, or the
    // next push would be miscounted.
    EXPECT_EQ(st.Depth(eng::AttrSlot::Material), 0);
}

// Appends a triangle-list node to parent; its name comes back as the tag of the draw records. The
// vertex count should be a multiple of three, since it is divided to get the primitive count: 6
// vertices make 2 triangles. The positions are not filled in, so this suits checks of order, state
// and counts, not of shape.
eng::Geometry* AddGeometry(eng::Group& parent, const char* name, int vertices = 3) {
    auto va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexNormal, vertices));
    auto ga = Make<eng::GeometryAttr>();
    ga->SetVertexArray(va.Get());
    ga->ConfigurePrimitive(eng::PrimitiveType::Triangles, vertices / 3, 0);
    eng::Geometry* g = eng::Geometry::Create();
    g->SetName(name);
    g->GetAttributes().Append(ga.Get());
    parent.AppendChild(g);
    // Create hands over one reference. It is dropped after the append, when the parent holds its
    // own; released earlier, the node would be gone before it had a parent. The returned pointer
    // is therefore borrowed and good for as long as the parent keeps the node.
    g->Release();
    return g;
}

// Follows the same ownership scheme as AddGeometry: the set ends up as the owner and the caller
// gets a borrowed pointer. The material applies to what is drawn below the set, not to the set's
// siblings.
eng::MaterialAttr* AddMaterial(eng::AttrSet& set, eng::Vec4f diffuse) {
    eng::MaterialAttr* m = eng::MaterialAttr::Create();
    m->SetDiffuse(diffuse);
    set.GetAttributes().Append(m);
    m->Release();
    return m;
}

using enginetest::DrawTwoPasses;
using Scene = enginetest::GameRig;

// Builds world -> model -> set, where set holds "first", the inner set with "second", and "third",
// in that order. The inner set changes material and blending between two draws of the outer one,
// so the third draw shows whether its states were undone.
TEST(Traversal, DrawsInTraversalOrderWithResolvedStates) {
    Scene s;
    auto model = Make<eng::Transform>();
    model->MutableMatrix().MakeTranslation({1, 2, 3});
    auto set = Make<eng::AttrSet>();
    eng::MaterialAttr* red = AddMaterial(*set, {1, 0, 0, 1});
    (void)red;
    AddGeometry(*set, "first");
    auto inner = Make<eng::AttrSet>();
    AddMaterial(*inner, {0, 0, 1, 0.5f});
    auto blend = Make<eng::BlendStateAttr>();
    blend->SetState(true);
    inner->GetAttributes().Append(blend.Get());
    AddGeometry(*inner, "second", 6);
    set->AppendChild(inner.Get());
    AddGeometry(*set, "third");
    model->AppendChild(set.Get());
    s.world->AppendChild(model.Get());
    // A model under the light set is never drawn by the draw pass.
    AddGeometry(*s.lightSet, "hidden");

    // With a null renderer the context comes with a recording one, which Of finds again. The
    // context owns it, so rec is good only while vc lives.
    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    auto* rec = eng::RecordingRenderer::Of(*vc);
    ASSERT_NE(rec, nullptr);
    Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
    vc->BeginDraw();
    vc->ClearRenderDestination(eng::kClearDepth);
    DrawTwoPasses(*t, *vc, s.root.Get());
    vc->EndDraw();

    // Last is the frame that EndDraw closed, so it must be read after that call. The size is
    // asserted before the draws are indexed.
    const eng::FrameRecord& f = rec->Last();
    ASSERT_EQ(f.draws.size(), 3u);
    EXPECT_STREQ(f.draws[0].tag, "first");
    EXPECT_STREQ(f.draws[1].tag, "second");
    EXPECT_STREQ(f.draws[2].tag, "third");
    EXPECT_LT(f.draws[0].sequence, f.draws[1].sequence);
    // Neither pass may draw it: the light pass runs with kTraversalDraw cleared, and in the draw
    // pass DrawPassSelect returns 1 for the light set, which leaves out its children as well.
    EXPECT_EQ(f.CountDraws("hidden"), 0);
    // The world transform was left as created, so the model's own translation is the whole result.
    EXPECT_EQ(f.draws[0].world.GetTranslation(), (eng::Vec3f{1, 2, 3}));
    EXPECT_EQ(f.draws[1].state.diffuse, (eng::Vec4f{0, 0, 1, 0.5f}));
    // The material's alpha is the w of its diffuse colour, here the 0.5 given to the inner set's
    // material.
    EXPECT_FLOAT_EQ(f.draws[1].materialAlpha, 0.5f);
    EXPECT_TRUE(f.draws[1].state.blend);
    EXPECT_EQ(f.draws[1].vertexCount, 6);
    // The inner set's attributes were popped: the third draw is back to red, opaque.
    EXPECT_EQ(f.draws[2].state.diffuse, (eng::Vec4f{1, 0, 0, 1}));
    EXPECT_FALSE(f.draws[2].state.blend);
    // Lighting comes from the root's attributes and the light from the switches above the world
    // transform, so both reach a draw three levels further down.
    EXPECT_EQ(f.draws[2].state.light, s.light.Get());
    EXPECT_TRUE(f.draws[2].state.lighting);
    EXPECT_EQ(f.draws[2].shader, eng::ShaderKind::Lit);
    EXPECT_TRUE(f.draws[0].HasAncestor(model.Get()));
    // "first" and "third" are siblings of the inner set, not children, so they do not count.
    EXPECT_EQ(f.CountDrawsUnder(inner.Get()), 1);
    // The light, positioned by the light pass under its rig.
    ASSERT_EQ(f.lights.size(), 1u);
    // The light's own (2, 0, 8) plus the rig's (0, 10, 0). There is one record although two passes
    // ran, because the draw pass leaves the light set out.
    EXPECT_EQ(f.lights[0].position, (eng::Vec3f{2, 10, 8}));
    // The direction is normalised but not moved by the rig: (-1, 0, -1) has length 1.4142, and -1
    // / 1.4142 = -0.7071.
    EXPECT_NEAR(f.lights[0].direction.x, -0.7071068f, 1e-5f);
    ASSERT_EQ(f.clears.size(), 1u);
    EXPECT_EQ(f.clears[0].mask, eng::kClearDepth);
    // Clears and draws are numbered in one sequence, so records from the two lists can be ordered
    // against each other.
    EXPECT_LT(f.clears[0].sequence, f.draws[0].sequence);
}

// Shows the three answers of a select function: 1 leaves out the node and its subtree, 2 visits
// the children without the node's own attributes, 0 lets the node's traversal function run.
int SkipNamed(eng::Traversal&, eng::Node& n) {
    if (n.GetName() == "skip") return 1;
    if (n.GetName() == "flat") return 2;
    return 0;
}

TEST(Traversal, NodeSelectSkipsOrFlattens) {
    auto root = Make<eng::Group>();
    auto skip = Make<eng::AttrSet>();
    skip->SetName("skip");
    AddGeometry(*skip, "a");
    auto flat = Make<eng::AttrSet>();
    flat->SetName("flat");
    AddMaterial(*flat, {0, 1, 0, 1});  // not pushed: the node is visited as a plain group
    AddGeometry(*flat, "b");
    root->AppendChild(skip.Get());
    root->AppendChild(flat.Get());
    Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
    t->SetNodeSelectFunction(SkipNamed);
    t->SetNodeSelectEnabled(true);
    t->Apply(root.Get());
    const auto& items = t->GetOutput().Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0].Tag(), "b");
    EXPECT_FALSE(items[0].state.hasMaterial);
    // Drops the first run's item, so the count of two below is a and b from the second run alone.
    t->Reset();
    t->SetNodeSelectEnabled(false);  // disabled: the callback is not asked
    t->Apply(root.Get());
    ASSERT_EQ(t->GetOutput().Items().size(), 2u);
    // Item 1 is b again. Its set is now traversed as an AttrSet and pushes the green material that
    // flattening had left out.
    EXPECT_TRUE(t->GetOutput().Items()[1].state.hasMaterial);
}

// A user node kind with its own traversal function that overrides states and swaps the
// geometry function while it traverses, the way the game's fade node works.
class FadeNode : public eng::Group {
public:
    // Each call goes through RegisterKind, so the same name has to give back the same Kind: the
    // constructor and the traversal's function table both look it up here and must agree.
    static const eng::Kind& StaticKind() { return eng::RegisterKind("TestFadeNode", eng::Group::StaticKind()); }
    static FadeNode* Create() { return new FadeNode(); }
    bool enabled = false;
    float alpha = 1;

protected:
    // Handing its own kind to the base is what lets a traversal find the function set for
    // FadeNode; with the group's kind it would be traversed as a plain group.
    FadeNode() : eng::Group(StaticKind()) {}
};

// A traversal function receives just the traversal and the node, so these globals carry the fade's
// settings from FadeTraverse and the test to FadeGeometry. The pool and the blend attribute must
// be set before an enabled FadeNode is traversed, as neither function checks them.
eng::ObjectPool<eng::MaterialAttr>* g_pool = nullptr;
float g_alpha = 1;
eng::TraverseFn g_savedGeometry = nullptr;
Ref<eng::BlendStateAttr> g_blendOn;

// Stands in for the geometry function below an enabled FadeNode. It draws the geometry with a copy
// of the current material whose alpha is g_alpha, then takes the copy off the stack again.
eng::TraverseResult FadeGeometry(eng::Traversal& t, eng::Node& n) {
    auto& st = t.GetAttrStackManager();
    const auto* top = st.TopAs<eng::MaterialAttr>(eng::AttrSlot::Material);
    // With no material there is nothing to copy, so the geometry is drawn without the alpha
    // change.
    if (!top) return eng::TraverseGeometry(t, n);
    // The pool keeps ownership, so there is no Release here; the copy counts as used until the
    // pool is reset.
    eng::MaterialAttr* copy = g_pool->Take();
    // The material on top may be shared. In the test below it also colours "outside", which must
    // stay at alpha 1, so the alpha is written to a copy.
    copy->CopyValues(*top);
    eng::Vec4f d = copy->GetDiffuse();
    d.w = g_alpha;
    copy->SetDiffuse(d);
    // As an override the copy stays on top even if another material is pushed while the geometry
    // is traversed.
    st.PushOverride(copy);
    eng::TraverseResult r = eng::TraverseGeometry(t, n);
    st.PopOverride(eng::AttrSlot::Material);
    return r;
}

// The cast is unchecked, so this may be set for FadeNode's kind alone. When enabled it changes the
// traversal for the length of one TraverseGroup call and undoes both changes before returning,
// whatever the result was.
eng::TraverseResult FadeTraverse(eng::Traversal& t, eng::Node& n) {
    auto& f = static_cast<FadeNode&>(n);
    if (!f.enabled) return eng::TraverseGroup(t, n);
    g_savedGeometry = t.GetFunction(eng::Geometry::StaticKind());
    // The swap holds for the whole subtree, so geometry at any depth below the node is faded
    // without the nodes in between knowing of it.
    t.SetFunction(eng::Geometry::StaticKind(), FadeGeometry);
    // An override, because a set below may push its own blend state: the test's noBlend set does
    // so, and a plain push here would lose to it.
    t.GetAttrStackManager().PushOverride(g_blendOn.Get());
    // Must be set before the children are traversed, since FadeGeometry reads it for each geometry
    // it draws.
    g_alpha = f.alpha;
    eng::TraverseResult r = eng::TraverseGroup(t, n);
    t.GetAttrStackManager().PopOverride(eng::AttrSlot::BlendState);
    t.SetFunction(eng::Geometry::StaticKind(), g_savedGeometry);
    return r;
}

// Runs the same scene with the fade node disabled and then enabled for three frames. "faded" lies
// below the node and "outside" after it, so the second item shows whether the stacks and the
// function table were put back.
TEST(Traversal, UserKindsGetTheirOwnFunctions) {
    // Declared first and so destroyed last, after the traversal and the scene that used its
    // materials.
    eng::ObjectPool<eng::MaterialAttr> pool(8);
    g_pool = &pool;
    g_blendOn = Make<eng::BlendStateAttr>();
    g_blendOn->SetState(true);
    auto root = Make<eng::AttrSet>();
    AddMaterial(*root, {1, 1, 1, 1});
    Ref<FadeNode> fade = Ref<FadeNode>::Adopt(FadeNode::Create());
    auto noBlend = Make<eng::AttrSet>();
    auto off = Make<eng::BlendStateAttr>();
    noBlend->GetAttributes().Append(off.Get());  // overridden below an enabled node
    AddGeometry(*noBlend, "faded");
    fade->AppendChild(noBlend.Get());
    root->AppendChild(fade.Get());
    AddGeometry(*root, "outside");

    Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
    // Without an entry of its own the user kind traverses as its parent kind, a group.
    EXPECT_EQ(t->GetFunction(FadeNode::StaticKind()), nullptr);
    EXPECT_EQ(t->FunctionFor(FadeNode::StaticKind()), &eng::TraverseGroup);
    t->SetFunction(FadeNode::StaticKind(), FadeTraverse);

    t->Apply(root.Get());  // disabled: exactly as a plain group
    ASSERT_EQ(t->GetOutput().Items().size(), 2u);
    EXPECT_FALSE(t->GetOutput().Items()[0].state.blend);
    // The alpha is that of the root's white material; the node's own settings play no part while
    // it is disabled.
    EXPECT_FLOAT_EQ(t->GetOutput().Items()[0].state.diffuse.w, 1);
    t->Reset();

    fade->enabled = true;
    fade->alpha = 0.25f;
    for (int frame = 0; frame < 3; ++frame) {
        t->Apply(root.Get());
        const auto& items = t->GetOutput().Items();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_TRUE(items[0].state.blend);
        EXPECT_FLOAT_EQ(items[0].state.diffuse.w, 0.25f);
        EXPECT_FALSE(items[1].state.blend);  // the function table is restored after the node
        EXPECT_FLOAT_EQ(items[1].state.diffuse.w, 1);
        EXPECT_EQ(t->GetFunction(eng::Geometry::StaticKind()), &eng::TraverseGeometry);
        t->Reset();
        // One geometry below the node takes one copy per frame. The reset that follows makes it
        // available again, so this reads 1 in each frame and not 1, 2, 3.
        EXPECT_EQ(pool.UsedCount(), 1);
        pool.Reset();
    }
    EXPECT_EQ(pool.Count(), 8);  // grown once, then reused
    // The global reference would otherwise keep the attribute alive after the test.
    g_blendOn = nullptr;
}

// The root binds own.png and the chrome shader below it brings a diffuse texture of its own, so
// the two draws must report different textures.
TEST(Traversal, ChromeReplacesTheTextureAndReportsItsAmount) {
    auto root = Make<eng::AttrSet>();
    auto own = Make<eng::TextureBindAttr>();
    auto ownTex = Make<eng::TextureAttr>();
    Ref<eng::Image> ownImg = Ref<eng::Image>::Adopt(eng::Image::Create(1, 1, eng::ImageFormat::RGBA8888, nullptr));
    ownImg->SetName("own.png");
    ownTex->SetImage(ownImg.Get());
    own->SetTexture(ownTex.Get());
    root->GetAttributes().Append(own.Get());
    auto chrome = Make<eng::EnvironmentMapShader>();
    auto tint = Make<eng::TextureBindAttr>();
    auto tintTex = Make<eng::TextureAttr>();
    Ref<eng::Image> tintImg = Ref<eng::Image>::Adopt(eng::Image::Create(1, 1, eng::ImageFormat::RGBA8888, nullptr));
    // The image's name is what a draw record reports as its texture name, so it tells the two
    // bindings apart.
    tintImg->SetName("igb/diffuse_blue.png");
    tintTex->SetImage(tintImg.Get());
    tint->SetTexture(tintTex.Get());
    chrome->SetDiffuseTexture(tint.Get());
    auto cube = Make<eng::TextureCubeAttr>();
    // The cube map shares own.png's image. A chromed draw that reported the cube map or the
    // inherited texture would thus read own.png and fail the check.
    cube->SetImage(ownImg.Get());
    chrome->SetEnvironmentMapTexture(cube.Get());
    chrome->SetReflectionAmount(0.2f);
    AddGeometry(*chrome, "chromed");
    root->AppendChild(chrome.Get());
    AddGeometry(*root, "plain");

    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
    t->Apply(root.Get());
    t->GetOutput().Apply(*vc);
    // Current and not Last, because this test runs without BeginDraw and EndDraw and no frame has
    // been closed.
    const eng::FrameRecord& f = eng::RecordingRenderer::Of(*vc)->Current();
    ASSERT_EQ(f.draws.size(), 2u);
    EXPECT_EQ(f.draws[0].shader, eng::ShaderKind::Chrome);
    EXPECT_STREQ(f.draws[0].textureName, "igb/diffuse_blue.png");
    EXPECT_FLOAT_EQ(f.draws[0].state.reflectionAmount, 0.2f);
    EXPECT_STREQ(f.draws[1].textureName, "own.png");
    // The shader applies below its own node alone; the root's next child is drawn without it.
    EXPECT_EQ(f.draws[1].state.chrome, nullptr);
}

TEST(TwoD, DisplayListsRecordQuadsInTheTwoDFrame) {
    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    auto* rec = eng::RecordingRenderer::Of(*vc);
    // A HUD box: six vertices of two triangles, as the HUD builds them.
    auto va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexTexCoord0, 6));
    const float x = 10, y = 20, w = 100, h = 50;
    // Vertex 0 is the top left corner and vertex 4 the bottom right. The quad record is expected
    // to give the corners' texture coordinates from these: (0, 1) and (0.5, 0.5).
    const eng::Vec3f p[6] = {{x, y, 1}, {x, y + h, 1}, {x + w, y, 1}, {x, y + h, 1}, {x + w, y + h, 1}, {x + w, y, 1}};
    const eng::Vec2f uv[6] = {{0, 1}, {0, 0.5f}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}};
    for (int i = 0; i < 6; ++i) {
        va->SetPosition(i, p[i]);
        va->SetTexCoord(i, uv[i]);
    }
    auto geo = Make<eng::GeometryAttr>();
    geo->SetVertexArray(va.Get());
    geo->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
    auto colour = Make<eng::ColorAttr>();
    colour->SetColor(0, 1, 1, 0.5f);
    auto tex = Make<eng::TextureAttr>();
    Ref<eng::Image> img = Ref<eng::Image>::Adopt(eng::Image::Create(2, 2, eng::ImageFormat::RGBA8888, nullptr));
    img->SetName("igb/hud.png");
    tex->SetImage(img.Get());
    auto bind = Make<eng::TextureBindAttr>();
    bind->SetTexture(tex.Get());
    auto list = Make<eng::DisplayListAttr>();
    // The colour and the texture go into the list ahead of the geometry they are meant for.
    list->GetAttributes().Append(colour.Get());
    list->GetAttributes().Append(bind.Get());
    list->GetAttributes().Append(geo.Get());

    vc->BeginDraw();
    eng::Matrix4f ortho, at;
    ortho.MakeOrthographic(0, 640, 480, 0, -0.1f, -2);
    // Saves the projection that the two-dimensional one replaces; the matching pop brings it back,
    // which the last check confirms.
    vc->PushMatrix(eng::MatrixStack::Projection);
    vc->SetMatrix(eng::MatrixStack::Projection, ortho);
    vc->SetDepthTestEnabled(false);
    vc->SetBlendEnabled(true);
    at.MakeTranslation({5, 5, 0});
    vc->SetMatrix(eng::MatrixStack::ModelView, at);
    list->Apply(*vc);
    vc->SetTextureEnabled(false);  // the gauge switches texturing off around its draw
    list->Apply(*vc);
    vc->PopMatrix(eng::MatrixStack::Projection);
    vc->EndDraw();

    const eng::FrameRecord& f = rec->Last();
    ASSERT_EQ(f.quads.size(), 2u);
    const eng::QuadRecord& q = f.quads[0];
    // The box is moved by the model-view translation of (5, 5): left 10 + 5 = 15, top 20 + 5 = 25,
    // right 110 + 5 = 115, bottom 70 + 5 = 75.
    EXPECT_FLOAT_EQ(q.left, 15);
    EXPECT_FLOAT_EQ(q.top, 25);
    EXPECT_FLOAT_EQ(q.right, 115);
    EXPECT_FLOAT_EQ(q.bottom, 75);
    EXPECT_EQ(q.uvTopLeft, (eng::Vec2f{0, 1}));
    EXPECT_EQ(q.uvBottomRight, (eng::Vec2f{0.5f, 0.5f}));
    EXPECT_EQ(q.colour, (eng::Vec4f{0, 1, 1, 0.5f}));
    EXPECT_TRUE(q.textured);
    EXPECT_STREQ(q.textureName, "igb/hud.png");
    EXPECT_TRUE(q.blend);
    EXPECT_FALSE(f.quads[1].textured);
    // Both quads came from the same list with the same texture bound, but the second was drawn
    // with texturing off and does not count under the name.
    EXPECT_EQ(f.CountQuads("igb/hud.png"), 1);
    EXPECT_EQ(vc->GetMatrix(eng::MatrixStack::Projection), eng::Matrix4f{});
}

TEST(Leaks, EverythingGoesWhenTheSceneIsReleased) {
    // Compared against at the end instead of zero, so objects already alive when the test starts
    // do not matter.
    int before = eng::LiveObjectCount();
    {
        Scene s;
        for (int i = 0; i < 20; ++i) {
            auto m = Make<eng::Transform>();
            auto set = Make<eng::AttrSet>();
            AddMaterial(*set, {1, 1, 1, 1});
            AddGeometry(*set, "model");
            m->AppendChild(set.Get());
            s.world->AppendChild(m.Get());
        }
        Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
        Ref<eng::FrustumTraversal> t = Make<eng::FrustumTraversal>();
        // Several frames, so that something kept per frame would also show in the final count.
        for (int frame = 0; frame < 3; ++frame) {
            vc->BeginDraw();
            DrawTwoPasses(*t, *vc, s.root.Get());
            vc->EndDraw();
        }
        // Twenty and not sixty: the record holds one frame's draws, not the sum of the three.
        EXPECT_EQ(eng::RecordingRenderer::Of(*vc)->Last().draws.size(), 20u);
        // Shows that the counter moves at all; without this the equality after the block would
        // also hold for a counter that stands still.
        EXPECT_GT(eng::LiveObjectCount(), before + 60);
    }
    EXPECT_EQ(eng::LiveObjectCount(), before);
    // This one is absolute, so a geometry node kept by an earlier test in the same process fails
    // it too.
    EXPECT_EQ(eng::Geometry::StaticKind().LiveCount(), 0);
}

}  // namespace

namespace {

// The recording renderer's picture for headless screenshots keeps colour through a depth-only
// clear, like the GL frame.
TEST(Recording, PictureKeepsColourThroughADepthOnlyClear) {
    auto rec = std::make_unique<eng::RecordingRenderer>();
    // Taken before the renderer is moved into the context, which owns it from then on; r is good
    // while vc lives.
    eng::RecordingRenderer* r = rec.get();
    // Switched on before the first frame so that the draws below end up in a picture.
    r->SetRasterise(true);
    Ref<eng::VisualContext> vc = Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(std::move(rec)));
    Ref<eng::GeometryAttr> quad = enginetest::LeftHalfQuad();
    const eng::Matrix4f ortho = enginetest::TwoDProjection();

    // The first frame is cleared to red and gets a green left half. The second sets a blue clear
    // colour but clears depth alone, so the picture should still show the first.
    vc->BeginDraw();
    vc->SetClearColor({1, 0, 0, 1});
    vc->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
    vc->SetMatrix(eng::MatrixStack::Projection, ortho);
    vc->SetDepthTestEnabled(false);
    vc->SetColor({0, 1, 0, 1});
    vc->DrawImmediate(*quad);
    vc->EndDraw();
    vc->BeginDraw();
    vc->SetClearColor({0, 0, 1, 1});
    vc->ClearRenderDestination(eng::kClearDepth);
    vc->EndDraw();

    const std::vector<uint8_t>& px = r->Picture();
    ASSERT_EQ(px.size(), 640u * 480u * 4u);
    // Four bytes a pixel in RGBA order, row after row: (100, 240) starts at (240 * 640 + 100) * 4
    // = 614800. The two columns tested lie on either side of the quad's edge at x 320.
    auto at = [&px](int x, int y) { return &px[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(at(100, 240)[1], 255);  // green stays
    EXPECT_EQ(at(100, 240)[0], 0);
    EXPECT_EQ(at(600, 240)[0], 255);  // red stays; the blue clear colour was not used
    EXPECT_EQ(at(600, 240)[2], 0);
}

// A unit quad (bound radius 0.707) whose coarse list is its first triangle, drawn below 40 px.
struct CoarseQuad {
    Ref<eng::VertexArray> va = Ref<eng::VertexArray>::Adopt(eng::VertexArray::Create(eng::kVertexNormal, 4));
    Ref<eng::IndexArray> full = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(6));
    Ref<eng::GeometryAttr> geometry = Make<eng::GeometryAttr>();
    // Kept as a member so that the test can give the same list to other geometries.
    eng::CoarseIndices coarse;
    CoarseQuad() {
        const eng::Vec3f p[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        for (int i = 0; i < 4; ++i) va->SetPosition(i, p[i]);
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) full->Set(i, idx[i]);
        coarse.indices = Ref<eng::IndexArray>::Adopt(eng::IndexArray::Create(3));
        // The first three of the six indices, so a draw's vertex count tells which list was used:
        // 3 for the coarse one, 6 for the full one.
        for (int i = 0; i < 3; ++i) coarse.indices->Set(i, idx[i]);
        coarse.belowPixels = 40;
        // The distance from the centre to a corner, the root of 0.25 + 0.25. It is given in the
        // quad's own units, before the world scale.
        coarse.radius = std::sqrt(0.5f);
        geometry->SetVertexArray(va.Get());
        geometry->SetIndexArray(full.Get());
        geometry->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
        geometry->SetCoarse(coarse);
    }
};

// Seen through a 60-degree lens from the origin, the quad's bound spans 588 / distance pixels
// of a full frame, so it is below 40 px from 14.7 units away.
TEST(Recording, TheCoarseListIsDrawnOnlyWhileTheGeometryIsSmallOnTheFrame) {
    CoarseQuad quad;
    eng::Matrix4f perspective, ortho;
    // The 588 above comes from this lens: 480 / (2 * tan 30) = 415.7 pixels for one unit at
    // distance 1, times the bound's diameter of 1.414.
    perspective.MakePerspective(60, 4.0f / 3.0f, 1, 100);
    ortho.MakeOrthographic(-4, 4, -3, 3, -10, 10);  // 80 px a unit
    const eng::Viewport full{0, 0, 640, 480}, quarter{0, 0, 320, 240};
    struct Case {
        const char* what;
        eng::Vec3f at;
        float scale;
        eng::Viewport viewport;
        const eng::Matrix4f* projection;
        bool coarse;
    };
    // The size follows the scale and the viewport: 588 * 3 / 20 = 88, and half the viewport height
    // halves 59 to 29. The flat projection ignores distance: 1.414 * 80 = 113, and a quarter of
    // that is 28. Behind the eye, or at 0.5 units, where the bound of 0.707 reaches past it, the
    // full list is expected.
    const Case cases[] = {
        {"near: 59 px", {0, 0, -10}, 1, full, &perspective, false},
        {"far: 29 px", {0, 0, -20}, 1, full, &perspective, true},
        {"far but scaled up: 88 px", {0, 0, -20}, 3, full, &perspective, false},
        {"near in a quarter view: 29 px", {0, 0, -10}, 1, quarter, &perspective, true},
        {"just over the threshold: 40.3 px", {0, 0, -14.6f}, 1, full, &perspective, false},
        {"off to the side, far", {12, 0, -20}, 1, full, &perspective, true},
        {"behind the eye", {0, 0, 20}, 1, full, &perspective, false},
        {"around the eye", {0, 0, -0.5f}, 1, full, &perspective, false},
        {"flat projection: 113 px", {0, 0, 0}, 1, full, &ortho, false},
        {"flat projection scaled down: 28 px", {0, 0, 0}, 0.25f, full, &ortho, true},
    };
    eng::RecordingRenderer r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::DrawItem item;
        item.geometry = quad.geometry.Get();
        item.world.MakeScale({c.scale, c.scale, c.scale});
        // Set after the scale, so the distance itself is not scaled: the item scaled by 3 is still
        // 20 units away.
        item.world.SetTranslation(c.at);
        // A frame per case, so that Last holds just this case's draw.
        r.BeginFrame();
        r.SetViewport(c.viewport);
        r.Draw(item, eng::Matrix4f{}, *c.projection);
        r.EndFrame();
        ASSERT_EQ(r.Last().draws.size(), 1u);
        EXPECT_EQ(r.Last().draws[0].coarse, c.coarse);
        EXPECT_EQ(r.Last().draws[0].vertexCount, c.coarse ? 3 : 6);
    }

    // A morph instance draws its base's coarse list, and a strip or a list without a threshold
    // never draws one.
    Ref<eng::MorphBase> base = Make<eng::MorphBase>();
    base->SetVertexArray(quad.va.Get());
    base->SetIndexArray(quad.full.Get());
    base->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
    base->SetCoarse(quad.coarse);
    Ref<eng::MorphInstance> morph = Make<eng::MorphInstance>();
    morph->SetBase(base.Get());
    auto unthresholded = Make<eng::GeometryAttr>(), strip = Make<eng::GeometryAttr>();
    for (eng::GeometryAttr* g : {unthresholded.Get(), strip.Get()}) {
        g->SetVertexArray(quad.va.Get());
        g->SetIndexArray(quad.full.Get());
        // A copy, so clearing the threshold for one geometry leaves quad.coarse unchanged for the
        // other.
        eng::CoarseIndices c = quad.coarse;
        if (g == unthresholded.Get()) c.belowPixels = 0;
        g->SetCoarse(c);
    }
    unthresholded->ConfigurePrimitive(eng::PrimitiveType::Triangles, 2, 0);
    strip->ConfigurePrimitive(eng::PrimitiveType::TriangleStrip, 1, 0);
    // One strip over the six indices of the full list.
    strip->SetPrimitiveLength(0, 6);
    r.BeginFrame();
    r.SetViewport(full);
    for (const eng::GeometryAttr* g :
         {morph->BlendedGeometry(), static_cast<const eng::GeometryAttr*>(unthresholded.Get()),
          static_cast<const eng::GeometryAttr*>(strip.Get())}) {
        eng::DrawItem item;
        item.geometry = g;
        // At 30 units the bound spans 588 / 30 = 19.6 pixels, well below 40. Size alone would
        // choose the coarse list for all three, so the two that keep the full one do so for the
        // reason under test.
        item.world.SetTranslation({0, 0, -30});
        r.Draw(item, eng::Matrix4f{}, perspective);
    }
    r.EndFrame();
    ASSERT_EQ(r.Last().draws.size(), 3u);
    EXPECT_TRUE(r.Last().draws[0].coarse) << "the morph";
    EXPECT_EQ(r.Last().draws[0].vertexCount, 3);
    EXPECT_FALSE(r.Last().draws[1].coarse) << "no threshold";
    EXPECT_FALSE(r.Last().draws[2].coarse) << "a strip";
}

// A presenting renderer of a headless run with screenshots gives the platform its picture, and
// takes that back when it goes, also after its picture was switched off.
TEST(Recording, TheScreenshotPictureGoesWithItsRenderer) {
    plat::Options o;
    o.headless = true;
    // No frame is run here, so the fifth is never reached; asking for a screenshot is what makes
    // the presenting renderer below keep a picture without a call to SetRasterise.
    o.screenshotFrames = {5};
    std::string err;
    ASSERT_TRUE(plat::Init(o, err)) << err;
    std::vector<uint8_t> rgba;
    {
        eng::RecordingRenderer r(true);
        ASSERT_TRUE(r.Rasterising());
        // A picture can be read as soon as the renderer exists, before anything is drawn.
        EXPECT_TRUE(plat::ReadFrame(rgba));
        r.SetRasterise(false);
        EXPECT_FALSE(plat::ReadFrame(rgba));
    }
    EXPECT_FALSE(plat::ReadFrame(rgba)) << "no picture from a renderer that is gone";
    // Comes after the block, so the renderer is destroyed while the platform is still up.
    plat::Shutdown();
}

}  // namespace
