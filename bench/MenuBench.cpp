// The main menu: a steady frame of the screen (drum, lights, stick models, on the recording
// renderer) and the building of its tree on a visit, with the heap allocations of each. A
// steady frame allocates nothing: the drum's rows are re-texted in place.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "screens/MenuDisplay.h"
#include "screens/MenuOptions.h"
#include "screens/ModeMenu.h"
#include "ui/Font.h"
#include "ui/Menu.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

bool Open() {
    static int state = 0;  // 0 untried, 1 open, 2 unavailable
    if (state == 0) {
        plat::Options o;
        o.headless = true;
        o.discDir = MOXOLAR_BENCH_DISC_DIR;
        std::string err;
        state = plat::Init(o, err) ? 1 : 2;
        if (state == 1) {
            Strings::Open();
            FontManager::Init();
            Text::InitialiseTextPool();
        }
    }
    return state == 1;
}

void BM_MenuSteadyFrame(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no platform");
        return;
    }
    eng::Ref<eng::VisualContext> vc = eng::Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(nullptr));
    AlchemyCamera::SetVisualContext(vc.Get());
    {
        ModeMenu menu;
        menu.Enter();
        menu.WaitForLoad();
        for (int i = 0; i < 10 && menu.GetDisplay() == nullptr; ++i) menu.Update(1.0f / 60);
        if (menu.GetDisplay() == nullptr) {
            state.SkipWithError("the menu did not come up");
            return;
        }
        // The CONFIGURATION list, where no idle demonstration ends the screen.
        menu.GetMainMenu()->GoToNextOption();
        menu.GetMainMenu()->Select();
        for (int i = 0; i < 10; ++i) menu.Update(1.0f / 60);
        long allocations = 0;
        for (auto _ : state) {
            const long before = bench::HeapAllocations();
            menu.Update(1.0f / 60);
            allocations += bench::HeapAllocations() - before;
        }
        if (menu.NextBranch() != nullptr) state.SkipWithError("the menu left");
        state.counters["allocations_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        menu.Leave();
    }
    AlchemyCamera::ReleaseVisualContext();
}
BENCHMARK(BM_MenuSteadyFrame)->Unit(benchmark::kMicrosecond);

// One visit's tree: every list of the main menu (the set-up lists are built as they are
// chosen).
void BM_MenuTreeBuild(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no platform");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const char* branch = nullptr;
        Option* current = nullptr;
        Option* configuration = nullptr;
        const long before = bench::HeapAllocations();
        std::unique_ptr<Menu> tree = BuildMainMenu(branch, current, configuration);
        allocations += bench::HeapAllocations() - before;
        benchmark::DoNotOptimize(tree.get());
    }
    state.counters["allocations_per_build"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MenuTreeBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
