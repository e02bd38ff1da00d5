// The scene graph's nodes.
#include "engine/nodes.h"

#include <algorithm>

#include "platform/log.h"

namespace eng {

// Keeps a reference-counted scene graph in which groups own their children and children hold plain
// pointers back to their parents, one entry for each place they occupy. Adding, removing, copying
// and destroying groups all keep the two sides in step. Transforms can take their matrix from a
// key-frame sequence. Morph instances add weighted displacements to a shared base's vertices, in
// copies borrowed from one pool common to all bases and handed back when every weight returns to
// 0.
ENG_DEFINE_KIND(Node, Object, "Node")
ENG_DEFINE_KIND(Group, Node, "Group")
ENG_DEFINE_KIND(AttrSet, Group, "AttrSet")
ENG_DEFINE_KIND(TransformSequence, Object, "TransformSequence")
ENG_DEFINE_KIND(Transform, Group, "Transform")
ENG_DEFINE_KIND(Joint, Transform, "Joint")
ENG_DEFINE_KIND(Geometry, Node, "Geometry")
ENG_DEFINE_KIND(IntList, Object, "IntList")
ENG_DEFINE_KIND(Vec3fList, Object, "Vec3fList")
ENG_DEFINE_KIND(MorphBase, Object, "MorphBase")
ENG_DEFINE_KIND(MorphInstance, Node, "MorphInstance")
ENG_DEFINE_KIND(LightSet, Group, "LightSet")
ENG_DEFINE_KIND(LightStateSet, AttrSet, "LightStateSet")
ENG_DEFINE_KIND(EnvironmentMapShader, Group, "EnvironmentMapShader")

Node::Node(const Node& o) : Object(o), name_(o.name_), flags_(o.flags_) {}

Node::~Node() = default;

Group* Node::GetParent(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= parents_.size()) return nullptr;
    return parents_[static_cast<size_t>(i)];
}

// The new group shares the children of the old one: each gains a reference and a parent entry.
// DeepenCopy then swaps them for copies of their own.
Group::Group(const Group& o) : Node(o), children_(o.children_) {
    for (Node* c : children_) {
        c->AddRef();
        c->parents_.push_back(this);
    }
}

// Children may outlive the group through other references, so their pointers back to it have to be
// taken out here.
Group::~Group() { RemoveAllChildren(); }

Node* Group::GetChild(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

// For a child present more than once this gives its first place.
int Group::IndexOfChild(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == child) return static_cast<int>(i);
    return -1;
}

namespace {
// True when target is g or one of g's ancestors.
bool IsSelfOrAncestor(const Group* g, const Node* target, int depth = 0) {
    // The search climbs from the group through all its parents. If A holds B and B is asked to
    // take A, the climb from B meets A and InsertChild refuses; a loop of references would never
    // be freed.
    if (g == target) return true;
    if (depth > 256) return true;  // deeper than any sane graph: treat as a cycle
    for (int i = 0; i < g->GetParentCount(); ++i)
        if (IsSelfOrAncestor(g->GetParent(i), target, depth + 1)) return true;
    return false;
}
}  // namespace

bool Group::InsertChild(int index, Node* child) {
    if (child == nullptr) return false;
    if (IsSelfOrAncestor(this, child)) {
        plat::Error("engine: node \"%s\" cannot go under itself\n", child->GetName().c_str());
        return false;
    }
    // An index out of range is moved to the nearest end: with three children, -1 inserts first and
    // 99 appends.
    index = std::clamp(index, 0, GetChildCount());
    // The reference and the parent entry belong together; RemoveChild gives both back.
    child->AddRef();
    children_.insert(children_.begin() + index, child);
    child->parents_.push_back(this);
    return true;
}

bool Group::AppendChild(Node* child) { return InsertChild(GetChildCount(), child); }

namespace {
void DropParent(Node* child, Group* parent, std::vector<Group*>& parents) {
    (void)child;
    // Only one entry goes, because a child placed twice in the same group has two and keeps the
    // other.
    auto it = std::find(parents.begin(), parents.end(), parent);
    if (it != parents.end()) parents.erase(it);
}
}  // namespace

bool Group::RemoveChild(Node* child) {
    int i = IndexOfChild(child);
    if (i < 0) return false;
    // r holds the group's former reference and drops it at the end of the scope, which destroys
    // the child if it was the last one.
    Ref<Node> r = RemoveChild(i);
    return true;
}

