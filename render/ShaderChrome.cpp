#include "render/ShaderChrome.h"

#include "engine/nodes.h"
#include "render/ModelAlchemy.h"
#include "render/ReleaseTemplates.h"
#include "render/ShaderManager.h"

namespace {
void RemoveFromFirstParent(eng::Node& node) {
    if (node.GetParentCount() > 0) node.GetParent(0)->RemoveChild(&node);
}
}  // namespace

ShaderChrome::ShaderChrome(int kind) {
    m_pImage = ShaderManager::s_apImages;
    m_pTexture = ShaderManager::TextureOfKind(kind);
    m_pNode = eng::EnvironmentMapShader::Create();
    m_pNode->SetName("Chrome Shader");
    m_pNode->SetDiffuseTextureCoordIndex(0);
    m_pNode->SetReflectionAmount(0.0f);
}

ShaderChrome::~ShaderChrome() {
    if (m_pNode != nullptr) RemoveFromFirstParent(*m_pNode);
    DeleteObject(m_pNode);
}

bool ShaderChrome::Attach(Model* model) {
    if (model == nullptr || m_pNode == nullptr) return false;
    eng::Transform* node = model->GetRootNode();
    eng::Ref<eng::Transform> keep(node);
    RemoveFromFirstParent(*node);
    m_pNode->AppendChild(node);
    m_pNode->SetReflectionAmount(0.2f);
    if (ModelAlchemy* engineModel = dynamic_cast<ModelAlchemy*>(model)) engineModel->SetAttachedShader(this);
    return true;
}

bool ShaderChrome::Detach(Model* model) {
    if (model == nullptr) return false;
    eng::Transform* node = model->GetRootNode();
    eng::Ref<eng::Transform> keep(node);
    RemoveFromFirstParent(*node);
    if (ModelAlchemy* engineModel = dynamic_cast<ModelAlchemy*>(model)) engineModel->SetAttachedShader(nullptr);
    return true;
}

bool ShaderChrome::SetParent(Model* model) {
    if (model == nullptr || m_pNode == nullptr) return false;
    return model->GetRootNode()->AppendChild(m_pNode);
}

bool ShaderChrome::SetParent(eng::Transform& transform) {
    if (m_pNode == nullptr) return false;
    return transform.AppendChild(m_pNode);
}
