/*
 * Keeps a model's scene pointer and the scene's member list in step, and maps the three named
 * turns onto RotateAroundVector.
 */
#include "render/Model.h"

#include "render/Scene.h"

void Model::SetScene(Scene& scene) {
    // Setting the same scene again must not list the model twice.
    if (m_pScene == &scene) return;
    if (m_pScene != nullptr) m_pScene->ForgetMember(*this);
    m_pScene = &scene;
    scene.AddMember(*this);
}

void Model::SetNoScene() {
    if (m_pScene != nullptr) m_pScene->ForgetMember(*this);
    m_pScene = nullptr;
}

void Model::RemoveFromScene() {
    // Only asks the scene; m_pScene is not cleared in this method.
    if (m_pScene != nullptr) m_pScene->RemoveModel(*this);
}

void Model::RotateAroundAt(float degrees) { RotateAroundVector(eng::Vec3f::ZVector, degrees); }
void Model::RotateAroundUp(float degrees) { RotateAroundVector(eng::Vec3f::YVector, degrees); }
void Model::RotateAroundRight(float degrees) { RotateAroundVector(eng::Vec3f::XVector, degrees); }
