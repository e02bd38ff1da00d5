// What the screens' benchmarks share: the application on the headless platform with the built
// disc's data loaded, running a sequence of one screen, and the steady-frame loop that counts
// each frame's heap allocations once the screen is up.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "bench/AllocationCounter.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"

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
        bench::ArmAllocationBreak(true);
        app.Frame();
        bench::ArmAllocationBreak(false);
        allocations += bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

}  // namespace
