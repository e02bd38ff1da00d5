// The program's start-up as a player meets it: the game's own main, with its command line, timed
// from the launch of the process to the first presented frame (a cleared frame of the start-up's
// display mode change), to the data-loading screen's LOADING... and to the title screen's first
// frame, with START pressed on each logo and introduction movie as soon as it is up (the
// legal text cannot be skipped: it stays its 2.5 s). Then two seconds on the title, the peak
// resident memory so far, and the orderly end. scripts/bench-game runs it under /usr/bin/time -v.
//   MOXOLAR_LAUNCH_NS  the launch time (nanoseconds of the realtime clock, `date +%s%N`);
//                      without it the times count from main.
// Prints one line per figure: wall milliseconds from the launch, and the process's processor
// milliseconds (its threads and the GL driver's included).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "app/StateSequence.h"
#include "app/ZuziDaz.h"
#include "bench/PeakMemory.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/testing/display.h"
#include "screens/ModeSplash.h"

namespace {

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    int64_t launch = NowNs();
    if (const char* given = std::getenv("MOXOLAR_LAUNCH_NS")) {
        char* end = nullptr;
        const long long ns = std::strtoll(given, &end, 10);
        if (end != given && *end == '\0' && ns > 0 && ns <= launch) launch = ns;
    }
    auto sinceLaunchMs = [&] { return static_cast<double>(NowNs() - launch) / 1e6; };
    const double mainMs = sinceLaunchMs();

    plat::Options options;
    std::string err;
    if (!plat::ParseArgs(argc, argv, options, err, nullptr) || !plat::Init(options, err)) {
        std::fprintf(stderr, "bench_startup: %s\n", err.c_str());
        return 2;
    }
    auto* app = new ZuziDaz();
    app->create();
    // Starting the mode sequence enters the data-loading screen, which draws LOADING... at once.
    const uint64_t presentedByCreate = plat::PresentedFrames();
    if (!app->BeginRun()) {
        std::fprintf(stderr, "bench_startup: the window did not open\n");
        return 2;
    }
    double loadingWall = -1.0, loadingCpu = -1.0, titleWall = -1.0, titleCpu = -1.0;
    if (plat::PresentedFrames() > presentedByCreate) {
        loadingWall = sinceLaunchMs();
        loadingCpu = CpuMs();
    }
    uint64_t titleFrame = 0;
    const int kTitleFrames = 120;
    int titleFramesLeft = kTitleFrames;
    // At most a minute of frames at 60 Hz: what start-up should never take.
    for (int frame = 0; frame < 3600 && !app->m_bQuit && titleFramesLeft > 0; ++frame) {
        auto* splash = dynamic_cast<ModeSplash*>(app->m_pModeSequence->GetCurrentState());
        const bool titleUp = splash != nullptr && splash->GetScreen() == ModeSplash::kTitleScreen &&
                             !splash->IsPreparing() && !splash->IsFinished();
        if (splash != nullptr && splash->GetScreen() > ModeSplash::kLegalScreen &&
            splash->GetScreen() < ModeSplash::kTitleScreen && !splash->IsPreparing()) {
            if (GamePad* pad = app->Controllers().GetGamePad(0)) pad->ActivateFunction(Controller::CF_START);
        }
        const uint64_t presented = plat::PresentedFrames();
        app->RunFrame();
        if (plat::PresentedFrames() == presented) continue;
        if (titleUp && titleWall < 0.0) {
            titleWall = sinceLaunchMs();
            titleCpu = CpuMs();
            titleFrame = plat::PresentedFrames();
        }
        if (titleWall >= 0.0) --titleFramesLeft;
    }
    const double peak = bench::PeakResidentMiB();
    std::printf("main entered: %.1f ms after launch\n", mainMs);
    const plat::testing::FirstPresentTimes first = plat::testing::FirstPresent();
    if (first.realtimeNs > 0)
        std::printf("first presented frame: %.1f ms after launch, %.1f ms of processor time\n",
                    static_cast<double>(first.realtimeNs - launch) / 1e6, static_cast<double>(first.processorNs) / 1e6);
    if (loadingWall >= 0.0)
        std::printf("LOADING... shown: %.1f ms after launch, %.1f ms of processor time\n", loadingWall, loadingCpu);
    if (titleWall >= 0.0) {
        std::printf(
            "title's first frame (frame %llu): %.1f ms after launch, %.1f ms of processor time; "
            "less the legal text's 2.5 s: %.1f ms\n",
            static_cast<unsigned long long>(titleFrame), titleWall, titleCpu, titleWall - 2500.0);
        std::printf("peak resident memory after %d frames of the title: %.1f MiB\n", kTitleFrames - titleFramesLeft,
                    peak);
    } else {
        std::printf("the title did not come up (peak resident memory %.1f MiB)\n", peak);
    }
    app->m_bQuit = true;
    app->EndRun();
    app->Destroy();
    delete app;
    plat::Shutdown();
    return titleWall >= 0.0 ? 0 : 1;
}
