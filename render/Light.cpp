/*
 * Wraps engine lights and gathers them into a rig that can be attached to a scene and detached
 * again. AddLight files each light twice, as a light in the set under the rig's node and as a
 * switch in a separate group. That group is not hung anywhere here; GetLightSwitches hands it out
 * for the scene to place.
 */
#include "render/Light.h"

#include "engine/attrs.h"
#include "engine/nodes.h"
#include "render/AlchemyUtils.h"
#include "render/ReleaseTemplates.h"
#include "render/Scene.h"

// ---- Light

LightAlchemy::LightAlchemy() {
    const eng::Vec4f white{1.0f, 1.0f, 1.0f, 1.0f};
    m_pLight = eng::LightAttr::Create();
    m_pLight->SetType(eng::LightType::Directional);
    m_pLight->SetSpecular(white);
    m_pLight->SetAmbient(white);
    m_pLight->SetDiffuse(white);
    m_pLight->SetDirection(eng::Vec3f::ZVector);
    m_pSwitch = eng::LightStateAttr::Create();
    // The switch is bound to its light once, here, and starts switched on.
    m_pSwitch->SetLight(m_pLight);
    m_pSwitch->SetState(true);
}

LightAlchemy::~LightAlchemy() {
    // The switch refers to the light, so it goes first.
    DeleteObject(m_pSwitch);
    DeleteObject(m_pLight);
}

void LightAlchemy::SetPosition(const eng::Vec3f& position) {
    // The copy is what GetPosition points to, so it has to be kept in step with the engine light.
    m_Position = position;
    m_pLight->SetPosition(position);
}

void LightAlchemy::SetDirection(const eng::Vec3f& direction) { m_pLight->SetDirection(direction); }

// ---- Rig

LightingRig* LightingRig::Create() { return new AlchemyLightingRig(); }

void LightingRig::Delete(LightingRig* rig) { delete rig; }

AlchemyLightingRig::AlchemyLightingRig() {
    m_pNode = eng::Transform::Create();
    m_pNode->SetMatrix(eng::Matrix4f::Identity());
    m_pLightingState = eng::LightingStateAttr::Create();
    m_pLightingState->SetState(true);
    m_pLightSwitches = eng::LightStateSet::Create();
    m_pLightSet = eng::LightSet::Create();
    m_pNode->AppendChild(m_pLightSet);
}

AlchemyLightingRig::~AlchemyLightingRig() {
    DeleteObject(m_pLightSet);
    DeleteObject(m_pLightSwitches);
    DeleteObject(m_pLightingState);
    DeleteGroup(m_pNode);
}

void AlchemyLightingRig::AddLight(Light& light) {
    // A light of another class has no engine attributes to list, so it is ignored without a
    // message.
    LightAlchemy* engineLight = dynamic_cast<LightAlchemy*>(&light);
    if (engineLight == nullptr) return;
    m_pLightSet->GetLights().Append(engineLight->GetLightAttr());
    m_pLightSwitches->GetAttributes().Append(engineLight->GetSwitch());
}

void AlchemyLightingRig::RemoveLights() {
    ::RemoveLights(*m_pLightSet);
    RemoveLightSwitches(*m_pLightSwitches);
    RemoveChildren(*m_pNode);
}

void AlchemyLightingRig::AttachToScene(Scene& scene) {
    eng::AttrSet* root = scene.GetSceneGraphRoot();
    // The state goes among the root's own attributes while the node becomes its child, so
    // DetachFromScene has to undo both.
    root->GetAttributes().Append(m_pLightingState);
    root->AppendChild(m_pNode);
}

void AlchemyLightingRig::DetachFromScene(Scene& scene) {
    eng::AttrSet* root = scene.GetSceneGraphRoot();
    // Removal goes by this rig's own pointers, not by position, so it does not depend on what was
    // added to the root in between.
    root->GetAttributes().RemoveByValue(m_pLightingState);
    root->RemoveChild(m_pNode);
}

eng::LightStateSet* AlchemyLightingRig::GetLightSwitches(LightingRig* rig) {
    // The cast also gives null for a null rig, so callers may pass one.
    AlchemyLightingRig* engineRig = dynamic_cast<AlchemyLightingRig*>(rig);
    return engineRig != nullptr ? engineRig->m_pLightSwitches : nullptr;
}
