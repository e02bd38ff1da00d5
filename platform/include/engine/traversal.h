// Traversals of the scene graph. A traversal dispatches every node it reaches to the function
// its table holds for the node's kind (user code may replace any entry, also while traversing)
// after asking the node-select callback. The drawing traversal keeps the world-matrix stack
// and one attribute stack per slot (push, pop, push-override), and writes its output, the
// lights and draw items in traversal order, into a list that is reset and reused every pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/math.h"
#include "engine/nodes.h"
#include "engine/particles.h"

namespace eng {

class Traversal;
class VisualContext;

enum class TraverseResult { Continue = 0, Prune = 1, Abort = 2 };
using TraverseFn = TraverseResult (*)(Traversal& traversal, Node& node);
// Node-select callback: 0 process the node normally, 2 visit only its children as a plain
// group, anything else skip the node and its subtree.
using NodeSelectFn = int (*)(Traversal& traversal, Node& node);

// Traversal flags. With kTraversalDraw clear, geometry draws nothing (a lights-only pass).
constexpr uint32_t kTraversalDraw = 0x200;

// One stack per attribute slot. An override hides every normal push of its slot, made before
// or after it, until it is popped; among overrides the latest wins.
class AttrStackManager {
public:
    AttrStackManager();
    void Push(const Attr* a);
    void Pop(AttrSlot slot);
    void PushOverride(const Attr* a);
    void PopOverride(AttrSlot slot);
    // The attribute in force for the slot, or null (the default state).
    const Attr* Top(AttrSlot slot) const;
    template <class T> const T* TopAs(AttrSlot slot) const { return As<T>(Top(slot)); }
    int Depth(AttrSlot slot) const;          // normal entries
    int OverrideDepth(AttrSlot slot) const;  // override entries
    void Clear();

private:
    struct SlotStacks {
        std::vector<const Attr*> normal, overrides;
    };
    SlotStacks slots_[kStackedSlotCount];
};

// Every state a draw needs, resolved from the attribute stacks (defaults where nothing is in
// force) and copied, so the record stays valid after the traversal.
struct RenderState {
    bool hasMaterial = false;
    Vec4f ambient{0.2f, 0.2f, 0.2f, 1}, diffuse{1, 1, 1, 1}, specular{0, 0, 0, 1}, emissive{0, 0, 0, 1};
    float shininess = 0;
    MaterialMode materialMode = MaterialMode::None;
    Vec4f colour{1, 1, 1, 1};              // colour attribute (geometry without vertex colours)
    const TextureAttr* texture = nullptr;  // bound texture, null for none
    bool texturing = true;                 // texture state
    TextureFunction textureFunction = TextureFunction::Modulate;
    bool blend = false;
    BlendFactor blendSrc = BlendFactor::SrcAlpha, blendDst = BlendFactor::OneMinusSrcAlpha;
    bool depthWrite = true, depthTest = true;
    bool cull = false;
    CullMode cullMode = CullMode::Back;
    bool alphaTest = false;
    CompareFunction alphaFunction = CompareFunction::Greater;
    float alphaReference = 0.5f;
    bool lighting = true;
    const LightAttr* light = nullptr;  // the light switched on here, null for none
    // Chrome, when under an environment-map shader (its diffuse texture replaces texture).
    const EnvironmentMapShader* chrome = nullptr;
    const TextureCubeAttr* reflectionTexture = nullptr;
    float reflectionAmount = 0;

    bool Textured() const { return texturing && texture != nullptr && texture->GetImage() != nullptr; }
};

// A light positioned by the traversal: position and direction in world space.
struct PositionedLight {
    const LightAttr* light = nullptr;
    Vec3f position, direction;
};

enum class DrawKind { Geometry, Morph, Particles };
constexpr int kMaxDrawPath = 24;

struct DrawItem {
    DrawKind kind = DrawKind::Geometry;
    const Node* node = nullptr;               // the geometry node or morph instance
    const GeometryAttr* geometry = nullptr;   // Geometry and Morph (a morph's blended geometry)
    const ParticleAttr* particles = nullptr;  // Particles
    Matrix4f world;
    RenderState state;
    // The nodes from the traversal's root down to node (the deepest kMaxDrawPath kept).
    const Node* path[kMaxDrawPath] = {};
    int pathDepth = 0;
    bool HasAncestor(const Node* n) const;
    // The nearest non-empty name on the path (node first): the item's tag.
    const char* Tag() const;
};

// The output of a drawing pass, kept and reused (Reset keeps the storage).
class RenderList {
public:
    const std::vector<PositionedLight>& Lights() const { return lights_; }
    const std::vector<DrawItem>& Items() const { return items_; }
    const Matrix4f& ViewMatrix() const { return view_; }
    // Lights go to the context; items are drawn through its renderer, in order.
    void Apply(VisualContext& vc) const;
    void Reset() {
        lights_.clear();
        items_.clear();
    }

private:
    friend class Traversal;
    friend class FrustumTraversal;
    std::vector<PositionedLight> lights_;
    std::vector<DrawItem> items_;
    Matrix4f view_;
};

class Traversal : public Object {
    ENG_OBJECT_NOCOPY(Traversal)
public:
    static Traversal* Create() { return new Traversal(StaticKind()); }
    // Traverses root (null: nothing). The stacks are cleared first.
    TraverseResult Apply(Node* root);
    // Asks the node-select callback, then calls the node's function (used by group functions
    // for each child).
    TraverseResult Dispatch(Node& node);

