// The scene graph: groups that own their children, attribute sets, transforms (optionally
// driven by a key-frame sequence), joints, geometry, morph bases and instances, light sets,
// light-state sets and the environment-map (chrome) shader node. A node may have several
// parents (a shared geometry group hangs under every model that draws it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/math.h"

namespace eng {

class Group;

// Node flag bits. Bit 0 is on for every new node; the game's light pass skips nodes where it
// is off (the engine itself does not look at it).
constexpr uint32_t kNodeFlagLightPath = 1u << 0;
constexpr uint32_t kNodeFlagsDefault = kNodeFlagLightPath;

class Node : public Object {
    ENG_OBJECT_NOCOPY(Node)
public:
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    int GetParentCount() const { return static_cast<int>(parents_.size()); }
    Group* GetParent(int i) const;  // null when out of range
    // Room for that many parents, so that hanging the node under them allocates nothing.
    void ReserveParents(int count) { parents_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }

protected:
    explicit Node(const Kind& kind) : Object(kind) {}
    Node(const Node& o);  // a copy has no parents
    ~Node() override;

private:
    friend class Group;
    std::string name_;
    uint32_t flags_ = kNodeFlagsDefault;
    std::vector<Group*> parents_;
};

// A node with ordered children; it holds one reference on each child.
class Group : public Node {
    ENG_OBJECT(Group)
public:
    static Group* Create() { return new Group(); }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int i) const;                // null when out of range
    int IndexOfChild(const Node* child) const;  // -1 when absent
    // Appends child and takes a reference. Refused with a message (false) for null, this
    // group itself, or one of its ancestors (a cycle).
    bool AppendChild(Node* child);
    bool InsertChild(int index, Node* child);
    // Removes the first occurrence of child and drops the group's reference; false if absent.
    bool RemoveChild(Node* child);
    // Removes the child at index and hands its reference to the caller (null when out of range).
    Ref<Node> RemoveChild(int index);
    void RemoveAllChildren();
    // Room for that many children, so that appending up to them allocates nothing.
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }

protected:
    explicit Group(const Kind& k = StaticKind()) : Node(k) {}
    Group(const Group& o);  // shares the children (the copy becomes one of their parents)
    ~Group() override;
    void DeepenCopy() override;

private:
    std::vector<Node*> children_;
};

// A group with an attribute list: its attributes are pushed for its subtree.
class AttrSet : public Group {
    ENG_OBJECT(AttrSet)
public:
    static AttrSet* Create() { return new AttrSet(); }
    ObjectList<Attr>& GetAttributes() { return attrs_; }
    const ObjectList<Attr>& GetAttributes() const { return attrs_; }

protected:
    explicit AttrSet(const Kind& k = StaticKind()) : Group(k) {}
    AttrSet(const AttrSet&) = default;
    void DeepenCopy() override;

private:
    ObjectList<Attr> attrs_;
};

// Key-frame animation of a transform: up to three tracks (translation, rotation, scale), each
// with key times in nanoseconds from the sequence's start. The sequence's time is the
// key-frame clock minus the time offset; loop mode wraps it by the sequence length, clamp mode
// plays once and holds the last key. A missing track keeps the base value.
enum class PlayMode { Loop = 0, Clamp = 1 };
class TransformSequence : public Object {
    ENG_OBJECT(TransformSequence)
public:
    enum class Interpolation { Linear, Step };
    static TransformSequence* Create() { return new TransformSequence(); }
    void AddTranslationKey(int64_t timeNs, const Vec3f& t) { tKeys_.push_back({timeNs, t}); }
    void AddRotationKey(int64_t timeNs, const Quatf& q) { rKeys_.push_back({timeNs, q}); }
    void AddScaleKey(int64_t timeNs, const Vec3f& s) { sKeys_.push_back({timeNs, s}); }
    void SetInterpolation(Interpolation i) { interp_ = i; }
    void SetBase(const Vec3f& t, const Quatf& r, const Vec3f& s) {
        baseT_ = t;
        baseR_ = r;
        baseS_ = s;
    }
    int TranslationKeyCount() const { return static_cast<int>(tKeys_.size()); }
    int RotationKeyCount() const { return static_cast<int>(rKeys_.size()); }
    int ScaleKeyCount() const { return static_cast<int>(sKeys_.size()); }

