// The display's front: the video mode, blanking, the count of presented frames, screenshots and
// --quit-after-frames, over the chosen backend (an SDL window with GL, or a virtual display).
#include "platform/display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "backends.h"
#include "display_backend.h"
#include "internal.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/testing/display.h"

namespace plat {
namespace {

struct DisplayState {
    int hz = 50;
    bool black = false;
    uint64_t presented = 0;
    testing::FirstPresentTimes first;
    testing::FrameCaptureHook capture;
};
DisplayState g_display;

// Back to a fresh display, keeping the capture hook (the engine's recording renderer owns it).
void ResetState() {
    testing::FrameCaptureHook keep = std::move(g_display.capture);
    g_display = DisplayState{};
    g_display.capture = std::move(keep);
}

void SaveScreenshotIfAsked(uint64_t frameNumber) {
    const Options& o = GetOptions();
    if (std::find(o.screenshotFrames.begin(), o.screenshotFrames.end(), frameNumber) == o.screenshotFrames.end())
        return;
    char name[64];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frameNumber));
    std::string path = o.screenshotDir + name;
    // The folder is made on the first shot, so a fresh --screenshot-dir just works.
    MakeFolders(o.screenshotDir);
    // The screen shows no alpha: what blending left in the frame's alpha is not part of the shot.
    std::vector<uint8_t> rgba;
    bool saved = ReadFrame(rgba);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    saved = saved && WritePng(path, rgba.data(), kFrameWidth, kFrameHeight);
    if (saved)
        Printf("display: saved %s\n", path.c_str());
    else
        Error("moxolar: cannot save the screenshot %s\n", path.c_str());
}

void AfterPresent() {
    ++g_display.presented;
    if (g_display.presented == 1) {
        g_display.first.realtimeNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        g_display.first.processorNs = static_cast<int64_t>(std::clock()) * (1000000000 / CLOCKS_PER_SEC);
        detail::Display().FirstFramePresented();
    }
    int64_t quitAfter = GetOptions().quitAfterFrames;
    if (quitAfter > 0 && g_display.presented == static_cast<uint64_t>(quitAfter)) detail::RequestClose();
}

}  // namespace

namespace detail {

uint64_t RetracePeriodNs() { return g_display.hz == 60 ? 1001000000ull / 60 : 20000000ull; }

bool DisplayInit(const Options& options, std::string& err) {
    ResetState();
    return Display().Start(options, err);
}

void DisplayShutdown() {
    Display().Stop();
    ResetState();
}

}  // namespace detail

bool DisplayOpen(const char* title) {
    if (detail::Display().IsOpen()) return true;
    if (!detail::Display().Open(title)) return false;
    g_display.presented = 0;
    g_display.first = {};
    return true;
}

bool DisplayIsOpen() { return detail::Display().IsOpen(); }
void DisplayClose() { detail::Display().Close(); }
bool DisplayHasGL() { return detail::Display().HasGL(); }

void SetVideoMode(int hz) {
    if (hz != 50 && hz != 60) return;
    if (g_display.hz == hz) return;
    g_display.hz = hz;
    detail::Display().VideoModeChanged();
}

int VideoModeHz() { return g_display.hz; }

void SetFullScreen(bool on) { detail::Display().SetFullScreen(on); }
bool IsFullScreen() { return detail::Display().IsFullScreen(); }

void BindFrame() { detail::Display().BindFrame(); }
unsigned testing::FrameFramebuffer() { return detail::Display().FrameFramebuffer(); }
bool testing::ScaleFrameInto(unsigned framebuffer, int width, int height) {
    return detail::Display().HasGL() && detail::Display().ScaleFrameInto(framebuffer, width, height);
}

void PresentFrame() {
    SaveScreenshotIfAsked(g_display.presented + 1);
    detail::Display().Present(g_display.black);
    AfterPresent();
}

void WaitRetrace() { detail::Display().WaitRetrace(); }

void FinishDrawing() { detail::Display().FinishDrawing(); }

void SetBlack(bool black) { g_display.black = black; }
uint64_t PresentedFrames() { return g_display.presented; }
testing::FirstPresentTimes testing::FirstPresent() { return g_display.first; }

bool ReadFrame(std::vector<uint8_t>& rgba) {
    if (detail::Display().HasGL()) return detail::Display().ReadFrame(rgba);
    // Without GL the frame is what the capture hook (the recording renderer's) makes of it.
    if (!g_display.capture) return false;
    if (!g_display.capture(rgba)) return false;
    return rgba.size() == static_cast<size_t>(kFrameWidth) * kFrameHeight * 4;
}

void testing::SetHeadlessFrameCapture(FrameCaptureHook hook) { g_display.capture = std::move(hook); }

bool SaveFramePng(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!ReadFrame(rgba)) return false;
    return WritePng(path, rgba.data(), kFrameWidth, kFrameHeight);
}

}  // namespace plat
