// Traversals: dispatch by kind, attribute stacks, world matrices and the draw output.
#include "engine/traversal.h"

#include <cmath>
#include <cstring>

#include "engine/visual_context.h"

namespace eng {

// Walks a tree of nodes and flattens it into a list of draw items and positioned lights. Dispatch
// picks a function by the node's kind, and that function pushes what the node adds, visits the
// children and pops it again. Attributes, world matrices, chrome shaders and the path each have a
// stack, and NewItem turns their current state into one self-contained item. RenderList::Apply
// later plays the list into a visual context. Traversal::Apply resets the stacks for each walk but
// does not empty the output.
ENG_DEFINE_KIND(Traversal, Object, "Traversal")
ENG_DEFINE_KIND(FrustumTraversal, Traversal, "FrustumTraversal")

AttrStackManager::AttrStackManager() {
    // Room for usual nesting, so a stack allocates again only beyond 16 normal or 8 override
    // entries.
    for (SlotStacks& s : slots_) {
        s.normal.reserve(16);
        s.overrides.reserve(8);
    }
}

// Silently ignores null and attributes that are not stacked. Whoever pops must skip the latter
// too, as PopAttrs does, or another node's entry is removed.
void AttrStackManager::Push(const Attr* a) {
    if (a && a->IsStacked()) slots_[static_cast<int>(a->Slot())].normal.push_back(a);
}

void AttrStackManager::Pop(AttrSlot slot) {
    int i = static_cast<int>(slot);
    // An empty stack or a slot beyond the stacked ones is ignored.
    if (i < kStackedSlotCount && !slots_[i].normal.empty()) slots_[i].normal.pop_back();
}

void AttrStackManager::PushOverride(const Attr* a) {
    if (a && a->IsStacked()) slots_[static_cast<int>(a->Slot())].overrides.push_back(a);
}

void AttrStackManager::PopOverride(AttrSlot slot) {
    int i = static_cast<int>(slot);
    if (i < kStackedSlotCount && !slots_[i].overrides.empty()) slots_[i].overrides.pop_back();
}

// Any override beats every normal entry, whichever was pushed later. With A and B pushed and C as
// override the answer is C, and B once C is popped.
const Attr* AttrStackManager::Top(AttrSlot slot) const {
    int i = static_cast<int>(slot);
    if (i >= kStackedSlotCount) return nullptr;
    const SlotStacks& s = slots_[i];
    if (!s.overrides.empty()) return s.overrides.back();
    return s.normal.empty() ? nullptr : s.normal.back();
}

// Counts normal entries only; overrides have their own count.
int AttrStackManager::Depth(AttrSlot slot) const {
    int i = static_cast<int>(slot);
    return i < kStackedSlotCount ? static_cast<int>(slots_[i].normal.size()) : 0;
}

int AttrStackManager::OverrideDepth(AttrSlot slot) const {
    int i = static_cast<int>(slot);
    return i < kStackedSlotCount ? static_cast<int>(slots_[i].overrides.size()) : 0;
}

void AttrStackManager::Clear() {
    for (SlotStacks& s : slots_) {
        s.normal.clear();
        s.overrides.clear();
    }
}

// The path holds at most the innermost kMaxDrawPath nodes, so in a deeper tree the outermost
// ancestors are not found.
bool DrawItem::HasAncestor(const Node* n) const {
    for (int i = 0; i < pathDepth; ++i)
        if (path[i] == n) return true;
    return false;
}

// Searches from the drawn node outwards, so the nearest node with a name gives the tag.
const char* DrawItem::Tag() const {
    for (int i = pathDepth - 1; i >= 0; --i)
        if (path[i] && !path[i]->GetName().empty()) return path[i]->GetName().c_str();
    return "";
}

void RenderList::Apply(VisualContext& vc) const {
    // Lights go first because a renderer may look them up while drawing. An empty list makes no
    // call, so the context keeps the lights it had.
    if (!lights_.empty()) vc.SetLights(lights_.data(), static_cast<int>(lights_.size()));
    for (const DrawItem& item : items_) vc.Draw(item, view_);
    vc.FlushDraws();
}

Traversal::Traversal(const Kind& kind) : Object(kind) {
    world_.reserve(32);
    // The bottom entry is the identity. It is never popped, so world_.back() is valid at any time.
    world_.push_back(Matrix4f{});
    path_.reserve(64);
    chrome_.reserve(8);
    output_.lights_.reserve(8);
    output_.items_.reserve(64);
    // Only these kinds get a function of their own. Kinds derived from them use the nearest
    // parent's unless SetFunction gives them another.
    SetFunction(Group::StaticKind(), TraverseGroup);
    SetFunction(AttrSet::StaticKind(), TraverseAttrSet);
    SetFunction(Transform::StaticKind(), TraverseTransform);
    SetFunction(Geometry::StaticKind(), TraverseGeometry);
    SetFunction(MorphInstance::StaticKind(), TraverseMorphInstance);
    SetFunction(LightSet::StaticKind(), TraverseLightSet);
    SetFunction(EnvironmentMapShader::StaticKind(), TraverseEnvironmentMapShader);
}

// The table is indexed by the kind's number and grows with null entries. Storing null removes a
// kind's own function, so that its parent's applies again.
void Traversal::SetFunction(const Kind& kind, TraverseFn fn) {
    int i = kind.Index();
    if (i < 0) return;
    if (static_cast<size_t>(i) >= table_.size()) table_.resize(static_cast<size_t>(i) + 1, nullptr);
    table_[static_cast<size_t>(i)] = fn;
}

TraverseFn Traversal::GetFunction(const Kind& kind) const {
    int i = kind.Index();
    if (i < 0 || static_cast<size_t>(i) >= table_.size()) return nullptr;
    return table_[static_cast<size_t>(i)];
}

// Climbs from the kind to its parents and takes the first function found, so the most derived
// entry wins.
TraverseFn Traversal::FunctionFor(const Kind& kind) const {
    for (const Kind* k = &kind; k != nullptr; k = k->Parent())
        if (TraverseFn fn = GetFunction(*k)) return fn;
    return nullptr;
}

TraverseResult Traversal::Apply(Node* root) {
    stacks_.Clear();
    // Shrinks to the bottom entry without freeing memory, and the next line makes that entry the
    // identity again.
    world_.resize(1);
    world_[0].MakeIdentity();
    path_.clear();
    chrome_.clear();
    if (root == nullptr) return TraverseResult::Continue;
    return Dispatch(*root);
}

void Traversal::PushPath(const Node* n) { path_.push_back(n); }
void Traversal::PopPath() {
    if (!path_.empty()) path_.pop_back();
}

// The selector decides how a node is visited: 0 uses the function for its kind, 2 visits only its
// children and skips its own attributes or transform, and any other value skips the node with
// everything below it.
TraverseResult Traversal::Dispatch(Node& node) {
    int sel = 0;
    if (selectOn_ && select_ != nullptr) sel = select_(*this, node);
    TraverseResult r = TraverseResult::Continue;
    if (sel == 0) {
        TraverseFn fn = FunctionFor(node.GetKind());
        // A kind without a function anywhere up its chain is skipped together with its children.
        if (fn == nullptr) return TraverseResult::Continue;
        PushPath(&node);
        r = fn(*this, node);
        PopPath();
    } else if (sel == 2) {
        PushPath(&node);
        r = TraverseGroup(*this, node);
        PopPath();
    }
    // Only Abort travels upwards; any other result ends with this node.
    return r == TraverseResult::Abort ? r : TraverseResult::Continue;
}

void Traversal::PushWorld(const Matrix4f& local) {
    Matrix4f w;
    // The local matrix stands on the left, so a point passes through it first and then through the
    // parents. Draw multiplies world, view and projection in the same order.
    w.Multiply(local, world_.back());
    world_.push_back(w);
}

void Traversal::PopWorld() {
    if (world_.size() > 1) world_.pop_back();
}

void Traversal::ResolveState(RenderState& s) const {
    // Starting from defaults means that a slot with nothing on its stack keeps the default value.
    s = RenderState{};
    const AttrStackManager& st = stacks_;
    if (auto* m = st.TopAs<MaterialAttr>(AttrSlot::Material)) {
        s.hasMaterial = true;
        s.ambient = m->GetAmbient();
        s.diffuse = m->GetDiffuse();
        s.specular = m->GetSpecular();
        s.emissive = m->GetEmissive();
        s.shininess = m->GetShininess();
    }
    if (auto* a = st.TopAs<MaterialModeAttr>(AttrSlot::MaterialMode)) s.materialMode = a->GetMode();
    if (auto* a = st.TopAs<ColorAttr>(AttrSlot::Color)) s.colour = a->GetColor();
    if (auto* a = st.TopAs<TextureBindAttr>(AttrSlot::TextureBind)) s.texture = a->GetTexture();
    if (auto* a = st.TopAs<TextureStateAttr>(AttrSlot::TextureState)) s.texturing = a->GetState();
    if (auto* a = st.TopAs<TextureFunctionAttr>(AttrSlot::TextureFunction)) s.textureFunction = a->GetMode();
    if (auto* a = st.TopAs<BlendStateAttr>(AttrSlot::BlendState)) s.blend = a->GetState();
    if (auto* a = st.TopAs<BlendFunctionAttr>(AttrSlot::BlendFunction)) {
        s.blendSrc = a->GetSrc();
        s.blendDst = a->GetDst();
    }
    if (auto* a = st.TopAs<DepthWriteStateAttr>(AttrSlot::DepthWrite)) s.depthWrite = a->GetState();
    if (auto* a = st.TopAs<DepthTestStateAttr>(AttrSlot::DepthTest)) s.depthTest = a->GetState();
    if (auto* a = st.TopAs<CullFaceAttr>(AttrSlot::CullFace)) {
        s.cull = a->GetState();
        s.cullMode = a->GetMode();
    }
    if (auto* a = st.TopAs<AlphaStateAttr>(AttrSlot::AlphaState)) s.alphaTest = a->GetState();
    if (auto* a = st.TopAs<AlphaFunctionAttr>(AttrSlot::AlphaFunction)) {
        s.alphaFunction = a->GetFunction();
        s.alphaReference = a->GetReference();
    }
    if (auto* a = st.TopAs<LightingStateAttr>(AttrSlot::LightingState)) s.lighting = a->GetState();
    // A light switched off by its attribute is stored as null, the same as no light at all.
    if (auto* a = st.TopAs<LightStateAttr>(AttrSlot::LightState)) s.light = a->GetState() ? a->GetLight() : nullptr;
    if (!chrome_.empty()) {
        // The innermost chrome shader applies. Its diffuse texture replaces the bound one only if
        // it really holds a texture, and the texturing flag is left as it was.
        const EnvironmentMapShader* c = chrome_.back();
        s.chrome = c;
        s.reflectionTexture = c->GetEnvironmentMapTexture();
        s.reflectionAmount = c->GetReflectionAmount();
        if (TextureBindAttr* b = c->GetDiffuseTexture())
            if (b->GetTexture()) s.texture = b->GetTexture();
    }
}

namespace {
void FillPath(DrawItem& item, const std::vector<const Node*>& path) {
    size_t n = path.size();
    // A path three longer than kMaxDrawPath loses its three outermost nodes. The drawn node at the
    // end is kept.
    size_t first = n > static_cast<size_t>(kMaxDrawPath) ? n - kMaxDrawPath : 0;
    item.pathDepth = static_cast<int>(n - first);
    for (size_t i = first; i < n; ++i) item.path[i - first] = path[i];
}
}  // namespace

// State, matrix and path are captured at once, so later pops do not affect the item. The reference
// is good only until the next item is added, and so the emitters fill in their pointer
// immediately.
DrawItem& Traversal::NewItem(const Node& node, DrawKind kind) {
    DrawItem& item = output_.items_.emplace_back();
    item.kind = kind;
    item.node = &node;
    item.world = world_.back();
    ResolveState(item.state);
    FillPath(item, path_);
    return item;
}

void Traversal::EmitGeometry(const Node& node, const GeometryAttr& g, DrawKind kind) {
    // Without the draw flag no item is made. The item keeps the address of g, which must outlive
    // the output list.
    if ((flags_ & kTraversalDraw) != 0) NewItem(node, kind).geometry = &g;
}

void Traversal::EmitParticles(const Node& node, const ParticleAttr& p) {
    if ((flags_ & kTraversalDraw) != 0) NewItem(node, DrawKind::Particles).particles = &p;
}

void Traversal::EmitLight(const LightAttr& light) {
    PositionedLight pl;
    pl.light = &light;
    pl.position = light.GetPosition().TransformPoint(world_.back());
    // Scale in the world matrix would change the direction's length, so it is normalised again.
    // Lights are emitted whether or not the draw flag is set.
    pl.direction = light.GetDirection().TransformVector(world_.back()).Normalized();
    output_.lights_.push_back(pl);
}

namespace {
// Pops what pushing a node's attributes pushed, in reverse order.
void PopAttrs(AttrStackManager& st, const ObjectList<Attr>& attrs) {
    for (int i = attrs.Count() - 1; i >= 0; --i)
        if (attrs.Get(i)->IsStacked()) st.Pop(attrs.Get(i)->Slot());
}
}  // namespace

// Visits the children in order, skips null ones and stops at the first Abort.
TraverseResult TraverseGroup(Traversal& t, Node& node) {
    Group* g = As<Group>(&node);
    if (g == nullptr) return TraverseResult::Continue;
    for (int i = 0; i < g->GetChildCount(); ++i) {
        Node* c = g->GetChild(i);
        if (c && t.Dispatch(*c) == TraverseResult::Abort) return TraverseResult::Abort;
    }
    return TraverseResult::Continue;
}

TraverseResult TraverseAttrSet(Traversal& t, Node& node) {
    AttrSet* s = As<AttrSet>(&node);
    if (s == nullptr) return TraverseGroup(t, node);
    for (Attr* a : s->GetAttributes()) t.GetAttrStackManager().Push(a);
    TraverseResult r = TraverseGroup(t, node);
    // Runs after an Abort as well, because the result is only held until the stacks are balanced
    // again.
    PopAttrs(t.GetAttrStackManager(), s->GetAttributes());
    return r;
}

TraverseResult TraverseTransform(Traversal& t, Node& node) {
    Transform* tr = As<Transform>(&node);
    if (tr == nullptr) return TraverseGroup(t, node);
    // Must come before GetMatrix, so that whatever it changes in the matrix already counts for the
    // children in this walk.
    tr->UpdateFromInput();
    t.PushWorld(tr->GetMatrix());
    TraverseResult r = TraverseGroup(t, node);
    t.PopWorld();
    return r;
}

TraverseResult TraverseGeometry(Traversal& t, Node& node) {
    Geometry* g = As<Geometry>(&node);
    if (g == nullptr) return TraverseResult::Continue;
    const ObjectList<Attr>& attrs = g->GetAttributes();
    // All attributes are pushed before anything is emitted, so state listed after the geometry
    // still applies to it. Each geometry or particle attribute gives its own item, and all of them
    // share that state.
    for (Attr* a : attrs) t.GetAttrStackManager().Push(a);
    for (Attr* a : attrs) {
        if (auto* ga = As<GeometryAttr>(a))
            t.EmitGeometry(node, *ga, DrawKind::Geometry);
        else if (auto* pa = As<ParticleAttr>(a))
            t.EmitParticles(node, *pa);
    }
    PopAttrs(t.GetAttrStackManager(), attrs);
    return TraverseResult::Continue;
}

TraverseResult TraverseMorphInstance(Traversal& t, Node& node) {
    MorphInstance* m = As<MorphInstance>(&node);
    if (m == nullptr) return TraverseResult::Continue;
    // Checked here, although EmitGeometry checks it too, so that a walk without drawing never
    // calls BlendedGeometry.
    if ((t.GetFlags() & kTraversalDraw) == 0) return TraverseResult::Continue;
    if (const GeometryAttr* g = m->BlendedGeometry()) t.EmitGeometry(node, *g, DrawKind::Morph);
    return TraverseResult::Continue;
}

TraverseResult TraverseLightSet(Traversal& t, Node& node) {
    LightSet* ls = As<LightSet>(&node);
    if (ls == nullptr) return TraverseGroup(t, node);
    // Lights go into one flat list in world space and are not removed after the children. Which
    // light a draw uses depends on the light state on its stack.
    for (LightAttr* l : ls->GetLights()) t.EmitLight(*l);
    return TraverseGroup(t, node);
}

TraverseResult TraverseEnvironmentMapShader(Traversal& t, Node& node) {
    EnvironmentMapShader* s = As<EnvironmentMapShader>(&node);
    if (s == nullptr) return TraverseGroup(t, node);
    // Applies to the children only and is removed even on Abort. Nested shaders stack up, and the
    // inner one wins.
    t.chrome_.push_back(s);
    TraverseResult r = TraverseGroup(t, node);
    t.chrome_.pop_back();
    return r;
}

// Until SetPerspective is called: 45 degrees vertically, 4:3, near plane 1 and far plane 100.
FrustumTraversal::FrustumTraversal() : Traversal(StaticKind()) { projection_.MakePerspective(45, 4.0f / 3.0f, 1, 100); }

// A positive fovY wins and fovX is then ignored. If neither angle is positive, 45 degrees is used.
void FrustumTraversal::SetPerspective(float fovX, float fovY, float aspect, float nearPlane, float farPlane) {
    if (aspect <= 0) aspect = 4.0f / 3.0f;
    // Half the angle is converted through its tangent, as angles do not scale with the aspect. A
    // fovX of 90 at 4:3 gives a tangent of 1 / 1.333 = 0.75, and so a fovY of about 73.7 degrees.
    if (fovY <= 0 && fovX > 0) fovY = 2 * std::atan(std::tan(fovX * kDegToRad * 0.5f) / aspect) / kDegToRad;
    if (fovY <= 0) fovY = 45;
    projection_.MakePerspective(fovY, aspect, nearPlane, farPlane);
}

}  // namespace eng