// The group's reference passes to the returned Ref without a change in the count, so the child
// lives at least as long as the caller keeps the result.
Ref<Node> Group::RemoveChild(int index) {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    Node* c = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    DropParent(c, this, c->parents_);
    return Ref<Node>::Adopt(c);
}

// Taking the last child each time spares the list from shifting the rest down.
void Group::RemoveAllChildren() {
    while (!children_.empty()) RemoveChild(GetChildCount() - 1);
}

// Works slot by slot, so a child that appears twice ends up as two separate copies.
void Group::DeepenCopy() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* old = children_[i];
        Node* copy = static_cast<Node*>(old->CreateCopy(CopyMethod::Deep));
        if (copy == nullptr) continue;  // kinds that cannot be copied stay shared
        children_[i] = copy;            // the copy's creation reference becomes the group's
        copy->parents_.push_back(this);
        DropParent(old, this, old->parents_);
        // Comes last: this may destroy old, and its parent list was still needed on the line
        // before.
        old->Release();
    }
}

namespace {
// Replaces the list's attributes with shallow copies in the same order, even within a deep copy.
// One that cannot be copied, or whose copy is not an Attr, stays shared.
void CopyAttributes(ObjectList<Attr>& list) {
    ObjectList<Attr> copied;
    for (Attr* a : list) {
        Object* c = a->CreateCopy(CopyMethod::Shallow);
        if (Attr* ca = As<Attr>(c)) {
            copied.Append(ca);
            // The list holds its own reference by now, so the one from the copy's creation is
            // given up.
            ca->Release();
        } else {
            if (c) c->Release();
            copied.Append(a);
        }
    }
    list = copied;
}
}  // namespace

void AttrSet::DeepenCopy() {
    Group::DeepenCopy();
    CopyAttributes(attrs_);
}

void Geometry::DeepenCopy() { CopyAttributes(attrs_); }

// The length is the time of the latest final key on the three tracks, which relies on keys being
// stored in ascending time. With no keys it is 0.
int64_t TransformSequence::LengthNs() const {
    int64_t n = 0;
    if (!tKeys_.empty()) n = std::max(n, tKeys_.back().t);
    if (!rKeys_.empty()) n = std::max(n, rKeys_.back().t);
    if (!sKeys_.empty()) n = std::max(n, sKeys_.back().t);
    return n;
}

namespace {
// Finds a track's value at time t: base when there are no keys, the end values outside the keyed
// range, and otherwise a blend of the two keys around t. Times must ascend, as the scan stops at
// the first key later than t.
template <class V, class K, class Lerp>
V Sample(const std::vector<K>& keys, int64_t t, const V& base, bool step, Lerp lerp) {
    if (keys.empty()) return base;
    if (t <= keys.front().t) return keys.front().v;
    if (t >= keys.back().t) return keys.back().v;
    // Keys are few; the first key after t.
    size_t hi = 1;
    while (hi < keys.size() && keys[hi].t <= t) ++hi;
    if (hi >= keys.size()) return keys.back().v;
    const K& a = keys[hi - 1];
    const K& b = keys[hi];
    if (step || b.t <= a.t) return a.v;
    // The division is done in double, since nanosecond counts soon pass what a float holds
    // exactly. Between keys at 0 and 1000, t = 250 gives 0.25.
    float f = static_cast<float>(static_cast<double>(t - a.t) / static_cast<double>(b.t - a.t));
    return lerp(a.v, b.v, f);
}
}  // namespace

Matrix4f TransformSequence::Evaluate(int64_t nowNs) const {
    int64_t t = nowNs - offset_;
    int64_t len = LengthNs();
    // Before the start offset the sequence holds its opening pose.
    if (t < 0) t = 0;
    if (len > 0) {
        // Looping wraps at len + 1 so that the last key's own time is still shown: with len =
        // 1000, t = 1000 stays and 1001 becomes 0. Other modes hold the last key.
        if (mode_ == PlayMode::Loop)
            t %= (len + 1);
        else if (t > len)
            t = len;
    } else {
        t = 0;
    }
    bool step = interp_ == Interpolation::Step;
    auto lerp3 = [](const Vec3f& a, const Vec3f& b, float f) { return a + (b - a) * f; };
    Vec3f tr = Sample(tKeys_, t, baseT_, step, lerp3);
    Vec3f sc = Sample(sKeys_, t, baseS_, step, lerp3);
    Quatf q =
        Sample(rKeys_, t, baseR_, step, [](const Quatf& a, const Quatf& b, float f) { return Quatf::Nlerp(a, b, f); });
    Matrix4f m;
    // Scale comes first, then rotation. The translation is written into the finished product, so
    // neither of them affects it.
    m.MakeScale(sc);
    m.Multiply(m, q.ToMatrix());
    m.SetTranslation(tr);
    return m;
}