    void SetPlayMode(PlayMode m) { mode_ = m; }
    PlayMode GetPlayMode() const { return mode_; }
    void SetKeyFrameTimeOffset(int64_t ns) { offset_ = ns; }
    int64_t GetKeyFrameTimeOffset() const { return offset_; }
    int64_t LengthNs() const;  // the last key time of any track
    // The placement at key-frame clock time nowNs.
    Matrix4f Evaluate(int64_t nowNs) const;

protected:
    TransformSequence() : Object(StaticKind()) {}
    TransformSequence(const TransformSequence&) = default;

private:
    template <class V> struct Key {
        int64_t t;
        V v;
    };
    std::vector<Key<Vec3f>> tKeys_, sKeys_;
    std::vector<Key<Quatf>> rKeys_;
    Vec3f baseT_{0, 0, 0}, baseS_{1, 1, 1};
    Quatf baseR_;
    Interpolation interp_ = Interpolation::Linear;
    PlayMode mode_ = PlayMode::Loop;
    int64_t offset_ = 0;
};

// A group placed by a matrix (its children's frame in its parent's frame). With a transform
// input, every traversal first sets the matrix from the sequence at the key-frame clock.
class Transform : public Group {
    ENG_OBJECT(Transform)
public:
    static Transform* Create() { return new Transform(); }
    const Matrix4f& GetMatrix() const { return matrix_; }
    void SetMatrix(const Matrix4f& m) { matrix_ = m; }
    Matrix4f& MutableMatrix() { return matrix_; }
    void SetTransformInput(TransformSequence* s) { input_.Reset(s); }
    TransformSequence* GetTransformInput() const { return input_.Get(); }
    // Sets the matrix from the input at the clock's current time (no input: nothing).
    void UpdateFromInput();

protected:
    explicit Transform(const Kind& k = StaticKind()) : Group(k) {}
    Transform(const Transform&) = default;

private:
    Matrix4f matrix_;
    Ref<TransformSequence> input_;
};

// A transform that belongs to a joint hierarchy (animated heads).
class Joint : public Transform {
    ENG_OBJECT(Joint)
public:
    static Joint* Create() { return new Joint(); }

protected:
    explicit Joint(const Kind& k = StaticKind()) : Transform(k) {}
    Joint(const Joint&) = default;
};

// A leaf that draws: its attribute list holds geometry (or particle) attributes, drawn in
// order, and any state attributes, which apply to those draws only.
class Geometry : public Node {
    ENG_OBJECT(Geometry)
public:
    static Geometry* Create() { return new Geometry(); }
    ObjectList<Attr>& GetAttributes() { return attrs_; }
    const ObjectList<Attr>& GetAttributes() const { return attrs_; }

protected:
    explicit Geometry(const Kind& k = StaticKind()) : Node(k) {}
    Geometry(const Geometry&) = default;
    void DeepenCopy() override;

private:
    ObjectList<Attr> attrs_;
};

