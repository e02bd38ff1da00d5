/*
 * Draws everything below a node at one chosen alpha. When the traversal reaches an enabled node,
 * shade swaps in its own geometry and morph functions, pushes blending and culling overrides,
 * publishes the node's alpha in g_fAlpha and walks the children. The swapped functions then draw
 * each geometry with a pooled copy of the current material that carries this alpha. The override
 * attributes and the pool are shared by all nodes: the first live node makes them and the last one
 * releases them.
 */
#include "render/tbAlphaShaderNode.h"

#include <iterator>

#include "render/ReleaseTemplates.h"

namespace Tamber {

ENG_DEFINE_KIND(tbAlphaShaderNode, eng::Group, "tbAlphaShaderNode")
ENG_DEFINE_KIND(tbMaterialAttrPool, eng::Object, "tbMaterialAttrPool")

float g_fAlpha = 1.0f;

namespace {

// Plain pointers: the last node releases them, and nothing is left for static destruction
// to do at exit (a node still alive then keeps them, harmlessly).
struct SharedData {
    eng::BlendStateAttr* blendStateEnable = nullptr;
    eng::BlendFunctionAttr* blendFunctionSrcAlphaOneMinusSrcAlpha = nullptr;
    eng::CullFaceAttr* cullFaceBack = nullptr;
    eng::AlphaStateAttr* alphaStateDisable = nullptr;
    tbMaterialAttrPool* materialAttrPool = nullptr;
};
// Filled while at least one node is alive and all null otherwise, so code that can run without a
// node has to check for null.
SharedData g_Shared;

// Live nodes, this one included while it is being constructed or destroyed.
int LiveNodes() { return tbAlphaShaderNode::StaticKind().LiveCountWithSubkinds(); }

eng::TraverseResult TraverseWithMaterialCopy(eng::Traversal& traversal, eng::Node& node,
                                             eng::TraverseResult (*engineTraversal)(eng::Traversal&, eng::Node&)) {
    // A pass that draws nothing (the light pass) needs no copies.
    if ((traversal.GetFlags() & eng::kTraversalDraw) == 0) return engineTraversal(traversal, node);
    eng::AttrStackManager& stacks = traversal.GetAttrStackManager();
    // Copying leaves the source untouched, which matters because other geometry, faded or not, may
    // use the same material. With no material on the stack the copy is null and the geometry is
    // drawn as it is.
    eng::MaterialAttr* copy = copyMaterialAttr(stacks.TopAs<eng::MaterialAttr>(eng::AttrSlot::Material));
    if (copy == nullptr) return engineTraversal(traversal, node);
    stacks.PushOverride(copy);
    const eng::TraverseResult result = engineTraversal(traversal, node);
    // Popped right after the draw, so the next geometry starts from the real material and not from
    // this copy. The copy itself is not handed back here; it stays taken until ResetMaterialPool.
    stacks.PopOverride(eng::AttrSlot::Material);
    return result;
}

}  // namespace

tbMaterialAttrPool* tbMaterialAttrPool::instantiate() { return new tbMaterialAttrPool(); }

// ---- Node

tbAlphaShaderNode* tbAlphaShaderNode::instantiate() { return new tbAlphaShaderNode(); }

tbAlphaShaderNode::tbAlphaShaderNode() : eng::Group(StaticKind()) { userConstruct(); }

// The source node is alive too, so the count is at least two and userConstruct leaves the shared
// objects alone.
tbAlphaShaderNode::tbAlphaShaderNode(const tbAlphaShaderNode& other)
    : eng::Group(other), m_bEnable(other.m_bEnable), m_fAlpha(other.m_fAlpha) {
    userConstruct();
}

tbAlphaShaderNode::~tbAlphaShaderNode() { userDestruct(); }

void tbAlphaShaderNode::userConstruct() {
    // The count includes this node, so 1 means it is the first. The releases below find null after
    // a normal userDestruct and do nothing then.
    if (LiveNodes() != 1) return;
    ReleaseObject(g_Shared.blendStateEnable);
    g_Shared.blendStateEnable = eng::BlendStateAttr::Create();
    g_Shared.blendStateEnable->SetState(true);

    ReleaseObject(g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha);
    g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha = eng::BlendFunctionAttr::Create();
    g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha->SetSrc(eng::BlendFactor::SrcAlpha);
    g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha->SetDst(eng::BlendFactor::OneMinusSrcAlpha);

    ReleaseObject(g_Shared.cullFaceBack);
    g_Shared.cullFaceBack = eng::CullFaceAttr::Create();
    g_Shared.cullFaceBack->SetState(true);
    g_Shared.cullFaceBack->SetMode(eng::CullMode::Back);

    ReleaseObject(g_Shared.alphaStateDisable);
    g_Shared.alphaStateDisable = eng::AlphaStateAttr::Create();
    g_Shared.alphaStateDisable->SetState(false);

    ReleaseObject(g_Shared.materialAttrPool);
    g_Shared.materialAttrPool = tbMaterialAttrPool::instantiate();
}

void tbAlphaShaderNode::userDestruct() {
    // This node still counts while it is being destroyed, so the last one sees 1, not 0. With two
    // nodes, the first to go sees 2 and keeps the shared objects; the second sees 1 and releases
    // them.
    if (LiveNodes() != 1) return;
    ReleaseObject(g_Shared.blendStateEnable);
    ReleaseObject(g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha);
    ReleaseObject(g_Shared.cullFaceBack);
    ReleaseObject(g_Shared.alphaStateDisable);
    ReleaseObject(g_Shared.materialAttrPool);
}

// These getters lend the shared objects without adding a reference; the pointers are good only
// while some node lives.
eng::BlendStateAttr* tbAlphaShaderNode::GetBlendStateEnable() { return g_Shared.blendStateEnable; }
eng::BlendFunctionAttr* tbAlphaShaderNode::GetBlendFunctionSrcAlphaOneMinusSrcAlpha() {
    return g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha;
}
eng::CullFaceAttr* tbAlphaShaderNode::GetCullFaceBack() { return g_Shared.cullFaceBack; }
eng::AlphaStateAttr* tbAlphaShaderNode::GetAlphaStateDisable() { return g_Shared.alphaStateDisable; }
tbMaterialAttrPool* tbAlphaShaderNode::GetMaterialAttrPool() { return g_Shared.materialAttrPool; }

eng::TraverseResult tbAlphaShaderNode::shade(eng::Traversal& traversal) {
    // A disabled node adds nothing of its own, but its subtree still fades if an enabled node
    // further up is being traversed.
    if (!m_bEnable) return eng::TraverseGroup(traversal, *this);

    // Below this node geometry draws through the alpha variants; the entries are put back
    // after the subtree (a nested node puts back the variants, this one the originals).
    const eng::Kind& geometryKind = eng::Geometry::StaticKind();
    const eng::Kind& morphKind = eng::MorphInstance::StaticKind();
    const eng::TraverseFn geometryFunction = traversal.GetFunction(geometryKind);
    const eng::TraverseFn morphFunction = traversal.GetFunction(morphKind);
    traversal.SetFunction(geometryKind, igCommonTraverseGeometryForTbAlphaShader);
    traversal.SetFunction(morphKind, igCommonTraverseMorphInstanceForTbAlphaShader);

    const eng::Attr* overrides[] = {g_Shared.blendStateEnable, g_Shared.blendFunctionSrcAlphaOneMinusSrcAlpha,
                                    g_Shared.cullFaceBack, g_Shared.alphaStateDisable};
    eng::AttrStackManager& stacks = traversal.GetAttrStackManager();
    for (const eng::Attr* attr : overrides) {
        // Null entries are skipped here and in the loop that pops, so pushes and pops stay in
        // balance.
        if (attr != nullptr) stacks.PushOverride(attr);
    }

    // The alpha is kept on the call stack: a nested enabled node sets its own for its
    // subtree only, and the later siblings get this node's alpha back.
    const float outerAlpha = g_fAlpha;
    // The alpha replaces the outer one and is not multiplied with it: a node at 0.5 inside another
    // at 0.5 draws at 0.5, not 0.25.
    g_fAlpha = m_fAlpha;
    const eng::TraverseResult result = eng::TraverseGroup(traversal, *this);
    g_fAlpha = outerAlpha;

    // Pops in the reverse order of the pushes. The result is held until everything is put back, so
    // whatever the subtree returned, the traversal leaves with the state it came with.
    for (auto it = std::rbegin(overrides); it != std::rend(overrides); ++it) {
        if (*it != nullptr) stacks.PopOverride((*it)->Slot());
    }
    traversal.SetFunction(geometryKind, geometryFunction);
    traversal.SetFunction(morphKind, morphFunction);
    return result;
}

// ---- Traversal functions

eng::TraverseResult igCommonTraverseTbAlphaShaderNode(eng::Traversal& traversal, eng::Node& node) {
    // A node of another kind is walked as a plain group.
    if (tbAlphaShaderNode* fade = eng::As<tbAlphaShaderNode>(&node)) return fade->shade(traversal);
    return eng::TraverseGroup(traversal, node);
}

// These two differ only in the engine function that does the drawing. They call it directly and
// not through the traversal's table, where the entry now leads back here.
eng::TraverseResult igCommonTraverseGeometryForTbAlphaShader(eng::Traversal& traversal, eng::Node& node) {
    return TraverseWithMaterialCopy(traversal, node, eng::TraverseGeometry);
}

eng::TraverseResult igCommonTraverseMorphInstanceForTbAlphaShader(eng::Traversal& traversal, eng::Node& node) {
    return TraverseWithMaterialCopy(traversal, node, eng::TraverseMorphInstance);
}

// ---- Material copies

eng::MaterialAttr* copyMaterialAttr(const eng::MaterialAttr* source) {
    // Null tells the caller to draw with the material it has; that happens without a source,
    // without a pool, or when the pool gives no copy.
    if (source == nullptr || g_Shared.materialAttrPool == nullptr) return nullptr;
    eng::MaterialAttr* copy = g_Shared.materialAttrPool->Take();
    if (copy == nullptr) return nullptr;
    // Every value is written, because a pooled copy may still hold those of its last use.
    copy->SetAmbient(source->GetAmbient());
    eng::Vec4f diffuse = source->GetDiffuse();
    // The source's own alpha is dropped: with g_fAlpha at 0.25, a diffuse of (0.8, 0.2, 0.2, 1.0)
    // becomes (0.8, 0.2, 0.2, 0.25), and so it does from an alpha of 0.5.
    diffuse.w = g_fAlpha;
    copy->SetDiffuse(diffuse);
    copy->SetEmissive(source->GetEmissive());
    copy->SetShininess(source->GetShininess());
    copy->SetSpecular(source->GetSpecular());
    return copy;
}

// Belongs between traversals, when no copy is still on an attribute stack, since copies taken
// earlier may then be handed out again and overwritten. Without a live node there is no pool and
// nothing happens.
void ResetMaterialPool() {
    if (g_Shared.materialAttrPool != nullptr) g_Shared.materialAttrPool->ResetUsed();
}

}  // namespace Tamber
