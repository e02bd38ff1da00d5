// The game's own engine node for fading models: a group whose subtree, while the node is
// enabled, is drawn alpha-blended, back faces culled and the alpha test off, with every
// material's diffuse alpha replaced by the node's alpha. Disabled, it is an ordinary group.
// Every model made from a definition hangs its geometry under one (ModelAlchemy); the camera
// installs the node's traversal function in its drawing pass and empties the material pool
// after each draw.
//
// The replaced materials are per-frame copies taken from one pool, so a frame allocates
// nothing once the pool has grown to the largest number of faded geometries drawn in a frame.
// The four state attributes and the pool are shared by all nodes: the first node made makes
// them, the last one destroyed releases them.
#pragma once

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/nodes.h"
#include "engine/traversal.h"

namespace Tamber {

// The pool of material copies handed out to faded geometry for one frame.
class tbMaterialAttrPool : public eng::Object {
    ENG_OBJECT_NOCOPY(tbMaterialAttrPool)
public:
    static constexpr int kDefaultGrowBy = 32;
    // A new, empty pool (one reference for the caller).
    static tbMaterialAttrPool* instantiate();

    // The next unused copy; when every copy is in use the pool first grows by its increment
    // (at least one), with fresh materials.
    eng::MaterialAttr* Take() { return m_Pool.Take(); }
    // Every copy is free again (once per draw).
    void ResetUsed() { m_Pool.Reset(); }
    int GetUsedCount() const { return m_Pool.UsedCount(); }
    int GetCount() const { return m_Pool.Count(); }
    int GetGrowBy() const { return m_Pool.GrowBy(); }
    // An increment below one is taken as one.
    void SetGrowBy(int n) { m_Pool.SetGrowBy(n); }

protected:
    tbMaterialAttrPool() : eng::Object(StaticKind()), m_Pool(kDefaultGrowBy) {}

private:
    eng::ObjectPool<eng::MaterialAttr> m_Pool;
};

class tbAlphaShaderNode : public eng::Group {
    ENG_OBJECT(tbAlphaShaderNode)
public:
    // A new node (one reference for the caller): disabled, alpha 1.
    static tbAlphaShaderNode* instantiate();

    void setState(bool enable) { m_bEnable = enable; }
    bool getState() const { return m_bEnable; }
    void setAlpha(float alpha) { m_fAlpha = alpha; }
    float getAlpha() const { return m_fAlpha; }

    // The node's traversal: the subtree as a plain group, faded while enabled.
    eng::TraverseResult shade(eng::Traversal& traversal);

    // The shared data (null while no node exists).
    static eng::BlendStateAttr* GetBlendStateEnable();
    static eng::BlendFunctionAttr* GetBlendFunctionSrcAlphaOneMinusSrcAlpha();
    static eng::CullFaceAttr* GetCullFaceBack();
    static eng::AlphaStateAttr* GetAlphaStateDisable();
    static tbMaterialAttrPool* GetMaterialAttrPool();

protected:
    tbAlphaShaderNode();
    tbAlphaShaderNode(const tbAlphaShaderNode& other);
    ~tbAlphaShaderNode() override;

private:
    void userConstruct();
    void userDestruct();

    bool m_bEnable = false;
    float m_fAlpha = 1.0f;
};

// The alpha of the enabled node being traversed, read by copyMaterialAttr (1 outside one).
extern float g_fAlpha;

// The traversal function of the node's kind (calls shade).
eng::TraverseResult igCommonTraverseTbAlphaShaderNode(eng::Traversal& traversal, eng::Node& node);
// The geometry and morph-instance traversals used below an enabled node: the engine's own,
// with a pooled copy of the material in force (its alpha replaced) pushed as an override.
eng::TraverseResult igCommonTraverseGeometryForTbAlphaShader(eng::Traversal& traversal, eng::Node& node);
eng::TraverseResult igCommonTraverseMorphInstanceForTbAlphaShader(eng::Traversal& traversal, eng::Node& node);

// A pooled copy of source with its diffuse alpha replaced by g_fAlpha; null for a null
// source (or while no pool exists).
eng::MaterialAttr* copyMaterialAttr(const eng::MaterialAttr* source);

// Makes the per-frame material copies of faded geometry available again (after each draw).
void ResetMaterialPool();

}  // namespace Tamber
