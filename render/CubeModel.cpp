/*
 * Assembles the visible cube from separately created models and a shader under a parent model. The
 * constructor reads the stack load once, so a later change does not swap the body. The parent is
 * held by reference and must outlive the CubeModel.
 */
#include "render/CubeModel.h"

#include "engine/nodes.h"
#include "render/MatchLinks.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/ShaderChrome.h"

Model* CreateAndAttachModel(const char* name, Model& parent) {
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(name, definition);
    Model* model = ModelFactory::_pSingleton->Create(definition);
    // Two links are made: AddChild for the hierarchy, SetParent for the pointer GetParent returns.
    parent.AddChild(model);
    model->SetParent(parent);
    return model;
}

void DetachAndDeleteModel(Model*& model) {
    if (model == nullptr) return;
    model->SetNoParent();
    ModelFactory::_pSingleton->Destroy(model);
    model = nullptr;
}

const char* CubeModel::BodyName(int stackLoad) {
    switch (stackLoad) {
        case 0: return "cubesilver";
        case 1: return "cubegold";
        case 2: return "cubesilver";
        default: return nullptr;
    }
}

CubeModel::CubeModel(Model& parent) : m_Parent(parent) {
    // The stacks' objects hang under the cube's model while no shader holds them: room for
    // all of them, so that re-hanging one allocates nothing.
    if (eng::Transform* root = m_Parent.GetRootNode()) root->ReserveChildren(128);
    // A load other than 0, 1 or 2 leaves m_pBody null, which DetachAndDeleteModel accepts in the
    // destructor.
    if (const char* body = BodyName(MatchLinks::CurrentStackLoad())) m_pBody = CreateAndAttachModel(body, m_Parent);
    m_pLights = CreateAndAttachModel("cubelights", m_Parent);
    m_pShader = new ShaderChrome(0);
    m_pShader->SetParent(&m_Parent);
}

CubeModel::~CubeModel() {
    // Torn down in the reverse of the order of construction, the shader before the models.
    delete m_pShader;
    m_pShader = nullptr;
    DetachAndDeleteModel(m_pLights);
    DetachAndDeleteModel(m_pBody);
}