// Without an input the matrix keeps whatever was set on it directly.
void Transform::UpdateFromInput() {
    if (input_) matrix_ = input_->Evaluate(KeyFrameTimeNs());
}

// Old lengths are dropped, so SetPrimitiveLength has to be called after this.
void MorphBase::ConfigurePrimitive(PrimitiveType type, int count, int offset) {
    type_ = type;
    count_ = count > 0 ? count : 0;
    offset_ = offset > 0 ? offset : 0;
    lengths_.clear();
}

void MorphBase::SetPrimitiveLength(int i, int length) {
    // The upper limit bounds how much memory one wild index can claim. Below it the list grows to
    // fit, with gaps reading 0: index 5 on an empty list makes six entries.
    if (i < 0 || i >= 1 << 20) return;
    if (static_cast<size_t>(i) >= lengths_.size()) lengths_.resize(static_cast<size_t>(i) + 1, 0);
    lengths_[static_cast<size_t>(i)] = length > 0 ? length : 0;
}

int MorphBase::GetPrimitiveLength(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= lengths_.size()) return 0;
    return lengths_[static_cast<size_t>(i)];
}

// Lowering the number discards the targets above it. Instances size their weights in SetBase, so a
// change made after that does not reach them.
void MorphBase::SetMaxCoefficients(int n) { targets_.resize(static_cast<size_t>(std::clamp(n, 0, 64))); }

void MorphBase::SetPositionIndexArray(int target, IntList* indices) {
    if (target >= 0 && target < GetMaxCoefficients()) targets_[static_cast<size_t>(target)].indices.Reset(indices);
}

void MorphBase::SetPositionDisplacementVec(int target, Vec3fList* d) {
    if (target >= 0 && target < GetMaxCoefficients()) targets_[static_cast<size_t>(target)].displacements.Reset(d);
}

IntList* MorphBase::GetPositionIndexArray(int target) const {
    return target >= 0 && target < GetMaxCoefficients() ? targets_[static_cast<size_t>(target)].indices.Get() : nullptr;
}

Vec3fList* MorphBase::GetPositionDisplacementVec(int target) const {
    return target >= 0 && target < GetMaxCoefficients() ? targets_[static_cast<size_t>(target)].displacements.Get()
                                                        : nullptr;
}

// Base and weights are carried over, but not the blended vertices: each instance writes into its
// own.
MorphInstance::MorphInstance(const MorphInstance& o) : Node(o), base_(o.base_), weights_(o.weights_) {}

namespace {
// The blend copies kept for the next bulges, shared by every base (see MorphBase).
struct BlendPool {
    // room is the number of vertices the array was created with; its current count may be lower.
    struct Kept {
        Ref<VertexArray> blend;
        int room = 0;
    };
    std::vector<Kept> kept;
    bool formatSet = false;
    uint32_t format = 0;
    int vertices = 0;  // the longest base prepared for: the room a new copy is made with
    // The number of copies KeepBlend will hold on to, unlike the room in Kept, which counts
    // vertices.
    int room = MorphBase::kKeptBlends;
    BlendPool() { kept.reserve(MorphBase::kMaxBlends); }
};

BlendPool& Pool() {
    static BlendPool pool;
    return pool;
}
}  // namespace

// Fills the pool ahead of use so that later blends need not allocate. The format and the longest
// length are settled before the loop, because MakeBlend reads both to size each copy.
void MorphBase::PrepareBlends(int count) const {
    if (!vertices_ || vertices_->Count() == 0) return;
    BlendPool& pool = Pool();
    const uint32_t format = vertices_->Format();
    if (!pool.formatSet || pool.format != format) {
        // A stage of another format's models: the copies of the old one serve none of them.
        pool.kept.clear();
        pool.formatSet = true;
        pool.format = format;
        pool.vertices = 0;
    }
    // A longer base makes shorter copies useless for it. If the pool holds copies of 500 and a
    // base of 800 arrives, they are dropped and the loop makes new ones of 800.
    if (vertices_->Count() > pool.vertices) {
        pool.vertices = vertices_->Count();
        std::erase_if(pool.kept, [&](const BlendPool::Kept& k) { return k.room < pool.vertices; });
    }
    pool.room = std::max(pool.room, std::min(count, kMaxBlends));
    while (static_cast<int>(pool.kept.size()) < std::min(count, kMaxBlends)) {
        int room = 0;
        Ref<VertexArray> blend = MakeBlend(room);
        pool.kept.push_back({std::move(blend), room});
    }
}

