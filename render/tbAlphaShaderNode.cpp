#include "render/tbAlphaShaderNode.h"

namespace Tamber {

ENG_DEFINE_KIND(tbAlphaShaderNode, eng::Group, "tbAlphaShaderNode")

tbAlphaShaderNode* tbAlphaShaderNode::instantiate() { return new tbAlphaShaderNode(); }

eng::TraverseResult tbAlphaShaderNode::shade(eng::Traversal& traversal) {
    // The faded drawing (blend, cull and alpha-test overrides, pooled material copies) is
    // layered on this plain traversal of the subtree.
    return eng::TraverseGroup(traversal, *this);
}

eng::TraverseResult igCommonTraverseTbAlphaShaderNode(eng::Traversal& traversal, eng::Node& node) {
    if (tbAlphaShaderNode* fade = eng::As<tbAlphaShaderNode>(&node)) return fade->shade(traversal);
    return eng::TraverseGroup(traversal, node);
}

void ResetMaterialPool() {}

}  // namespace Tamber
