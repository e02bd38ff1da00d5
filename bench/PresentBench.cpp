// Showing a frame in the window: the present scales the 640x480 frame to the window with its
// letterbox bars. A frame that is one colour clear, presented, against the same frame drawn but
// not presented; the difference is the present's processor time (the process's, so the GL
// driver's rendering threads count: run with LP_NUM_THREADS=1 for one rendering thread, as the
// four-player figure does). The display runs on the fake clock, so no retrace wait is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/OffscreenGl.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/platform.h"

namespace {

bool OpenGl() { return bench::OpenOffscreenGl(true); }

void Frames(benchmark::State& state, bool present) {
    if (!OpenGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::Ref<eng::VisualContext> vc =
        eng::Ref<eng::VisualContext>::Adopt(eng::VisualContext::Create(eng::CreateGlRenderer(present)));
    // Grey, not black: the frame has a picture to show.
    vc->SetClearColor({0.25f, 0.5f, 0.75f, 1.0f});
    auto frame = [&] {
        vc->BeginDraw();
        vc->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        vc->EndDraw();
        plat::FinishDrawing();  // count the rasterising, not only the submission
    };
    for (int i = 0; i < 10; ++i) frame();  // the first presents compile the driver's shaders
    for (auto _ : state) frame();
}

void BM_GlFramePresented(benchmark::State& state) { Frames(state, true); }
void BM_GlFrameNotPresented(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_GlFramePresented)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_GlFrameNotPresented)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
