/*
 * Builds the scene graph of one world, keeps the lists of what lives in it and takes both apart
 * again. Models come in through the Add functions and effects through AddParticleEffect; Update
 * moves them on and lets go of those that have ended. A model is hung by its node and linked to
 * the scene in separate steps, so RemoveModel undoes both, but not its entry in the update list.
 */
#include "render/Scene.h"

#include "cube/ContainerTemplates.h"
#include "engine/nodes.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MatchLinks.h"
#include "render/Model.h"
#include "render/ModelAlchemy.h"
#include "render/ModelHead.h"
#include "render/ParticleSystem.h"
#include "render/ReleaseTemplates.h"
#include "render/Shader.h"

// Index 0 is the left exit and 1 the right. The three tables serve stack loads 0, 1 and 2 and lie
// further out and higher in turn (x 4.5, 5.0, 5.6).
const eng::Vec3f Scene::s_SilverExits[2] = {{-4.5f, 4.5f, 0.0f}, {4.5f, 4.5f, 0.0f}};
const eng::Vec3f Scene::s_GoldExits[2] = {{-5.0f, 4.7f, 0.0f}, {5.0f, 4.7f, 0.0f}};
const eng::Vec3f Scene::s_PlatinumExits[2] = {{-5.6f, 5.0f, 0.0f}, {5.6f, 5.0f, 0.0f}};

namespace {

// More models than a game's cube, stacks, flights, goodies and heads hold at once.
constexpr int kReservedModels = 128;
// Bursts playing at once in one scene (more only grow the list).
constexpr int kReservedEffects = 32;

void UpdateModel(Model& model, float dt) { model.Update(dt); }
bool IsModelDead(Model* model) { return !model->IsAlive(); }
bool IsHead(Model* model) { return model->IsType(ModelHead::s_pType); }

}  // namespace

Scene::Scene() {
    m_Members.reserve(kReservedModels);
    m_Effects.reserve(kReservedEffects);
    m_pRoot = eng::AttrSet::Create();
    m_pRoot->SetName("Root of Graph");
    m_pCubeFrame = eng::Transform::Create();
    m_pCubeFrame->ReserveChildren(kReservedModels);
    m_pWorld = eng::Transform::Create();
    ResetCubeFrame();

    m_pRig = LightingRig::Create();
    m_pRig->AttachToScene(*this);
    m_pLight = new LightAlchemy();
    m_pLight->SetPosition(eng::Vec3f{2.0f, 0.0f, 8.0f});
    m_pLight->SetDirection(eng::Vec3f{-1.0f, 0.0f, -1.0f});
    m_pRig->AddLight(*m_pLight);

    eng::LightStateSet* switches = AlchemyLightingRig::GetLightSwitches(m_pRig);
    m_pRoot->AppendChild(switches);
    switches->AppendChild(m_pWorld);
    m_pWorld->AppendChild(m_pCubeFrame);
}

Scene::~Scene() {
    Clear();
    // Models their owners keep (added without update) stay alive; they no longer name it.
    while (!m_Members.empty()) m_Members.back()->SetNoScene();
    // The switches node is obtained through the rig, so the graph is unhooked while the rig still
    // exists.
    eng::LightStateSet* switches = AlchemyLightingRig::GetLightSwitches(m_pRig);
    m_pWorld->RemoveChild(m_pCubeFrame);
    if (switches != nullptr) {
        switches->RemoveChild(m_pWorld);
        m_pRoot->RemoveChild(switches);
    }
    if (m_pRig != nullptr) {
        m_pRig->DetachFromScene(*this);
        // The rig lets go of the light before the light is deleted, so it is not left pointing at
        // a deleted object.
        m_pRig->RemoveLights();
        delete m_pLight;
        m_pLight = nullptr;
        LightingRig::Delete(m_pRig);
        m_pRig = nullptr;
    }
    DeleteGroup(m_pCubeFrame);
    DeleteGroup(m_pWorld);
    DeleteObject(m_pRoot);
}

void Scene::Clear() {
    DeleteAndClear(m_Effects);
    DeleteAndClear(m_Models);
}

void Scene::AddModelToCubeFrame(Model& model, bool update) {
    m_pCubeFrame->AppendChild(model.GetRootNode());
    model.SetScene(*this);
    // Listing hands the model over to the scene, which will delete it. RemoveModel leaves a model
    // listed, so one that is put back needs update false; a second entry would have it updated and
    // deleted twice.
    if (update) m_Models.push_back(&model);
}

