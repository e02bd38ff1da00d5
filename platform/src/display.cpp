// The display: SDL2 window with an OpenGL 3.3 core context and the 640x480 off-screen frame
// (real), or a virtual display on the fake clock (headless). Both pace frames at the video
// mode's retrace rate and save screenshots.
#include "platform/display.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>
#include <unistd.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "internal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/testing/clock.h"
#include "platform/testing/display.h"
#include "platform/threads.h"

namespace plat {
namespace {

struct DisplayState {
    bool sdlVideo = false;
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, colour = 0, depth = 0;
    int hz = 50;
    bool fullScreen = true;
    bool black = false;
    bool vsync = false;
    uint64_t presented = 0;
    uint64_t nextRetraceNs = 0;     // timer pacing: when the next retrace is due
    uint64_t lastPresentNs = 0;     // vsync pacing: guards against a swap that does not block
    testing::FrameCaptureHook capture;
};
DisplayState g_display;
uint64_t g_glContexts = 0;  // survives the display state: names of a closed context stay dead

using detail::SteadyNs;

void SleepUntil(uint64_t deadline) {
    uint64_t now = SteadyNs();
    if (deadline > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
}

// Vsync only where the monitor runs at the video mode's rate; otherwise the timer paces.
void ChooseVsync() {
    DisplayState& d = g_display;
    d.vsync = false;
    d.nextRetraceNs = 0;
    if (!d.window || !d.context) return;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(d.window);
    int rate = 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) rate = mode.refresh_rate;
    bool matches = rate > 0 && std::abs(rate - d.hz) <= 1;
    if (matches && SDL_GL_SetSwapInterval(1) == 0) {
        d.vsync = true;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    Printf("display: %d Hz mode, monitor %d Hz, %s\n", d.hz, rate, d.vsync ? "vsync" : "timer pacing");
}

// Waits for the retrace (the loader threads get the CPU meanwhile).
void PaceRetrace(bool afterSwap) {
    DisplayState& d = g_display;
    uint64_t period = detail::RetracePeriodNs();
    detail::TokenReleased released;
    if (d.vsync && afterSwap) {
        // The swap waited for the monitor; only a swap that returned at once needs the timer.
        SleepUntil(d.lastPresentNs + period * 9 / 10);
        d.lastPresentNs = SteadyNs();
        return;
    }
    uint64_t now = SteadyNs();
    if (d.nextRetraceNs == 0 || now >= d.nextRetraceNs + period) {
        d.nextRetraceNs = now;  // first frame, or far behind: start the beat again
    } else {
        SleepUntil(d.nextRetraceNs);
    }
    d.nextRetraceNs += period;
}

// Keeps every library loaded now (the GL driver among them) for the whole run: the driver's
// one-time set-up is not repeated when the display reopens, and leak checkers still see the
// driver's own memory after SDL lets go of it.
void PinLoadedLibraries() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const auto& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool CreateFrame() {
    DisplayState& d = g_display;
    glGenTextures(1, &d.colour);
    glBindTexture(GL_TEXTURE_2D, d.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFrameWidth, kFrameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &d.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, d.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kFrameWidth, kFrameHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &d.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Error("moxolar: the 640x480 frame buffer is not usable on this GL\n");
        return false;
    }
    glViewport(0, 0, kFrameWidth, kFrameHeight);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

// The frame scaled to the window with 4:3 letterboxing (black bars).
void CopyFrameToWindow() {
    DisplayState& d = g_display;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d.window, &w, &h);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!d.black && w > 0 && h > 0) {
        int dw = w, dh = h;
        if (static_cast<int64_t>(w) * 3 > static_cast<int64_t>(h) * 4) dw = h * 4 / 3;
        else dh = w * 3 / 4;
        int x = (w - dw) / 2, y = (h - dh) / 2;
        glBlitFramebuffer(0, 0, kFrameWidth, kFrameHeight, x, y, x + dw, y + dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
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
    if (SaveFramePng(path)) Printf("display: saved %s\n", path.c_str());
    else Error("moxolar: cannot save the screenshot %s\n", path.c_str());
}

// Milliseconds since the process started (/proc's start time, 10 ms steps), or -1.
double MsSinceProcessStart() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* p = std::strrchr(buf, ')');  // the name may hold spaces
    if (!p) return -1;
    unsigned long long start = 0;
    // Fields after the name: state is field 3, the start time field 22.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start) != 1)
        return -1;
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - start * 1e3 / double(sysconf(_SC_CLK_TCK));
}

void AfterPresent() {
    ++g_display.presented;
    if (g_display.presented == 1 && !detail::Headless())
        Printf("display: first frame presented %.0f ms after the program started\n", MsSinceProcessStart());
    int64_t quitAfter = GetOptions().quitAfterFrames;
    if (quitAfter > 0 && g_display.presented == static_cast<uint64_t>(quitAfter)) detail::RequestClose();
}

}  // namespace

namespace detail {

uint64_t RetracePeriodNs() { return g_display.hz == 60 ? 1001000000ull / 60 : 20000000ull; }

bool DisplayInitReal(const Options& options, std::string& err) {
    DisplayState& d = g_display;
    d = DisplayState{};
    d.fullScreen = !options.windowed;
    const char* noDisplay = "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                            "start it from a desktop session, or add --offscreen";
    const char* driverAsked = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = options.offscreen || (driverAsked && *driverAsked);
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!explicitDriver) {
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            err = noDisplay;
            return false;
        }
        if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err = std::string("cannot open the display (") + SDL_GetError() + "); start it from a desktop session, or add --offscreen";
        return false;
    }
    // SDL falls back to drawing nowhere when no server answers; only tests ask for that.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        err = "no display server answers; start it from a desktop session, or add --offscreen";
        return false;
    }
    d.sdlVideo = true;
    return true;
}

