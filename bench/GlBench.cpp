// The game's frames as a player gets them: the real platform with GL under SDL's offscreen
// driver (Mesa's software renderer here), the built disc, the frame loop at 60 Hz. A four-player
// match on the play screen with a bot on each pad, the title and a menu: the processor time of
// the whole process per frame (the driver's rendering threads included; run with
// LP_NUM_THREADS=1 for one), the heap allocations per steady frame, and the peak resident memory.
// Run one at a time (--benchmark_filter) when the peak memory of that screen alone matters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "bench/AllocationCounter.h"
#include "bench/PeakMemory.h"
#include "cube/RotaCube.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"
#include "screens/ModeMenu.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeSplash.h"
#include "tools/demorec/DemoBot.h"
#include "ui/Menu.h"

namespace {

// The application on the real platform with GL, its disc data loaded, pads 0 to players-1
// connected (a pad script), running a sequence of one screen.
struct GlApp {
    ControllerManager pads;
    ZuziDaz app;
    StateSequence* seq = nullptr;  // owned by the application
    bool ok = false;
    std::string padScript;

    GlApp(State& screen, int players) {
        padScript = (std::filesystem::temp_directory_path() / "moxolar-bench-pads.txt").string();
        {
            std::ofstream script(padScript);
            for (int i = 0; i < players; ++i) script << "0 connect " << i << "\n";
        }
        plat::Options options;
        options.offscreen = true;
        options.windowed = true;
        options.discDir = MOXOLAR_BENCH_DISC_DIR;
        options.padScript = padScript;
        options.resetCode = 60;  // 60 Hz, and no refresh-rate question
        std::string err;
        if (!plat::Init(options, err)) {
            std::fprintf(stderr, "bench_gl: %s\n", err.c_str());
            return;
        }
        app.SetControllerManager(pads);
        app.create();
        if (!plat::DisplayHasGL()) {
            std::fprintf(stderr, "bench_gl: no GL context under the offscreen driver\n");
            return;
        }
        app.LoadNonVisualSystems();
        app.LoadVisualSystems();
        app.PrepareRenderer();  // as the data-loading screen does
        seq = new StateSequence();
        ok = app.BeginRun(seq);
        if (ok) seq->SetState(&screen);
    }
    ~GlApp() {
        if (ok) {
            app.m_bQuit = true;
            app.EndRun();
        }
        app.Destroy();
        plat::Shutdown();
        std::remove(padScript.c_str());
    }
    void Frame() { app.RunFrame(); }
    void Press(int pad, Controller::CONTROL_FUNCTION f) {
        if (GamePad* p = pads.GetGamePad(pad)) p->ActivateFunction(f);
    }
};

// Frames while up() holds (bring() outside the measured time when not): the processor time per
// frame from Google Benchmark's process clock, the heap allocations of every frame and of the
// steady ones (whose events() count stayed the same), and the peak memory. before() runs ahead
// of each frame, as a player's presses would.
template <class Up, class Bring, class Events, class Before>
void Measure(benchmark::State& state, GlApp& app, Up up, Bring bring, Events events, Before before) {
    long allocations = 0, frames = 0, steadyFrames = 0, steadyAllocations = 0;
    for (auto _ : state) {
        if (!up()) {
            state.PauseTiming();
            bring();
            state.ResumeTiming();
        }
        before();
        const long seen = events();
        const long start = bench::HeapAllocations();
        bench::ArmAllocationBreak(true);
        app.Frame();
        bench::ArmAllocationBreak(false);
        const long made = bench::HeapAllocations() - start;
        allocations += made;
        ++frames;
        if (events() == seen) {
            ++steadyFrames;
            steadyAllocations += made;
        }
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs/steady frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1.0;
    state.counters["steady %"] = frames ? 100.0 * static_cast<double>(steadyFrames) / static_cast<double>(frames) : 0.0;
    state.counters["peak MiB"] = bench::PeakResidentMiB();
}

long NoEvents() { return 0; }
void NoPresses() {}

void BM_GlFourPlayerMatchFrame(benchmark::State& state) {
    ModePlayLevel play;
    GlApp app(play, 4);
    if (!app.ok) {
        state.SkipWithError("no GL platform");
        return;
    }
    GameManager& manager = GameManager::Get();
    auto start = [&] {
        manager.DestroyGames();
        manager.SetDefaults();
        manager.m_iNumPlayers = 4;
        manager.CreateGames(nullptr);
        app.seq->SetState(&play);
        // The play screen's load, then the stage's first second.
        for (int i = 0; i < 600 && play.IsLoading(); ++i) app.Frame();
        for (int i = 0; i < 60; ++i) app.Frame();
    };
    start();
    // Each bot presses what it would press, as its pad would.
    auto bots = [&] {
        for (int i = 0; i < 4; ++i) {
            Game* game = manager.GetGame(i);
            if (game == nullptr) continue;
            const int f = bot::ChooseFunction(*game);
            if (f != bot::kNoMove) app.Press(i, static_cast<Controller::CONTROL_FUNCTION>(f));
        }
    };
    // A steady frame: no object launched, landed or merged, no stage dealt, no model made or
    // gone (goodies, rewards, attacks) and no preview changed (the frame after a launch): what
    // the scene, the faces, the previews and the points' texts allocate for.
    auto events = [&] {
        long n = 0;
        auto add = [&n](long v) { n = n * 31 + v; };
        for (int i = 0; i < 4; ++i) {
            const Game* game = manager.GetGame(i);
            if (game == nullptr) continue;
            add(game->m_pRecord->m_Score.m_ObjectsDropped);
            add(game->m_pRecord->m_Score.GetPoints());
            add(game->m_pRecord->m_Stage);
            if (game->GetCube() != nullptr) add(game->GetCube()->CountStacks());
            if (game->m_pScene != nullptr) add(static_cast<long>(game->m_pScene->GetModels().size()));
            for (int id : game->m_aiPreviewIds) add(id);
        }
        add(ModelFactory::_pSingleton->Made());
        return n;
    };
    Measure(
        state, app, [&] { return app.seq->GetCurrentState() == &play && !play.IsFinished(); }, start, events, bots);
    manager.DestroyGames();
}
BENCHMARK(BM_GlFourPlayerMatchFrame)->Iterations(900)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_GlTitleFrame(benchmark::State& state) {
    ModeSplash splash;
    GlApp app(splash, 1);
    if (!app.ok) {
        state.SkipWithError("no GL platform");
        return;
    }
    // Every screen before the title skipped as soon as it is up; its 15 s end starts the logos
    // again, and the benchmark brings the title back outside the measured frames.
    auto toTitle = [&] {
        if (splash.IsFinished()) app.seq->SetState(&splash);
        for (int i = 0; i < 20000 && (splash.GetScreen() != ModeSplash::kTitleScreen || splash.IsPreparing()); ++i) {
            if (splash.GetScreen() >= 2 && splash.GetScreen() < ModeSplash::kTitleScreen && !splash.IsPreparing())
                app.Press(0, Controller::CF_START);
            app.Frame();
        }
        for (int i = 0; i < 5; ++i) app.Frame();
    };
    toTitle();
    auto up = [&] {
        return splash.GetScreen() == ModeSplash::kTitleScreen && !splash.IsFinished() && !splash.IsPreparing();
    };
    Measure(state, app, up, toTitle, NoEvents, NoPresses);
}
BENCHMARK(BM_GlTitleFrame)->Iterations(600)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_GlMenuFrame(benchmark::State& state) {
    ModeMenu menu;
    GlApp app(menu, 1);
    if (!app.ok) {
        state.SkipWithError("no GL platform");
        return;
    }
    // The CONFIGURATION list, where no idle demonstration ends the screen.
    auto open = [&] {
        if (app.seq->GetCurrentState() != &menu) app.seq->SetState(&menu);
        for (int i = 0; i < 600 && (menu.IsLoading() || menu.GetDisplay() == nullptr); ++i) app.Frame();
        if (menu.GetMainMenu() != nullptr && menu.GetCurrent() == menu.GetMainMenu()->GetCurrentOption()) {
            menu.GetMainMenu()->GoToNextOption();
            menu.GetMainMenu()->Select();
        }
        for (int i = 0; i < 30; ++i) app.Frame();
    };
    open();
    auto up = [&] {
        return app.seq->GetCurrentState() == &menu && menu.NextBranch() == nullptr && menu.GetDisplay() != nullptr;
    };
    Measure(state, app, up, open, NoEvents, NoPresses);
}
BENCHMARK(BM_GlMenuFrame)->Iterations(600)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
