// The memory card: a detection of a card holding a valid save (headless card: the save
// manager's own work, reading and verifying the image; and the real card in a temporary data
// folder, found anew each time), a whole save on the real card, fsync included, and steady
// frames of the card screens (a message with its choices, an operation's busy second and its
// failure menu) with their heap allocations: none, the drum's rows are re-texted in place.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/engine.h"
#include "memcard/MemoryCardScreens.h"
#include "memcard/RetryCancelMode.h"
#include "memcard/SaveManager.h"
#include "platform/platform.h"
#include "platform/src/backends.h"
#include "platform/testing/card.h"
#include "render/Camera.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

void BM_DetectValidSave(benchmark::State& state) {
    plat::detail::ChooseBackends(true);
    plat::testing::SetCard(plat::testing::CardSetup{});
    GameCubeSaveManager manager;
    MemoryCard::CreateLoadSaveData();
    manager.GetMediaStatus();
    manager.CreateSave();
    for (auto _ : state) benchmark::DoNotOptimize(manager.GetMediaStatus());
    MemoryCard::DeleteLoadSaveData();
}
BENCHMARK(BM_DetectValidSave);

void BM_OverwriteOnRealCard(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("moxolar-bench-card-" + std::to_string(::getpid()));
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    plat::detail::ChooseBackends(false);
    {
        GameCubeSaveManager manager;
        MemoryCard::CreateLoadSaveData();
        if (manager.GetMediaStatus() == MEDIA_ROOM) manager.CreateSave();
        for (auto _ : state) {
            if (!manager.Overwrite()) state.SkipWithError("the save failed");
        }
        MemoryCard::DeleteLoadSaveData();
    }
    plat::detail::ChooseBackends(true);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_OverwriteOnRealCard)->Unit(benchmark::kMillisecond);

// A card put in again before each detection: probe, mount, check, then the save read and
// verified.
void BM_DetectOnRealCard(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("moxolar-bench-detect-" + std::to_string(::getpid()));
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    plat::detail::ChooseBackends(false);
    {
        GameCubeSaveManager manager;
        MemoryCard::CreateLoadSaveData();
        if (manager.GetMediaStatus() == MEDIA_ROOM) manager.CreateSave();
        for (auto _ : state) {
            MemoryCardInSlotA().Disconnect();
            if (manager.GetMediaStatus() != MEDIA_SAVE_VALID) state.SkipWithError("no valid save found");
        }
        MemoryCard::DeleteLoadSaveData();
    }
    plat::detail::ChooseBackends(true);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_DetectOnRealCard)->Unit(benchmark::kMicrosecond);

bool OpenScreens() {
    static int opened = 0;  // 0 untried, 1 open, 2 unavailable
    if (opened == 0) {
        plat::Options o;
        o.headless = true;
        std::string err;
        opened = plat::Init(o, err) ? 1 : 2;
        if (opened == 1) {
            Strings::Open();
            FontManager::Init();
            Text::InitialiseTextPool();
        }
    }
    return opened == 1;
}

// Frames of a screen already entered, counting the heap allocations they make.
void SteadyFrames(benchmark::State& state, State& screen, float dt) {
    // The drum makes its rows' texts, and the frame bracket its own, on the first frames.
    for (int i = 0; i < 30; ++i) {
        Camera::BeginRender();
        screen.Update(dt);
        Camera::EndRender();
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        Camera::BeginRender();
        screen.Update(dt);
        Camera::EndRender();
        allocations += bench::HeapAllocations() - before;
    }
    if (screen.IsFinished()) state.SkipWithError("the screen left");
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_CardMessageSteadyFrame(benchmark::State& state) {
    if (!OpenScreens()) {
        state.SkipWithError("no platform");
        return;
    }
    eng::Ref<eng::VisualContext> vc = eng::Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    AlchemyCamera::SetVisualContext(vc.Get());
    {
        RequestCreateSaveMode screen;
        screen.Enter();
        SteadyFrames(state, screen, 1.0f / 60);
        screen.Leave();
    }
    AlchemyCamera::ReleaseVisualContext();
}
BENCHMARK(BM_CardMessageSteadyFrame)->Unit(benchmark::kMicrosecond);

// The save screen without a save manager: the busy second (arg 0), or the failure menu that
// follows it (arg 1).
void BM_CardOperationSteadyFrame(benchmark::State& state) {
    if (!OpenScreens()) {
        state.SkipWithError("no platform");
        return;
    }
    eng::Ref<eng::VisualContext> vc = eng::Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    AlchemyCamera::SetVisualContext(vc.Get());
    {
        SaveMode screen;
        screen.Enter();
        if (state.range(0) == 1) {
            for (int i = 0; i < 200 && screen.GetPhase() != RetryCancelMode::FAILURE_MENU; ++i) screen.Update(0.1f);
            if (screen.GetPhase() != RetryCancelMode::FAILURE_MENU) state.SkipWithError("no failure menu");
            SteadyFrames(state, screen, 1.0f / 60);
        } else {
            // Busy frames that take no time: the second never runs out.
            SteadyFrames(state, screen, 0.0f);
            if (screen.GetPhase() != RetryCancelMode::WAITING) state.SkipWithError("the attempt ran");
        }
        screen.Leave();
    }
    AlchemyCamera::ReleaseVisualContext();
}
BENCHMARK(BM_CardOperationSteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
