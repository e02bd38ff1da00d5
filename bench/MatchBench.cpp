// Match benchmarks: a frame of GameManager::Update with four players, and the heap allocations
// of a steady frame (after the stage's first second); then a whole headless four-player bot
// match, undrawn and unchecked, against real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "AllocationCounter.h"
#include "app/Services.h"
#include "cube/RotaCube.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "platform/platform.h"
#include "tests/match/MatchHarness.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

constexpr float k_Frame = 1.0f / 60.0f;

// A level every game can play for minutes: many kinds, objects falling from far.
std::vector<GameLevel> BenchLevels() {
    return std::vector<GameLevel>(8, mtest::MakeLevel({30, 30}, "YZXzxy", 7, 3, 0.5f, 1.5f, 10));
}

void StartPlatform() {
    plat::Options options;
    options.headless = true;
    std::string err;
    plat::Init(options, err);
    Strings::Open();
    Text::InitialiseTextPool();
    StartUpGameLevelManager();
    GameLevelManager* catalogue = GetGameLevelManager();
    catalogue->DeleteLevels();
    for (const GameLevel& level : BenchLevels())
        catalogue->m_Levels[GameLevelManager::SILVER].push_back(new GameLevel(level));
}

void StopPlatform() {
    GameManager::Get().DestroyGames();
    ShutDownGameLevelManager();
    plat::Shutdown();
}

void BM_FourPlayerUpdate(benchmark::State& state) {
    StartPlatform();
    GameManager& manager = GameManager::Get();
    manager.SetSoundPlayer(nullptr);
    manager.m_iNumPlayers = 4;
    manager.m_iMatchFlags = 0;
    manager.m_Speed = GameSpeed::NORMAL;
    manager.CreateGames(nullptr);
    // The stage's first second: objects launched, texts and lists grown.
    for (int i = 0; i < 60; ++i) manager.Update(k_Frame);
    // A launch hangs a model in the scene, a landing adds to a face's stack list, points make a
    // floating Text (its engine attributes) and a match tints objects (their chrome shader's
    // child list): allocations of the scene, the cube and the texts. A steady frame has none
    // of these events.
    auto events = [&] {
        long n = 0;
        for (int i = 0; i < 4; ++i) {
            const Game* game = manager.GetGame(i);
            n += game->m_pRecord->m_Score.m_ObjectsDropped + game->m_pRecord->m_Score.GetPoints();
            if (game->GetCube() != nullptr) n += 1000 * game->GetCube()->CountStacks();
        }
        return n;
    };
    long frames = 0;
    long steadyFrames = 0;
    long steadyAllocations = 0;
    const long first = bench::HeapAllocations();
    for (auto _ : state) {
        const long start = bench::HeapAllocations();
        const long before = events();
        bench::ArmAllocationBreak(true);
        manager.Update(k_Frame);
        bench::ArmAllocationBreak(false);
        if (events() == before) {
            ++steadyFrames;
            steadyAllocations += bench::HeapAllocations() - start;
        }
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::HeapAllocations() - first) / static_cast<double>(frames);
    state.counters["allocs/steady frame"] =
        steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1.0;
    state.counters["steady frames %"] = 100.0 * static_cast<double>(steadyFrames) / static_cast<double>(frames);
    StopPlatform();
}
BENCHMARK(BM_FourPlayerUpdate)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_FourPlayerBotMatch(benchmark::State& state) {
    double simulated = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        plat::Options options;
        options.headless = true;
        std::string err;
        plat::Init(options, err);
        mtest::MatchHarness harness;
        harness.UseLevels(GameLevelManager::SILVER, BenchLevels());
        mtest::MatchSetup setup;
        setup.players = 4;
        setup.checks = false;
        setup.frameCap = 60 * 60 * 3;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        harness.Start(setup);
        harness.Run();
        const int frames = harness.GetFrame();
        harness.Stop();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        simulated += frames * setup.step;
        ShutDownGameLevelManager();
        plat::Shutdown();
    }
    state.counters["x real time"] = wall > 0 ? simulated / wall : 0.0;
    // The same against the process's processor time, which a busy machine does not stretch.
    state.counters["x real time (cpu)"] = cpu > 0 ? simulated / cpu : 0.0;
}
BENCHMARK(BM_FourPlayerBotMatch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
