/*
 * Wraps an engine environment-map node so that models can be drawn in chrome by moving their root
 * nodes under it. Attach also records the shader in the model, and Scene::RemoveModel follows that
 * record back to Detach. Without an engine node, Attach and both SetParent functions return false
 * and change nothing, while Detach still works, as it needs the model's node alone.
 */
#include "render/ShaderChrome.h"

#include "engine/attrs.h"
#include "engine/nodes.h"
#include "render/AlchemyUtils.h"
#include "render/ModelAlchemy.h"
#include "render/ReleaseTemplates.h"
#include "render/ShaderManager.h"

namespace {

// Only a ModelAlchemy has room for the record; for another kind of model, or null, the cast gives
// null and nothing is stored.
void RecordShader(Model* model, Shader* shader) {
    if (ModelAlchemy* engineModel = dynamic_cast<ModelAlchemy*>(model)) engineModel->SetAttachedShader(shader);
}

}  // namespace

ShaderChrome::ShaderChrome(int kind) {
    m_pImage = ShaderManager::s_apImages;
    m_pTexture = ShaderManager::TextureOfKind(kind);
    m_pNode = eng::EnvironmentMapShader::Create();
    if (m_pNode == nullptr) return;
    // Room for every object of a cube under one tint, so that tinting allocates nothing.
    m_pNode->ReserveChildren(64);

    eng::TextureCubeAttr* reflection = eng::TextureCubeAttr::Create();
    reflection->SetImage(m_pImage, 0);
    reflection->SetUnitId(0);
    eng::TextureBindAttr* tint = eng::TextureBindAttr::Create();
    tint->SetTexture(m_pTexture);
    tint->SetUnitId(0);

    m_pNode->SetName("Chrome Shader");
    m_pNode->SetEnvironmentMapTexture(reflection);
    m_pNode->SetDiffuseTexture(tint);
    m_pNode->SetDiffuseTextureCoordIndex(0);
    m_pNode->SetReflectionAmount(0.0f);
    // Drops the references Create gave this constructor; from here on the attributes live through
    // the node.
    ReleaseObject(reflection);
    ReleaseObject(tint);
}

ShaderChrome::~ShaderChrome() {
    if (m_pNode != nullptr) RemoveFromFirstParent(*m_pNode);
    DeleteObject(m_pNode);
}

bool ShaderChrome::Attach(Model* model) {
    if (model == nullptr || m_pNode == nullptr) return false;
    eng::Transform* node = model->GetRootNode();
    if (node == nullptr) return false;
    // The node may be held only by its old parent besides the model.
    eng::Ref<eng::Transform> keep(node);
    // Leaving the old parent comes first, as a node under two parents would be drawn twice.
    RemoveFromFirstParent(*node);
    m_pNode->AppendChild(node);
    m_pNode->SetReflectionAmount(kReflectionAmount);
    RecordShader(model, this);
    return true;
}

bool ShaderChrome::Detach(Model* model) {
    if (model == nullptr) return false;
    if (eng::Transform* node = model->GetRootNode()) {
        eng::Ref<eng::Transform> keep(node);
        // Whatever the first parent is, the node leaves it; there is no check that it is this
        // shader's node.
        RemoveFromFirstParent(*node);
    }
    RecordShader(model, nullptr);
    return true;
}

bool ShaderChrome::SetParent(Model* model) {
    if (model == nullptr || m_pNode == nullptr || model->GetRootNode() == nullptr) return false;
    // An earlier parent is not left first, and the destructor leaves just one, so hang a shader in
    // a single place.
    return model->GetRootNode()->AppendChild(m_pNode);
}

bool ShaderChrome::SetParent(eng::Transform& transform) {
    if (m_pNode == nullptr) return false;
    return transform.AppendChild(m_pNode);
}