// Copies still held by instances are not touched. The first one handed back afterwards sets the
// pool's format again.
void MorphBase::ReleaseBlends() {
    BlendPool& pool = Pool();
    pool.kept.clear();
    pool.formatSet = false;
    pool.vertices = 0;
    pool.room = kKeptBlends;
}

int MorphBase::KeptBlends() { return static_cast<int>(Pool().kept.size()); }

int MorphBase::BlendRoom() { return Pool().room; }

// Returns null, with room unchanged, when nothing kept fits. A copy that is returned still holds
// the shape of its last user, so the caller must blend into it afresh.
Ref<VertexArray> MorphBase::TakeBlend(int& room) const {
    BlendPool& pool = Pool();
    if (!vertices_ || pool.kept.empty() || pool.format != vertices_->Format()) return nullptr;
    const int n = vertices_->Count();
    // The last kept that is long enough (all are, but for a base longer than those prepared).
    for (size_t i = pool.kept.size(); i-- > 0;) {
        if (pool.kept[i].room < n) continue;
        Ref<VertexArray> blend = std::move(pool.kept[i].blend);
        room = pool.kept[i].room;
        pool.kept.erase(pool.kept.begin() + static_cast<std::ptrdiff_t>(i));
        if (blend->Count() != n) blend->Resize(n);
        return blend;
    }
    return nullptr;
}

// Reads vertices_ without a check, so callers test it first. In the pool's format the copy is made
// as long as the longest prepared base and then cut down: a base of 300 in a pool prepared for 800
// gets room for 800, and the copy can later serve the larger ones.
Ref<VertexArray> MorphBase::MakeBlend(int& room) const {
    const BlendPool& pool = Pool();
    const int n = vertices_->Count();
    room = pool.formatSet && pool.format == vertices_->Format() ? std::max(n, pool.vertices) : n;
    Ref<VertexArray> blend = Ref<VertexArray>::Adopt(VertexArray::Create(vertices_->Format(), room));
    if (room != n) blend->Resize(n);
    return blend;
}

void MorphBase::KeepBlend(Ref<VertexArray> blend, int room) {
    BlendPool& pool = Pool();
    if (!blend) return;
    if (!pool.formatSet) {
        // Nothing prepared yet: the pool keeps copies of the first format handed back.
        pool.formatSet = true;
        pool.format = blend->Format();
    }
    // Copies of another format, or too short for the prepared bases, are let go when blend goes
    // out of scope, as are those beyond the pool's limit.
    if (blend->Format() != pool.format || room < pool.vertices) return;
    if (static_cast<int>(pool.kept.size()) < pool.room) pool.kept.push_back({std::move(blend), room});
}

// The old weights are dropped and the new ones start at 0, so the instance begins at rest, with
// its geometry pointing at the base's own vertices.
void MorphInstance::SetBase(MorphBase* base) {
    base_.Reset(base);
    weights_.assign(base ? static_cast<size_t>(base->GetMaxCoefficients()) : 0, 0.0f);
    dirty_ = true;
    if (base && base->GetVertexArray()) GeometryOver(base->GetVertexArray());
}

float MorphInstance::GetWeight(int i) const {
    return i >= 0 && i < GetWeightCount() ? weights_[static_cast<size_t>(i)] : 0.0f;
}

void MorphInstance::SetWeight(int i, float w) {
    if (i < 0 || i >= GetWeightCount()) return;
    // Setting the same weight again does not force a new blend.
    if (weights_[static_cast<size_t>(i)] != w) {
        weights_[static_cast<size_t>(i)] = w;
        dirty_ = true;
    }
}

