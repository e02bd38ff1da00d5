// Cube benchmark: one frame of four players' cubes of the built disc, each with eight objects
// on every face, goodies over the faces and juggle balls: the cube's update (its turn, its six
// faces, their goodies and balls), the clear-bonus check and the model updates, and the heap
// allocations such a frame makes. Four cubes are meant to take well under 0.3 ms a frame and,
// while no stack changes, to allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "cube/CubeFace.h"
#include "cube/ObjectGenerator.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ShaderManager.h"
#include "tests/cube/CubeTestSupport.h"

namespace {

constexpr int kCubes = 4;
constexpr int kPerFace = 8;
constexpr float kStep = 1.0f / 60.0f;
// Goodies and balls run out of life; they are put back (outside the measured frames) this
// often.
constexpr int kRefillFrames = 120;

bool Open() {
    static int state = 0;  // 0 untried, 1 open, 2 unavailable
    if (state == 0) {
        plat::Options o;
        o.headless = true;
        std::string err;
        const char* list = "GameData/TSObjects.txt";
        if (plat::Init(o, err)) plat::testing::MemoryDiscMountFolder(MOXOLAR_BENCH_DISC_DIR);
        // (A model list that cannot be read stops the game: only a built disc is read.)
        state = err.empty() && plat::DiscFileExists(list) && ModelDefinitionManager::Get().LoadFromFile(list) ? 1 : 2;
        if (state == 1) ShaderManager::Open();
    }
    return state == 1;
}

// One player's cube as the game sets it up, with 48 stacked animals (no two neighbours alike,
// so nothing merges), a goodie over every face and a ball on every face.
struct PlayerCube {
    ctest::TestGame game;
    std::unique_ptr<RotaCube> cube;

    PlayerCube() {
        game.stackLimit = 10;
        cube = std::make_unique<RotaCube>(game);
        game.scene.AddModelToCubeFrame(cube->GetOwnModel(), false);
        game.shaders.SetCubeRoot(&cube->GetOwnModel());
        game.shaders.SetWorldRoot(*game.scene.GetCubeFrame());
        for (int p = 0; p < 6; ++p) {
            CubeFace& face = *cube->GetCubeFace(p);
            for (int k = 0; k < kPerFace; ++k) {
                const int id = (p * kPerFace + k) % 36;
                StackObject* o = StackObject::Create(ObjectGenerator::GetObjectName(id), id, 1);
                o->SetAxis(p);
                o->SetCube(cube.get());
                game.scene.AddModelToCubeFrame(*o->GetModel(), false);
                face.Push(o);
            }
        }
        Refill();
        // The landings' recoils and the first chrome choices.
        for (int i = 0; i < 20; ++i) Frame();
    }
    ~PlayerCube() {
        cube.reset();
        game.scene.Clear();
    }
    void Refill() {
        // The recorder's log is the test host's, not the game's: kept from growing mid-frame.
        game.sounds.plays.clear();
        game.sounds.plays.reserve(4096);
        for (int p = 0; p < 6; ++p) {
            CubeFace& face = *cube->GetCubeFace(p);
            face.ClearGoodies();
            face.AddGoodie(p, face.GetStackHeight() + 1.0f);
            face.ProduceJuggleBallBonus();
        }
    }
    void Frame() {
        if (cube->GetState() == RotaCube::STILL) cube->RotateRight();
        cube->UpdateLogic(kStep);
        cube->CheckForClearBonuses(game);
        cube->UpdateAllModels(kStep);
    }
};

void BM_FourCubesFrame(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no disc");
        return;
    }
    std::vector<std::unique_ptr<PlayerCube>> cubes;
    for (int i = 0; i < kCubes; ++i) cubes.push_back(std::make_unique<PlayerCube>());
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        if (++frames % kRefillFrames == 0) {
            state.PauseTiming();
            for (auto& c : cubes) c->Refill();
            state.ResumeTiming();
        }
        const long before = bench::HeapAllocations();
        for (auto& c : cubes) c->Frame();
        allocations += bench::HeapAllocations() - before;
    }
    int objects = 0;
    for (auto& c : cubes) objects += c->cube->CountStacks();
    state.counters["objects"] = objects;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FourCubesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
