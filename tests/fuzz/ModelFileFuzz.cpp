// Models as the game uses them: the input is a model file, listed in a model list as a plain
// model or a morphing one ("_ab"; an odd number of 4-byte words), made into a definition, and two
// models of it (one near, one far enough for a coarse list) morphed, updated and drawn through
// a camera by the headless platform's recording renderer.
#include <memory>
#include <string>

#include "engine/files.h"
#include "engine/renderers.h"
#include "engine/visual_context.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static eng::VisualContext* context = [] {
        plat::Options o;
        o.headless = true;
        std::string err;
        if (!plat::Init(o, err)) return static_cast<eng::VisualContext*>(nullptr);
        eng::VisualContext* vc = eng::VisualContext::Create(nullptr);
        AlchemyCamera::SetVisualContext(vc);
        return vc;
    }();
    if (context == nullptr) return 0;
    const bool morph = size / 4 % 2 == 1;
    const std::string name = morph ? "fuzz_ab" : "fuzz";
    const std::string path = "igb/" + name + ".igb";
    fuzz::PutOnDisc(path.c_str(), data, size);
    plat::testing::MemoryDiscPut("GameData/TSObjects.txt", "@G3D " + name + "\n");
    // A file without a scene graph stops the loading thread (a disc fault); only the rest go on.
    eng::ResourceList& resources = eng::ResourceList::Global();
    const bool graph = resources.Load(path) && resources.GetSceneGraph(path) != nullptr;
    resources.Unload(path);
    if (!graph) return 0;

    ModelDefinitionManager& definitions = ModelDefinitionManager::Get();
    definitions.LoadFromFile("GameData/TSObjects.txt");
    ModelDefinition* definition = nullptr;
    if (definitions.Find(name.c_str(), definition)) {
        Scene scene;
        std::unique_ptr<Camera> camera(Camera::Create());
        camera->SetViewport(0, 0, 640, 480);
        camera->CreateFrustum(50.0f, 1.0f, 40.0f);
        camera->SetMaxStackViewPosition(4);
        scene.SetCamera(*camera);
        const eng::Vec3f places[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -30.0f}};
        for (const eng::Vec3f& p : places) {
            Model* model = ModelFactory::_pSingleton->Create(definition);
            model->SetInitialPosition(&p);
            model->SetRotatingAroundUp(45.0f);
            scene.AddModelToCubeFrame(*model, true);
        }
        for (int frame = 0; frame < 3; ++frame) {
            for (Model* m : scene.GetModels()) m->SetMorphing(0.05f);
            scene.Update(0.05f);
            Camera::BeginRender();
            Camera::ClearScreen();
            camera->Draw(&scene);
            Camera::EndRender();
        }
        scene.Clear();
        scene.RemoveCamera();
    }
    definitions.Clear();
    resources.UnloadAll();
    return 0;
}
