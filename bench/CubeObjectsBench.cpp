// Cube-object benchmark: one frame's UpdateLogic (with its chrome choice) of 240 stack
// objects of the built disc in steady states, and the heap allocations such a frame makes.
// A frame is meant to take well under 50 microseconds and to allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "cube/Animal.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "render/MatchLinks.h"
#include "render/ModelDefinition.h"
#include "render/ShaderManager.h"
#include "tests/cube/CubeTestSupport.h"

namespace {

constexpr int kObjects = 240;
constexpr float kStep = 1.0f / 60.0f;

int Collaborative() { return MATCH_COLLABORATIVE; }

bool Open() {
    static int state = 0;  // 0 untried, 1 open, 2 unavailable
    if (state == 0) {
        plat::Options o;
        o.headless = true;
        std::string err;
        const char* list = "GameData/TSObjects.txt";
        if (plat::Init(o, err)) plat::testing::MemoryDiscMountFolder(MOXOLAR_BENCH_DISC_DIR);
        // (A model list that cannot be read stops the loading thread: only a built disc is read.)
        state = err.empty() && plat::DiscFileExists(list) && ModelDefinitionManager::Get().LoadFromFile(list) ? 1 : 2;
        if (state == 1) {
            ShaderManager::Open();
            MatchLinks::SetMatchFlagsSource(Collaborative);
        }
    }
    return state == 1;
}

// A collaborative game's cube with 40 objects on or over each face: stacked animals (some
// grey, some in the balance colours, some the partner's, some matching and pulsing) and
// falling ones held over the stacks by the game's minimum height.
struct Cube {
    ctest::TestGame game;
    ctest::TestCube cube{game};
    std::vector<std::unique_ptr<ctest::TestFace>> faces;
    std::vector<std::unique_ptr<StackObject>> objects;

    Cube() {
        game.minHeight = 6.0f;
        game.balanceStep = 3;
        for (int f = 0; f < 6; ++f) faces.push_back(std::make_unique<ctest::TestFace>(cube, f));
        for (int i = 0; i < kObjects; ++i) {
            const int face = i % 6;
            const int id = i % 36;
            const int owner = i % 7 == 0 ? 2 : 1;
            objects.push_back(ctest::Launch(cube, id, face, 8.0f, owner));
            StackObject& o = *objects.back();
            if (i % 4 == 3) continue;  // falling
            ctest::TestFace& f = *faces[face];
            f.stackHeight = static_cast<float>(i / 6 % 5);
            o.SetStacked(f);
            if (i % 5 == 1) o.Freeze();
            if (i % 11 == 2) o.HighLight();
            if (i % 13 == 4) static_cast<Animal&>(o).SetMatching();
        }
        // The landings and first chrome choices.
        Frame();
        Frame();
    }
    void Frame() {
        for (auto& o : objects) o->UpdateLogic(kStep);
    }
};

void BM_CubeObjectsFrame(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no disc");
        return;
    }
    Cube cube;
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        cube.Frame();
        allocations += bench::HeapAllocations() - before;
    }
    state.counters["objects"] = kObjects;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CubeObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