// Plain data lists for morph targets.
class IntList : public Object {
    ENG_OBJECT(IntList)
public:
    static IntList* Create() { return new IntList(); }
    int Count() const { return static_cast<int>(v_.size()); }
    void ResizeAndSetCount(int n) { v_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    void Append(int x) { v_.push_back(x); }
    int Get(int i) const { return v_[static_cast<size_t>(i)]; }
    void Set(int i, int x) { v_[static_cast<size_t>(i)] = x; }
    const int* Data() const { return v_.data(); }

protected:
    IntList() : Object(StaticKind()) {}
    IntList(const IntList&) = default;

private:
    std::vector<int> v_;
};

class Vec3fList : public Object {
    ENG_OBJECT(Vec3fList)
public:
    static Vec3fList* Create() { return new Vec3fList(); }
    int Count() const { return static_cast<int>(v_.size()); }
    void ResizeAndSetCount(int n) { v_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    void Append(const Vec3f& x) { v_.push_back(x); }
    const Vec3f& Get(int i) const { return v_[static_cast<size_t>(i)]; }
    void Set(int i, const Vec3f& x) { v_[static_cast<size_t>(i)] = x; }
    const Vec3f* Data() const { return v_.data(); }

protected:
    Vec3fList() : Object(StaticKind()) {}
    Vec3fList(const Vec3fList&) = default;

private:
    std::vector<Vec3f> v_;
};

// The shared part of a morph: base vertices and indices, the primitive set-up, and per target
// a list of vertex indices with one displacement each.
class MorphBase : public Object {
    ENG_OBJECT(MorphBase)
public:
    static MorphBase* Create() { return new MorphBase(); }
    void SetVertexArray(VertexArray* v) { vertices_.Reset(v); }
    VertexArray* GetVertexArray() const { return vertices_.Get(); }
    void SetIndexArray(IndexArray* i) { indices_.Reset(i); }
    IndexArray* GetIndexArray() const { return indices_.Get(); }
    void ConfigurePrimitive(PrimitiveType type, int count, int offset);
    void SetPrimitiveLength(int i, int length);
    PrimitiveType GetPrimitiveType() const { return type_; }
    int GetPrimitiveCount() const { return count_; }
    int GetOffset() const { return offset_; }
    int GetPrimitiveLength(int i) const;
    const std::vector<int>& PrimitiveLengths() const { return lengths_; }
    void SetCoarse(const CoarseIndices& c) { coarse_ = c; }
    const CoarseIndices& GetCoarse() const { return coarse_; }
    // Number of targets (0..64); lists of targets beyond it are dropped.
    void SetMaxCoefficients(int n);
    int GetMaxCoefficients() const { return static_cast<int>(targets_.size()); }
    void SetPositionIndexArray(int target, IntList* indices);
    void SetPositionDisplacementVec(int target, Vec3fList* displacements);
    IntList* GetPositionIndexArray(int target) const;
    Vec3fList* GetPositionDisplacementVec(int target) const;

    // Blend copies. An instance at rest draws its base's own vertices, so only a bulging
    // instance holds a copy of its own. The copies are shared by every base of one vertex
    // format: a copy made for the longest base prepared serves any shorter one, its vertex
    // count set to the base's within the room it was made with (no allocation). An instance
    // back at rest hands its copy to the pool, which keeps at most BlendRoom() copies.
    //
    // PrepareBlends (at a stage's start, not in play) makes copies until count are kept, each
    // long enough for this base, so that as many instances can start a bulge without
    // allocating; the room grows to count (at most kMaxBlends). ReleaseBlends (when a match
    // ends) drops the kept copies and sets the room back to kKeptBlends.
    static constexpr int kKeptBlends = 4, kMaxBlends = 64;
    void PrepareBlends(int count) const;
    static void ReleaseBlends();
    static int KeptBlends();
    static int BlendRoom();
    // A kept copy for this base, its count set to the base's (null when none fits); room gets
    // the vertices the copy can hold.
    Ref<VertexArray> TakeBlend(int& room) const;
    // A new copy for this base, long enough for any base the pool was prepared for.
    Ref<VertexArray> MakeBlend(int& room) const;
    // Takes a copy back (dropped when the pool is full, or it is too short or of another
    // format for the pool now).
    static void KeepBlend(Ref<VertexArray> blend, int room);

protected:
    MorphBase() : Object(StaticKind()) {}
    MorphBase(const MorphBase&) = default;

private:
    struct Target {
        Ref<IntList> indices;
        Ref<Vec3fList> displacements;
    };
    Ref<VertexArray> vertices_;
    Ref<IndexArray> indices_;
    PrimitiveType type_ = PrimitiveType::Triangles;
    int count_ = 0, offset_ = 0;
    std::vector<int> lengths_;
    CoarseIndices coarse_;
    std::vector<Target> targets_;
};

// Draws a morph base displaced by its own weights: position = base + sum of weight x
// displacement over the targets. Attribute sets above it supply material and texture.
class MorphInstance : public Node {
    ENG_OBJECT(MorphInstance)
public:
    static MorphInstance* Create() { return new MorphInstance(); }
    // Sets the base and sizes the weights to its target count (all 0).
    void SetBase(MorphBase* base);
    MorphBase* GetBase() const { return base_.Get(); }
    int GetWeightCount() const { return static_cast<int>(weights_.size()); }
    float GetWeight(int i) const;
    void SetWeight(int i, float w);  // ignored out of range
    // The displaced vertices for the current weights (rebuilt only after a change): the base's
    // own while every weight is 0, else the instance's copy, made on the first blend. Null
    // without a base.
    const VertexArray* Blended() const;
    // Geometry as drawn: the blended vertices with the base's indices and primitives.
    const GeometryAttr* BlendedGeometry() const;

protected:
    MorphInstance() : Node(StaticKind()) {}
    MorphInstance(const MorphInstance& o);

private:
    // The drawn geometry over vertices v (made on first use; SetBase makes it over the base's
    // own vertices, so that a first draw allocates nothing).
    const GeometryAttr* GeometryOver(const VertexArray* v) const;

