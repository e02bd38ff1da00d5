// Movies: decoding one 640x480 frame of the built disc (meant to take at most 4 ms), a steady
// frame of the movie player (decode, reads, drawing), which must allocate nothing, and the
// processor time of a play screen's backdrop drawn by GL (cross-fading slides; run with
// LP_NUM_THREADS=1 for one rendering thread, as the four-player figure does).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/engine.h"
#include "engine/visual_context.h"
#include "movie/MoviePlayer.h"
#include "movie/ThpFormat.h"
#include "platform/disc.h"
#include "platform/display.h"
#include "platform/jpeg.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "render/Camera.h"

namespace {

// Headless (the memory disc, the fake clock), with SDL's offscreen driver for the GL benchmark.
bool StartHeadless() {
    static bool ok = [] {
        plat::Options o;
        o.headless = true;
        o.offscreen = true;
        o.windowed = true;
        std::string err;
        if (!plat::Init(o, err)) return false;
        plat::testing::MemoryDiscMountFolder(MOXOLAR_BENCH_DISC_DIR);
        return plat::DiscFileExists("movies/ChinaIntro.thp");
    }();
    return ok;
}

void BM_DecodeFrame640x480(benchmark::State& state) {
    std::vector<uint8_t> movie;
    if (!StartHeadless() || !plat::ReadDiscFile("movies/ChinaIntro.thp", movie, int64_t{1} << 30)) {
        state.SkipWithError("the disc is not built");
        return;
    }
    // Frame 250 of the level intro: a whole painted sea.
    const uint32_t table = thp::ReadBig32(movie.data() + thp::kOffsetTableAt);
    const uint32_t at = thp::ReadBig32(movie.data() + table + 4 * 250);
    const uint32_t size = thp::ReadBig32(movie.data() + at + 8);
    std::vector<uint8_t> y(640 * 480), u(320 * 240), v(320 * 240);
    plat::YuvFrameDecoder decoder;
    for (auto _ : state) {
        bool ok = decoder.Decode(movie.data() + at + 12, size, 640, 480, y.data(), u.data(), v.data());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DecodeFrame640x480)->Unit(benchmark::kMillisecond);

void BM_MovieSteadyFrame(benchmark::State& state) {
    if (!StartHeadless()) {
        state.SkipWithError("the disc is not built");
        return;
    }
    eng::VisualContext* vc = eng::VisualContext::Create(nullptr);
    AlchemyCamera::SetVisualContext(vc);
    {
        MoviePlayer player;
        player.LoadMovie("ChinaIntro");
        player.SetLoopingMode(true);
        player.SetLoopFrame(240);
        player.PrepareBlend();
        auto frame = [&] {
            vc->GetRenderer().BeginFrame();
            player.Advance(1.0f / 30);
            plat::testing::DeliverAsyncReads();
            player.RenderFrame();
            vc->GetRenderer().EndFrame();  // the recording keeps its room from frame to frame
        };
        // Into the stream, past the reads made at the load; the first drawn frames grow the
        // recording's lists once.
        for (int i = 0; i < 60; ++i) frame();
        const long before = bench::HeapAllocations();
        bench::ArmAllocationBreak(true);
        for (auto _ : state) frame();
        bench::ArmAllocationBreak(false);
        const long allocations = bench::HeapAllocations() - before;
        state.counters["allocations_per_frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
        player.UnloadMovie();
    }
    AlchemyCamera::ReleaseVisualContext();
    eng::ReleaseRef(vc);
}
BENCHMARK(BM_MovieSteadyFrame)->Unit(benchmark::kMillisecond);

void BM_GlSlideMovieFrame(benchmark::State& state) {
    static const bool gl = StartHeadless() && plat::DisplayOpen("bench") && plat::DisplayHasGL();
    if (!gl) {
        state.SkipWithError("no GL context, or the disc is not built");
        return;
    }
    eng::VisualContext* vc = eng::VisualContext::Create(eng::CreateGlRenderer(false));
    AlchemyCamera::SetVisualContext(vc);
    {
        // The four-player play screen's movie, as it sets it up.
        MoviePlayer player;
        player.LoadMovie("China4");
        player.SetLoopingMode(true);
        player.SetPlaybackMode(eMoviePlaybackMode_Slides);
        player.PrepareBlend();
        auto frame = [&] {
            vc->BeginDraw();
            vc->ClearRenderDestination(eng::kClearDepth);
            player.Advance(1.0f / 60);
            plat::testing::DeliverAsyncReads();
            player.RenderFrame();
            vc->EndDraw();
            plat::FinishDrawing();  // count the rasterising, not only the submission
        };
        for (int i = 0; i < 60; ++i) frame();
        for (auto _ : state) frame();
        player.UnloadMovie();
    }
    AlchemyCamera::ReleaseVisualContext();
    eng::ReleaseRef(vc);
}
BENCHMARK(BM_GlSlideMovieFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
