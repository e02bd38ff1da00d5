// Text and HUD benchmarks: one frame of 2-D drawing as a match with four players makes it
// (four HUDs with their texts, a full list of floating texts that keeps handing back its
// slots, re-texted lines), 100 Texts in all, on the recording renderer and on GL; and the heap
// allocations such a frame makes once the first frames have grown what they grow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/engine.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "ui/Font.h"
#include "ui/GameHud.h"
#include "ui/HudSource.h"
#include "ui/Text.h"
#include "ui/TextManager.h"

namespace {

struct Source : HudSource {
    int player = 1;
    unsigned points = 0;
    int GetPlayerNumber() const override { return player; }
    int GetSmartBombs() const override { return static_cast<int>(points / 1000 % 10); }
    float GetKnockOutCountdown() const override { return 90.0f - static_cast<float>(points % 90); }
    unsigned GetPoints() const override { return points; }
};

int FourPlayers() { return 4; }
int KnockOut() { return 4; }

// The texts and HUDs of the frame: 4 HUDs (12 Texts), a full list of 40 and 48 lines.
struct UiFrame {
    Source sources[4];
    GameHud huds[4];
    TextManager floating;
    std::vector<std::unique_ptr<Text>> lines;
    int frame = 0;

    UiFrame() {
        for (int i = 0; i < 4; ++i) {
            sources[i].player = i + 1;
            huds[i].SetGame(sources[i]);
            huds[i].Create();
        }
        for (int i = 0; i < TextManager::kSlots; ++i) floating.Create("1000", 1.0f, nullptr);
        for (int i = 0; i < 48; ++i) lines.emplace_back(new Text(24, 1.0f, nullptr));
    }

    void Run(eng::VisualContext& vc) {
        ++frame;
        char number[16];
        std::snprintf(number, sizeof number, "%05d", frame * 37 % 100000);
        // The list is full: each Create hands back a used slot, re-texted.
        for (int i = 0; i < 4; ++i) {
            Text* t = floating.Create(number, 1.0f, nullptr);
            t->age = 0;
        }
        for (size_t i = 0; i < lines.size(); ++i) lines[i]->SetText(i % 2 ? number : "LEVEL 3 OF 8", -1.0f);
        floating.Update(1.0f / 60);
        for (int i = 0; i < 4; ++i) {
            sources[i].points += 17u * static_cast<unsigned>(i + 1);
            huds[i].Update(1.0f / 60);
        }

        vc.BeginDraw();
        vc.ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
        for (int i = 0; i < 4; ++i) {
            vc.SetViewport({(i % 2) * 320, (i / 2) * 240, 320, 240});
            huds[i].Render();
        }
        vc.SetViewport({0, 0, 640, 480});
        floating.Render();
        Text::BeginRender();
        for (auto& line : lines) line->Render();
        Text::EndRender();
        vc.EndDraw();
    }
};

// The services the frame needs: the platform with a display, the fonts, HUD textures, the pool.
bool Open(bool gl) {
    static int state = 0;  // 0 untried, 1 open, 2 unavailable
    if (state == 0) {
        plat::Options o;
        o.offscreen = true;
        o.windowed = true;
        o.discDir = MOXOLAR_BENCH_DISC_DIR;
        std::string err;
        state = plat::Init(o, err) && plat::DisplayOpen("bench") ? 1 : 2;
        if (state == 1) {
            FontManager::Init();
            FontManager::Open();
            GameHud::Open();
            Text::InitialiseTextPool();
            MatchLinks::SetPlayerCountSource(FourPlayers);
            MatchLinks::SetMatchFlagsSource(KnockOut);
        }
    }
    return state == 1 && (!gl || plat::DisplayHasGL());
}

eng::VisualContext* MakeContext(bool gl) {
    return eng::VisualContext::Create(gl ? eng::CreateGlRenderer(false) : nullptr);
}

void RunFrames(benchmark::State& state, bool gl) {
    if (!Open(gl)) {
        state.SkipWithError("no display");
        return;
    }
    eng::Ref<eng::VisualContext> vc = eng::Ref<eng::VisualContext>::Adopt(MakeContext(gl));
    AlchemyCamera::SetVisualContext(vc.Get());
    {
        UiFrame frame;
        for (int i = 0; i < 10; ++i) frame.Run(*vc);
        if (gl) plat::FinishDrawing();
        long allocations = 0;
        for (auto _ : state) {
            const long before = bench::HeapAllocations();
            frame.Run(*vc);
            if (gl) plat::FinishDrawing();  // count the rasterising, not only the submission
            allocations += bench::HeapAllocations() - before;
        }
        state.counters["texts"] = Text::LiveTexts();
        state.counters["allocations"] = static_cast<double>(allocations);
        state.counters["allocations_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    }
    AlchemyCamera::ReleaseVisualContext();
}

void BM_UiFrameRecording(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_UiFrameRecording)->Unit(benchmark::kMicrosecond);

void BM_UiFrameGl(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_UiFrameGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
