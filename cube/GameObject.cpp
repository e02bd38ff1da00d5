#include "cube/GameObject.h"

#include "cube/CubeGame.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"

GameObject::GameObject(const char* name) {
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(name, definition);
    m_pModel = ModelFactory::_pSingleton->Create(definition);
}

GameObject::~GameObject() {
    if (m_pModel != nullptr) DestroyModel();
}

void GameObject::DestroyModel() {
    ModelFactory::_pSingleton->Destroy(m_pModel);
    m_pModel = nullptr;
}

void GameObject::SetPosition(const eng::Vec3f& p) {
    if (m_pModel != nullptr) m_pModel->SetPosition(&p);
}

void GameObject::UpdateModel(float dt) {
    if (m_pModel != nullptr) m_pModel->Update(dt);
}

void UpdateGameObjectLogic(GameObject& object, float dt) { object.UpdateLogic(dt); }

void UpdateGameObjectModel(GameObject& object, float dt) { object.UpdateModel(dt); }

void SetCubeObjectSpeed(CubeObject& object, CubeGame& game) { object.SetSpeed(game.GetObjectSpeed()); }
