// The screens' steady frames through the game's own frame loop on the headless platform with
// the built disc: the title (splash screen 5), the 50/60 Hz question and play (a one-player
// match at level 0), with the heap allocations of each frame counted once the screen is up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "bench/AllocationCounter.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeSelectRefresh.h"
#include "screens/ModeSplash.h"

namespace {

// The application, its disc data loaded, running a sequence of one screen.
struct App {
    ControllerManager pads;
    ZuziDaz app;
    StateSequence* seq = nullptr;  // owned by the application

    explicit App(State& screen) {
        plat::Options options;
        options.headless = true;
        std::string err;
        plat::Init(options, err);
        plat::testing::MemoryDiscMountFolder(MOXOLAR_BENCH_DISC_DIR);
        plat::testing::PadScriptSet({{0, {plat::EventKind::Connected, 0}}});
        app.SetControllerManager(pads);
        app.create();
        app.LoadNonVisualSystems();
        app.LoadVisualSystems();
        seq = new StateSequence();
        app.BeginRun(seq);
        seq->SetState(&screen);
    }
    ~App() {
        app.m_bQuit = true;
        app.EndRun();
        app.Destroy();
        plat::Shutdown();
    }
    void Frame() { app.RunFrame(); }
    void Press(Controller::CONTROL_FUNCTION f) {
        if (GamePad* pad = pads.GetGamePad(0)) pad->ActivateFunction(f);
    }
};

template <class Up, class Bring> void RunSteady(benchmark::State& state, App& app, Up isUp, Bring bringUp) {
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        if (!isUp()) {
            state.PauseTiming();
            bringUp();
            state.ResumeTiming();
            continue;
        }
        const long before = bench::HeapAllocations();
        app.Frame();
        allocations += bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void BM_TitleFrame(benchmark::State& state) {
    ModeSplash splash;
    App app(splash);
    auto toTitle = [&] {
        for (int i = 0; i < 20000 && splash.GetScreen() != ModeSplash::kTitleScreen; ++i) {
            if (splash.GetScreen() >= 2) app.Press(Controller::CF_START);
            app.Frame();
        }
        for (int i = 0; i < 5; ++i) app.Frame();  // the title's first frames
    };
    toTitle();
    RunSteady(
        state, app, [&] { return splash.GetScreen() == ModeSplash::kTitleScreen && !splash.IsFinished(); }, toTitle);
}
BENCHMARK(BM_TitleFrame)->Iterations(500);

void BM_RefreshQuestionFrame(benchmark::State& state) {
    ModeSelectRefresh question;
    App app(question);
    auto ask = [&] {
        if (app.seq->GetCurrentState() != &question || question.IsAnswered()) app.seq->SetState(&question);
        for (int i = 0; i < 50 && !question.GetMenu(); ++i) app.Frame();
        for (int i = 0; i < 5; ++i) app.Frame();
    };
    ask();
    RunSteady(
        state, app, [&] { return app.seq->GetCurrentState() == &question && !question.IsAnswered(); }, ask);
}
BENCHMARK(BM_RefreshQuestionFrame)->Iterations(300);

void BM_PlayFrame(benchmark::State& state) {
    ModePlayLevel play;
    App app(play);
    auto start = [&] {
        GameManager& manager = GameManager::Get();
        manager.DestroyGames();
        manager.SetDefaults();
        manager.CreateGames(nullptr);
        app.seq->SetState(&play);
        for (int i = 0; i < 120; ++i) app.Frame();  // the first frames grow what they grow
    };
    start();
    RunSteady(
        state, app, [&] { return app.seq->GetCurrentState() == &play; }, start);
    GameManager::Get().DestroyGames();
}
BENCHMARK(BM_PlayFrame)->Iterations(1000);

}  // namespace
BENCHMARK_MAIN();