const VertexArray* MorphInstance::Blended() const {
    if (!base_ || !base_->GetVertexArray()) return nullptr;
    const VertexArray& src = *base_->GetVertexArray();
    // With every weight 0 the instance is its base: it draws the base's own vertices (one
    // copy, uploaded once, for all the instances at rest) and makes no copy of its own.
    if (std::all_of(weights_.begin(), weights_.end(), [](float w) { return w == 0.0f; })) {
        // The copy, when one was made, goes back to the pool for the next bulge.
        if (blended_) MorphBase::KeepBlend(std::move(blended_), blendRoom_);
        blended_ = nullptr;
        return &src;
    }
    if (!blended_) {
        blended_ = base_->TakeBlend(blendRoom_);
        // Whatever the copy holds belongs to an earlier blend, so it has to be filled again.
        dirty_ = true;
    }
    if (blended_ && blended_->Format() == src.Format() && blended_->Count() != src.Count() &&
        src.Count() <= blendRoom_) {
        blended_->Resize(src.Count());  // the base's vertices changed: within the copy's room
        dirty_ = true;
    }
    // Reached when the pool had nothing suitable, the base changed format, or it outgrew the
    // copy's room.
    if (!blended_ || blended_->Count() != src.Count() || blended_->Format() != src.Format()) {
        blended_ = base_->MakeBlend(blendRoom_);
        dirty_ = true;
    }
    if (dirty_) {
        VertexArray& dst = *blended_;
        int n = src.Count();
        // Each blend starts again from the base; adding to the previous result would pile the
        // displacements up.
        dst.CopyFrom(src);
        Vec3f* p = dst.Positions();
        for (int k = 0; k < GetWeightCount(); ++k) {
            float w = weights_[static_cast<size_t>(k)];
            const IntList* idx = base_->GetPositionIndexArray(k);
            const Vec3fList* d = base_->GetPositionDisplacementVec(k);
            if (w == 0 || !idx || !d) continue;
            // Indices and displacements are paired by position, so any surplus in the longer list
            // is ignored.
            int m = std::min(idx->Count(), d->Count());
            for (int j = 0; j < m; ++j) {
                int v = idx->Get(j);
                // Targets add up on a shared vertex: a displacement of (0, 2, 0) at weight 0.5
                // raises it by 1, and the next target adds to that. Indices outside the array are
                // skipped.
                if (v >= 0 && v < n) p[v] += d->Get(j) * w;
            }
        }
        dst.MarkChanged();
        dirty_ = false;
    }
    return blended_.Get();
}

const GeometryAttr* MorphInstance::BlendedGeometry() const {
    const VertexArray* v = Blended();
    return v ? GeometryOver(v) : nullptr;
}

// Points the instance's single geometry attribute at v and takes everything else from the base.
// Each part is compared before it is set, so an instance that has not changed leaves its attribute
// untouched. base_ must not be null.
const GeometryAttr* MorphInstance::GeometryOver(const VertexArray* v) const {
    if (!geometry_) geometry_ = Ref<GeometryAttr>::Adopt(GeometryAttr::Create());
    GeometryAttr& g = *geometry_;
    if (g.GetVertexArray() != v) g.SetVertexArray(const_cast<VertexArray*>(v));
    if (g.GetIndexArray() != base_->GetIndexArray()) g.SetIndexArray(base_->GetIndexArray());
    if (g.GetCoarse().indices != base_->GetCoarse().indices || g.GetCoarse().radius != base_->GetCoarse().radius)
        g.SetCoarse(base_->GetCoarse());
    if (g.GetPrimitiveType() != base_->GetPrimitiveType() || g.GetPrimitiveCount() != base_->GetPrimitiveCount() ||
        g.GetOffset() != base_->GetOffset()) {
        g.ConfigurePrimitive(base_->GetPrimitiveType(), base_->GetPrimitiveCount(), base_->GetOffset());
        const std::vector<int>& l = base_->PrimitiveLengths();
        for (size_t i = 0; i < l.size(); ++i) g.SetPrimitiveLength(static_cast<int>(i), l[i]);
    }
    return geometry_.Get();
}

// Searches depth first, the node itself before its children in order, and returns the first match.
// Only the exact kind counts: a search for Group passes over a Transform but still looks inside
// it.
Node* FindNodeByKind(const Kind& kind, Node* node) {
    if (node == nullptr) return nullptr;
    if (node->IsExactly(kind)) return node;
    if (Group* g = As<Group>(node)) {
        for (int i = 0; i < g->GetChildCount(); ++i)
            if (Node* found = FindNodeByKind(kind, g->GetChild(i))) return found;
    }
    return nullptr;
}

}  // namespace eng
