// The screens' steady frames through the game's own frame loop on the headless platform with
// the built disc: the title (splash screen 5), the 50/60 Hz question and play (a one-player
// match at level 0), with the heap allocations of each frame counted once the screen is up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "bench/ScreenBench.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "render/Camera.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeSelectRefresh.h"
#include "screens/ModeSplash.h"

namespace {

void BM_TitleFrame(benchmark::State& state) {
    ModeSplash splash;
    App app(splash);
    // The title up and idle: every screen before it skipped, its movie and music loaded (no
    // thread preparing a screen) and no key left pending. Its 15 s timeout starts the logos
    // again, and the benchmark brings the title back outside the measured frames.
    auto toTitle = [&] {
        if (splash.IsFinished()) app.seq->SetState(&splash);
        for (int i = 0; i < 20000 && (splash.GetScreen() != ModeSplash::kTitleScreen || splash.IsPreparing()); ++i) {
            if (splash.GetScreen() >= 2 && splash.GetScreen() < ModeSplash::kTitleScreen && !splash.IsPreparing())
                app.Press(Controller::CF_START);
            app.Frame();
        }
        for (int i = 0; i < 5; ++i) app.Frame();  // the title's first frames
    };
    toTitle();
    RunSteady(
        state, app,
        [&] { return splash.GetScreen() == ModeSplash::kTitleScreen && !splash.IsFinished() && !splash.IsPreparing(); },
        toTitle);
}
BENCHMARK(BM_TitleFrame)->Iterations(700);  // past the loop of its movie (500 frames)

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
BENCHMARK(BM_RefreshQuestionFrame)->Iterations(1000);  // the stars loop every 400 frames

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

// The match's own drawing (every game's scene, HUD and texts) repeated over one frame's state:
// the frames above also count what play's events make (a landing's particles, a new animal's
// first blended mesh), so this one shows the drawing alone allocates nothing.
void BM_PlayDraw(benchmark::State& state) {
    ModePlayLevel play;
    App app(play);
    GameManager& manager = GameManager::Get();
    manager.DestroyGames();
    manager.SetDefaults();
    manager.CreateGames(nullptr);
    app.seq->SetState(&play);
    for (int i = 0; i < 120; ++i) app.Frame();
    long allocations = 0;
    long draws = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        Camera::BeginRender();
        Camera::ClearScreen();
        manager.Render();
        Camera::EndRender();
        allocations += bench::HeapAllocations() - before;
        ++draws;
    }
    state.counters["allocs_per_draw"] = draws ? static_cast<double>(allocations) / static_cast<double>(draws) : 0.0;
    manager.DestroyGames();
}
BENCHMARK(BM_PlayDraw)->Iterations(300);

}  // namespace
BENCHMARK_MAIN();
