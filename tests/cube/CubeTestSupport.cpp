#include "CubeTestSupport.h"

#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "render/Model.h"
#include "render/ModelFactory.h"
#include "render/ParticleSystem.h"

namespace ctest {

std::vector<int> SoundLog::Spots() const {
    std::vector<int> ids;
    for (const Play& p : plays)
        if (p.spot) ids.push_back(p.id);
    return ids;
}

TestGame::TestGame() { shaders.Create(); }

TestGame::~TestGame() { shaders.Destroy(); }

TestCube::TestCube(TestGame& g) : game(g) {
    own = ModelFactory::_pSingleton->Create(nullptr);
    game.scene.AddModelToCubeFrame(*own, false);
    game.shaders.SetCubeRoot(own);
    game.shaders.SetWorldRoot(*game.scene.GetCubeFrame());
}

TestCube::~TestCube() {
    // The model leaves the scene before it is destroyed, so the scene keeps no pointer to it.
    game.scene.RemoveModel(*own);
    ModelFactory::_pSingleton->Destroy(own);
}

Scene* TestCube::GetScene() { return own->GetScene(); }

void TestFace::PositionModel(Model* model) const {
    if (model == nullptr) return;
    if (model->GetParent() != nullptr) model->RemoveFromScene();
    if (Scene* scene = cube.own->GetScene()) scene->AddChildModel(*cube.own, *model);
    StackCube::SetOrientationZY(index, model);
}

std::unique_ptr<StackObject> Launch(TestCube& cube, int id, int axis, float height, int player) {
    std::unique_ptr<StackObject> o(StackObject::Create(ObjectGenerator::GetObjectName(id), id, player));
    if (!o) return o;
    o->SetAxis(axis);
    o->SetFaceIndex(axis);
    o->SetHeight(height);
    o->SetCube(&cube);
    o->SetFalling();
    cube.game.scene.AddModelToCubeFrame(*o->GetModel(), false);
    return o;
}

std::vector<int> ParticleKinds(const Scene& scene) {
    std::vector<int> kinds;
    for (const ParticleEffect* e : scene.GetParticleEffects())
        kinds.push_back(e->GetTemplate() != nullptr ? e->GetTemplate()->GetKind() : -1);
    return kinds;
}

}  // namespace ctest