void DisplayShutdown() {
    DisplayClose();
    DisplayState& d = g_display;
    if (d.sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    testing::FrameCaptureHook keep = std::move(d.capture);
    d = DisplayState{};
    d.capture = std::move(keep);
}

}  // namespace detail

bool DisplayOpen(const char* title) {
    DisplayState& d = g_display;
    if (d.open) return true;
    if (detail::Headless()) {
        d.open = true;
        d.presented = 0;
        return true;
    }
    if (!d.sdlVideo) return false;
    uint64_t t0 = SteadyNs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    int w = 960, h = 720;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 80) {
        h = std::max(kFrameHeight, usable.h - 80);
        w = h * 4 / 3;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (d.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    d.window = SDL_CreateWindow(title ? title : "Moxolar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window) {
        Error("moxolar: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        Error("moxolar: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        return false;
    }
    ++g_glContexts;
    SDL_GL_MakeCurrent(d.window, d.context);
    PinLoadedLibraries();
    if (epoxy_gl_version() < 33) {
        Error("moxolar: OpenGL 3.3 is needed (this one is %d.%d)\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        DisplayClose();
        return false;
    }
    if (!CreateFrame()) {
        DisplayClose();
        return false;
    }
    SDL_SetWindowMinimumSize(d.window, 320, 240);
    if (d.fullScreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();  // keys are pad buttons: no text input (and no input-method window)
    d.open = true;
    d.presented = 0;
    ChooseVsync();
    BindFrame();
    Printf("display: window open in %.1f ms (%s, GL %s)\n", (SteadyNs() - t0) / 1e6, SDL_GetCurrentVideoDriver(),
           reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

bool DisplayIsOpen() { return g_display.open; }

void DisplayClose() {
    DisplayState& d = g_display;
    if (d.context) {
        SDL_GL_MakeCurrent(d.window, d.context);
        if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
        if (d.depth) glDeleteRenderbuffers(1, &d.depth);
        if (d.colour) glDeleteTextures(1, &d.colour);
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.context);
    }
    if (d.window) SDL_DestroyWindow(d.window);
    d.fbo = d.depth = d.colour = 0;
    d.context = nullptr;
    d.window = nullptr;
    d.open = false;
}

bool DisplayHasGL() { return g_display.context != nullptr; }
uint64_t GlContextGeneration() { return g_glContexts; }

void SetVideoMode(int hz) {
    if (hz != 50 && hz != 60) return;
    if (g_display.hz == hz) return;
    g_display.hz = hz;
    ChooseVsync();
}

int VideoModeHz() { return g_display.hz; }

void SetFullScreen(bool on) {
    DisplayState& d = g_display;
    d.fullScreen = on;
    if (!d.window) return;
    SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    ChooseVsync();
}

bool IsFullScreen() { return g_display.fullScreen; }

void BindFrame() {
    if (!g_display.fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, g_display.fbo);
    glViewport(0, 0, kFrameWidth, kFrameHeight);
}

unsigned FrameFramebuffer() { return g_display.fbo; }

void PresentFrame() {
    DisplayState& d = g_display;
    SaveScreenshotIfAsked(d.presented + 1);
    if (detail::Headless() || !d.context) {
        WaitRetrace();
    } else {
        CopyFrameToWindow();
        {
            detail::TokenReleased released;
            SDL_GL_SwapWindow(d.window);
        }
        PaceRetrace(true);
        BindFrame();
    }
    AfterPresent();
}

void WaitRetrace() {
    if (detail::Headless()) {
        testing::FakeClockAdvance(detail::RetracePeriodNs());
        detail::HeadlessRunLoaders();
        return;
    }
    PaceRetrace(false);
}

void SetBlack(bool black) { g_display.black = black; }
uint64_t PresentedFrames() { return g_display.presented; }

bool ReadFrame(std::vector<uint8_t>& rgba) {
    DisplayState& d = g_display;
    if (detail::Headless() || !d.context) {
        if (!d.capture) return false;
        if (!d.capture(rgba)) return false;
        return rgba.size() == static_cast<size_t>(kFrameWidth) * kFrameHeight * 4;
    }
    const size_t row = static_cast<size_t>(kFrameWidth) * 4;
    std::vector<uint8_t> bottomUp(row * kFrameHeight);
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint readBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    rgba.resize(bottomUp.size());
    for (int y = 0; y < kFrameHeight; ++y)
        std::copy_n(bottomUp.data() + row * (kFrameHeight - 1 - y), row, rgba.data() + row * y);
    return glGetError() == GL_NO_ERROR;
}

void testing::SetHeadlessFrameCapture(FrameCaptureHook hook) { g_display.capture = std::move(hook); }

bool SaveFramePng(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!ReadFrame(rgba)) return false;
    return WritePng(path, rgba.data(), kFrameWidth, kFrameHeight);
}

// Lets the event pump reach the window (full-screen toggle).
namespace detail {
SDL_Window* DisplayWindow() { return g_display.window; }
}  // namespace detail

}  // namespace plat
