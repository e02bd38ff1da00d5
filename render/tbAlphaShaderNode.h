// The game's own engine node for fading models: a group whose subtree, while the node is
// enabled, is drawn alpha-blended with every material's diffuse alpha replaced by the node's
// alpha. Disabled, it is an ordinary group. Every model made from a definition hangs its
// geometry under one (ModelAlchemy); the camera installs the node's traversal function in
// its drawing pass and empties the material pool after each draw.
#pragma once

#include "engine/nodes.h"
#include "engine/traversal.h"

namespace Tamber {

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

protected:
    tbAlphaShaderNode() : eng::Group(StaticKind()) {}
    tbAlphaShaderNode(const tbAlphaShaderNode&) = default;

private:
    bool m_bEnable = false;
    float m_fAlpha = 1.0f;
};

// The traversal function of the node's kind (calls shade).
eng::TraverseResult igCommonTraverseTbAlphaShaderNode(eng::Traversal& traversal, eng::Node& node);

// Makes the per-frame material copies of faded geometry available again (after each draw).
void ResetMaterialPool();

}  // namespace Tamber
