// One 3-D world (a game's, the menu display's, the help screen's): the graph a camera draws,
// lit by one light in a lighting rig, with a world transform and inside it the cube frame,
// turned -45 degrees about Y, that turns with the puzzle cube. The scene updates the models
// listed with it and deletes those that report themselves dead, plays its particle effects,
// hands out the flying heads' exit points and converts cube-frame points to the world.
//
//   "Root of Graph" (attribute set; the rig adds lighting on)
//     rig node -> light set (the scene's light)
//     light switches (the light on for what is below)
//       world
//         cube frame: models that turn with the cube, particle effects
//         the camera's frame, models that do not turn with the cube
#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "engine/math.h"

namespace eng {
class AttrSet;
class Transform;
}  // namespace eng
class Camera;
class Game;
class Light;
class LightingRig;
class Model;
class ParticleEffect;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The game that made the scene (null for the menu display and help screen scenes).
    Game* GetOwner() const { return m_pOwner; }
    void SetOwner(Game* owner) { m_pOwner = owner; }

    // Deletes every particle effect and every listed model.
    void Clear();
    eng::AttrSet* GetSceneGraphRoot() const { return m_pRoot; }
    eng::Transform* GetCubeFrame() const { return m_pCubeFrame; }
    eng::Transform* GetWorld() const { return m_pWorld; }
    Light* GetLight() const { return m_pLight; }
    LightingRig* GetLightingRig() const { return m_pRig; }
    Camera* GetCamera() const { return m_pCamera; }
    const std::list<Model*>& GetModels() const { return m_Models; }
    const std::vector<ParticleEffect*>& GetParticleEffects() const { return m_Effects; }

    // Hangs the model under the cube frame (it turns with the cube) or under the world; with
    // update the scene also updates it every frame and deletes it once it is dead.
    void AddModelToCubeFrame(Model& model, bool update);
    void AddModelToRoot(Model& model, bool update);
    // Hangs child under parent, keeping the place child has in the frame both are in.
    void AddChildModel(Model& parent, Model& child);
    // Takes the model's node out of the graph (out of its chrome shader when attached to one)
    // and clears its scene and parent links; a listed model stays listed.
    void RemoveModel(Model& model);
    // The scene owns the effect from now on; it plays in the cube frame.
    void AddParticleEffect(ParticleEffect* effect);

    // Updates the listed models, deletes the dead ones, then updates the particle effects and
    // deletes those whose particles have died.
    void Update(float dt);

    void SetCamera(Camera& camera);
    void RemoveCamera();

    // The next of the two exit points of the current stack load (slot 1 right first, then 0
    // left, in turn); for a stack load outside 0..2 out is left as it was.
    void GetExitPoint(eng::Vec3f& out, int& index);
    void CubeSpaceToWorldSpace(eng::Vec3f& out, const eng::Vec3f& in) const;
    // Takes every flying head out of the model list and deletes it.
    void KillHeads();
    // World identity, cube frame turned -45 degrees about Y.
    void ResetCubeFrame();

    static const eng::Vec3f s_SilverExits[2];
    static const eng::Vec3f s_GoldExits[2];
    static const eng::Vec3f s_PlatinumExits[2];

private:
    // Kept by Model::SetScene and SetNoScene.
    friend class Model;
    void AddMember(Model& model) { m_Members.push_back(&model); }
    void ForgetMember(Model& model) {
        auto it = std::find(m_Members.begin(), m_Members.end(), &model);
        if (it == m_Members.end()) return;
        *it = m_Members.back();
        m_Members.pop_back();
    }

    Game* m_pOwner = nullptr;
    eng::AttrSet* m_pRoot = nullptr;
    eng::Transform* m_pCubeFrame = nullptr;
    eng::Transform* m_pWorld = nullptr;
    std::list<Model*> m_Models;
    Camera* m_pCamera = nullptr;
    Light* m_pLight = nullptr;
    LightingRig* m_pRig = nullptr;
    int m_iExitIndex = 0;
    std::vector<ParticleEffect*> m_Effects;
    // Every model whose scene link names this scene, listed or not, once each (SetScene adds
    // a model only when its link changes). Room for a match's models is kept from the start,
    // so that objects coming and going allocate nothing.
    std::vector<Model*> m_Members;
};