    Ref<MorphBase> base_;
    std::vector<float> weights_;
    mutable Ref<VertexArray> blended_;
    mutable int blendRoom_ = 0;  // the vertices blended_ can hold
    mutable Ref<GeometryAttr> geometry_;
    mutable bool dirty_ = true;
};

// Holds lights; a traversal that reaches it positions them with the current world matrix.
class LightSet : public Group {
    ENG_OBJECT(LightSet)
public:
    static LightSet* Create() { return new LightSet(); }
    ObjectList<LightAttr>& GetLights() { return lights_; }
    const ObjectList<LightAttr>& GetLights() const { return lights_; }

protected:
    explicit LightSet(const Kind& k = StaticKind()) : Group(k) {}
    LightSet(const LightSet&) = default;

private:
    ObjectList<LightAttr> lights_;
};

// An attribute set whose light-state attributes switch lights on for its subtree.
class LightStateSet : public AttrSet {
    ENG_OBJECT(LightStateSet)
public:
    static LightStateSet* Create() { return new LightStateSet(); }

protected:
    explicit LightStateSet(const Kind& k = StaticKind()) : AttrSet(k) {}
    LightStateSet(const LightStateSet&) = default;
};

// Chrome: geometry below is drawn with the diffuse (tint) texture in place of its own and an
// environment reflection mixed in by the reflection amount (0 none, 1 mirror).
class EnvironmentMapShader : public Group {
    ENG_OBJECT(EnvironmentMapShader)
public:
    static EnvironmentMapShader* Create() { return new EnvironmentMapShader(); }
    void SetEnvironmentMapTexture(TextureCubeAttr* t) { env_.Reset(t); }
    TextureCubeAttr* GetEnvironmentMapTexture() const { return env_.Get(); }
    void SetDiffuseTexture(TextureBindAttr* b) { diffuse_.Reset(b); }
    TextureBindAttr* GetDiffuseTexture() const { return diffuse_.Get(); }
    void SetDiffuseTextureCoordIndex(int i) { uvIndex_ = i; }
    int GetDiffuseTextureCoordIndex() const { return uvIndex_; }
    void SetReflectionAmount(float a) { amount_ = a; }
    float GetReflectionAmount() const { return amount_; }

protected:
    explicit EnvironmentMapShader(const Kind& k = StaticKind()) : Group(k) {}
    EnvironmentMapShader(const EnvironmentMapShader&) = default;

private:
    Ref<TextureCubeAttr> env_;
    Ref<TextureBindAttr> diffuse_;
    int uvIndex_ = 0;
    float amount_ = 0;
};

// The first node of exactly kind (not a sub-kind) in node's subtree, depth first, pre-order.
Node* FindNodeByKind(const Kind& kind, Node* node);
// Every live node of the subtree is visited once per path (shared nodes once per parent).
template <class F> void ForEachNode(Node* node, F&& f) {
    if (!node) return;
    f(node);
    if (Group* g = As<Group>(node))
        for (int i = 0; i < g->GetChildCount(); ++i) ForEachNode(g->GetChild(i), f);
}

}  // namespace eng