void Scene::AddModelToRoot(Model& model, bool update) {
    m_pWorld->AppendChild(model.GetRootNode());
    model.SetScene(*this);
    if (update) m_Models.push_back(&model);
}

// With plain offsets, a child at x 3 put under a parent at x 1 gets x 2, and 2 + 1 is 3 again. A
// child already under this parent is left alone, as another pass would take the parent's place off
// a second time.
void Scene::AddChildModel(Model& parent, Model& child) {
    if (child.GetParent() == &parent) return;
    if (Scene* scene = child.GetScene()) scene->RemoveModel(child);
    // Row vectors: child x parent must give the child's old matrix.
    child.SetMatrix(*child.GetMatrix() * parent.GetMatrix()->Inverse());
    parent.GetRootNode()->AppendChild(child.GetRootNode());
    child.SetParent(parent);
    child.SetScene(*this);
}

void Scene::RemoveModel(Model& model) {
    eng::Transform* node = model.GetRootNode();
    eng::Ref<eng::Transform> keep(node);
    ModelAlchemy* engineModel = dynamic_cast<ModelAlchemy*>(&model);
    // A model under a chrome shader leaves through that shader, which also clears the model's
    // record of it; taking out the node alone would leave the record behind.
    if (engineModel != nullptr && engineModel->GetAttachedShader() != nullptr) {
        engineModel->GetAttachedShader()->Detach(&model);
    } else {
        RemoveFromFirstParent(*node);
    }
    model.SetNoScene();
    model.SetNoParent();
}

void Scene::AddParticleEffect(ParticleEffect* effect) {
    if (effect == nullptr) return;
    m_Effects.push_back(effect);
    m_pCubeFrame->AppendChild(effect->GetTransform());
}

void Scene::Update(float dt) {
    ForEach(m_Models, Updater<Model>(dt, UpdateModel));
    // The dead get a list of their own and are deleted from there, so m_Models is not being walked
    // while models are destroyed.
    std::list<Model*> dead;
    MoveOnCondition(m_Models, dead, IsModelDead);
    DeleteAndClear(dead);

    for (auto it = m_Effects.begin(); it != m_Effects.end();) {
        ParticleEffect* effect = *it;
        effect->Update(dt);
        if (!effect->IsAlive()) {
            // The effect leaves the list before it is given back, since it may then be reused or
            // deleted. Nothing in this loop may add an effect to the scene: a growing vector would
            // invalidate the iterator.
            it = m_Effects.erase(it);
            ParticleSystem::GiveBack(effect);
        } else {
            ++it;
        }
    }
}

void Scene::SetCamera(Camera& camera) {
    m_pCamera = &camera;
    m_pWorld->AppendChild(camera.GetFrame());
}

void Scene::RemoveCamera() {
    if (m_pCamera == nullptr) return;
    m_pWorld->RemoveChild(m_pCamera->GetFrame());
    m_pCamera = nullptr;
}

void Scene::GetExitPoint(eng::Vec3f& out, int& index) {
    // The index moves on even when the stack load yields no point.
    m_iExitIndex = (m_iExitIndex + 1) % 2;
    index = m_iExitIndex;
    switch (MatchLinks::CurrentStackLoad()) {
        case 0: out = s_SilverExits[index]; break;
        case 1: out = s_GoldExits[index]; break;
        case 2: out = s_PlatinumExits[index]; break;
        default: break;
    }
}

void Scene::CubeSpaceToWorldSpace(eng::Vec3f& out, const eng::Vec3f& in) const {
    // Applies the cube frame's matrix alone, which gives world coordinates as long as the world
    // transform is the identity.
    out = in.TransformPoint(m_pCubeFrame->GetMatrix());
}

void Scene::KillHeads() {
    std::list<Model*> heads;
    MoveOnCondition(m_Models, heads, IsHead);
    DeleteAndClear(heads);
}

void Scene::ResetCubeFrame() {
    m_pWorld->SetMatrix(eng::Matrix4f::Identity());
    eng::Matrix4f turn;
    turn.MakeRotationRadians(0.0f, -0.7853982f, 0.0f);
    m_pCubeFrame->SetMatrix(turn);
}