    // Function table by kind: an unset kind uses its nearest ancestor kind's function.
    void SetFunction(const Kind& kind, TraverseFn fn);
    TraverseFn GetFunction(const Kind& kind) const;  // this kind's own entry, null if unset
    TraverseFn FunctionFor(const Kind& kind) const;  // resolved through the ancestors

    void SetNodeSelectFunction(NodeSelectFn fn) { select_ = fn; }
    NodeSelectFn GetNodeSelectFunction() const { return select_; }
    void SetNodeSelectEnabled(bool on) { selectOn_ = on; }
    bool GetNodeSelectEnabled() const { return selectOn_; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t f) { flags_ = f; }

    AttrStackManager& GetAttrStackManager() { return stacks_; }
    const Matrix4f& CurrentWorld() const { return world_.back(); }
    void PushWorld(const Matrix4f& local);  // world = local x current
    void PopWorld();

    RenderList& GetOutput() { return output_; }
    // Adds one draw item for node with the state in force (only with kTraversalDraw set).
    void EmitGeometry(const Node& node, const GeometryAttr& g, DrawKind kind);
    void EmitParticles(const Node& node, const ParticleAttr& p);
    void EmitLight(const LightAttr& light);

    void ResolveState(RenderState& out) const;

protected:
    explicit Traversal(const Kind& kind);
    void PushPath(const Node* n);
    void PopPath();
    // The draw item EmitGeometry and EmitParticles add: node's place, path and state in force.
    DrawItem& NewItem(const Node& node, DrawKind kind);
    friend TraverseResult TraverseEnvironmentMapShader(Traversal& t, Node& node);

    std::vector<TraverseFn> table_;
    NodeSelectFn select_ = nullptr;
    bool selectOn_ = false;
    uint32_t flags_ = kTraversalDraw;
    AttrStackManager stacks_;
    std::vector<Matrix4f> world_;
    std::vector<const Node*> path_;
    std::vector<const EnvironmentMapShader*> chrome_;
    RenderList output_;
};

// The engine's own traversal functions, for user functions that wrap them.
TraverseResult TraverseGroup(Traversal& t, Node& node);      // children in order
TraverseResult TraverseAttrSet(Traversal& t, Node& node);    // push attributes, children, pop
TraverseResult TraverseTransform(Traversal& t, Node& node);  // sequence, matrix, children
TraverseResult TraverseGeometry(Traversal& t, Node& node);
TraverseResult TraverseMorphInstance(Traversal& t, Node& node);
TraverseResult TraverseLightSet(Traversal& t, Node& node);  // positions its lights, children
TraverseResult TraverseEnvironmentMapShader(Traversal& t, Node& node);

// The camera's drawing traversal: view and projection, output for a visual context.
class FrustumTraversal : public Traversal {
    ENG_OBJECT_NOCOPY(FrustumTraversal)
public:
    static FrustumTraversal* Create() { return new FrustumTraversal(); }
    void SetVisualContext(VisualContext* vc) { vc_ = vc; }
    VisualContext* GetVisualContext() const { return vc_; }
    // Field of view in degrees across X and Y; one of them below 0 is made from the other and
    // the aspect (width / height). Both below 0: 45 degrees across Y.
    void SetPerspective(float fovX, float fovY, float aspect, float nearPlane, float farPlane);
    const Matrix4f& GetProjectionMatrix() const { return projection_; }
    void SetViewMatrix(const Matrix4f& view) { output_.view_ = view; }
    const Matrix4f& GetViewMatrix() const { return output_.view_; }
    // Empties the output for the next pass.
    void Reset() { output_.Reset(); }

protected:
    FrustumTraversal();

private:
    VisualContext* vc_ = nullptr;
    Matrix4f projection_;
};

}  // namespace eng
