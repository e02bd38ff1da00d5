// The help pages and the demonstrations through the game's own frame loop on the headless
// platform with the built disc: a page turn (the page's models, heading, message and sound
// swapped in place) with its frame, and a steady frame of an attract demonstration, to be set
// beside a frame of play (BM_PlayFrame), with the heap allocations of each counted.
#include <benchmark/benchmark.h>

#include <string>
#include "bench/AllocationCounter.h"
#include "bench/ScreenBench.h"

#include "cube/ObjectSequence.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "platform/testing/disc.h"
#include "screens/ModeDemo.h"
#include "screens/ModeHelp.h"

namespace {

void BM_HelpPageTurn(benchmark::State& state) {
    ModeHelp help;
    App app(help);
    for (int i = 0; i < 200 && help.GetScene() == nullptr; ++i) app.Frame();
    if (help.GetPageCount() == 0) {
        state.SkipWithError("no help pages");
        return;
    }
    // Once round the ring: every page's models are made and cached.
    for (int i = 0; i <= help.GetPageCount(); ++i) {
        help.Next();
        app.Frame();
    }
    long allocations = 0;
    long turns = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        help.Next();
        app.Frame();
        allocations += bench::HeapAllocations() - before;
        ++turns;
    }
    state.counters["allocs_per_turn"] = turns ? static_cast<double>(allocations) / static_cast<double>(turns) : 0.0;
}
BENCHMARK(BM_HelpPageTurn)->Iterations(300);

// The demonstration screen on the match BM_PlayFrame plays (level 0's first stage, nobody
// pressing), so that what the screen adds to a match frame shows.
void BM_DemoFrame(benchmark::State& state) {
    ModeDemo demo;
    ModeDemo::s_demo = 2;
    App app(demo);
    ObjectSequence dealt;
    dealt.Generate(GameLevelManager::SILVER, 0, 0, 0);
    std::string sequence = std::to_string(dealt.GetTotal()) + "\n";
    for (int i = 0; i < dealt.GetTotal(); ++i)
        sequence += std::to_string(ObjectSequence::GetSlotObjectId(dealt.GetSlot(i))) + "\n";
    plat::testing::MemoryDiscPut("GameData/bench.seq", sequence);
    plat::testing::MemoryDiscPut(ModeDemo::kDemoFiles[2], "sl = 0\nseq = GameData/bench.seq\n");
    auto start = [&] {
        if (app.seq->GetCurrentState() != &demo || demo.IsFinished()) {
            ModeDemo::s_demo = 2;
            app.seq->SetState(&demo);
        }
        for (int i = 0; i < 200 && GameManager::Get().GetGame(0) == nullptr; ++i) app.Frame();
        for (int i = 0; i < 120; ++i) app.Frame();  // the first frames grow what they grow
    };
    start();
    RunSteady(
        state, app, [&] { return app.seq->GetCurrentState() == &demo && !demo.IsFinished(); }, start);
    GameManager::Get().DestroyGames();
}
BENCHMARK(BM_DemoFrame)->Iterations(1000);

}  // namespace
