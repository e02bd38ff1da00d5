// The real display: an SDL2 window with an OpenGL 3.3 core context and the 640x480 off-screen
// frame, scaled to the window with 4:3 letterboxing, paced by vsync where the monitor runs at
// the video mode's rate and by a timer elsewhere.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#define MOXOLAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOXOLAR_ASAN 1
#endif
#endif
#ifdef MOXOLAR_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "display_backend.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/testing/clock.h"

namespace plat::detail {
namespace {

void SleepUntil(uint64_t deadline) {
    uint64_t now = SteadyNs();
    if (deadline > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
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

// In builds with AddressSanitizer, the leak check runs once, before the first GL context, instead
// of at exit: once llvmpipe has compiled and run its shaders, the checker's scan of the driver's
// dynamic TLS reads a bogus range and crashes ("Tracer caught signal 11"), whichever shaders
// those were. What runs after that is still checked for memory errors, not for leaks.
void CheckLeaksBeforeTheDriverRuns() {
#ifdef MOXOLAR_ASAN
    static bool checked = false;
    if (checked) return;
    checked = true;
    __lsan_do_leak_check();
#endif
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

// The present draws the frame as one textured quad over the picture's rectangle of the window,
// filtered bilinearly. A software GL (Mesa's llvmpipe) compiles this small program in a fraction
// of the time its general framebuffer blit takes on first use, and runs it in about half.
const char* const kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The frame as it is, alpha too, as a blit copies it: llvmpipe's fast path for this plain
// copy is exact, while an alpha forced to 1 takes a path of Mesa 22 that swaps red and blue.
const char* const kPresentFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 colour;
void main() { colour = texture(uFrame, vUv); }
)";

GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[512] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Printf("display: the present shader does not compile (%s); presenting by blit\n", log);
    glDeleteShader(shader);
    return 0;
}

// 0 where the GL cannot build it: the present then falls back to a framebuffer blit.
GLuint LinkPresentProgram() {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kPresentVertex);
    GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, kPresentFragment) : 0;
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            Printf("display: the present shader does not link; presenting by blit\n");
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    if (program) {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uFrame"), 0);
        glUseProgram(static_cast<GLuint>(current));
    }
    return program;
}

// The GL state a present changes, put back afterwards: the game's renderer keeps its own.
class SavedPresentState {
public:
    SavedPresentState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask_);
        for (int i = 0; i < kCaps; ++i) enabled_[i] = glIsEnabled(kCapList[i]);
    }
    ~SavedPresentState() {
        for (int i = 0; i < kCaps; ++i) enabled_[i] ? glEnable(kCapList[i]) : glDisable(kCapList[i]);
        glColorMask(mask_[0], mask_[1], mask_[2], mask_[3]);
        glBindSampler(0, static_cast<GLuint>(sampler_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        glBindVertexArray(static_cast<GLuint>(vao_));
        glUseProgram(static_cast<GLuint>(program_));
    }
    SavedPresentState(const SavedPresentState&) = delete;
    SavedPresentState& operator=(const SavedPresentState&) = delete;

    static constexpr int kCaps = 6;
    static constexpr GLenum kCapList[kCaps] = {GL_SCISSOR_TEST, GL_BLEND,        GL_DEPTH_TEST,
                                               GL_CULL_FACE,    GL_STENCIL_TEST, GL_FRAMEBUFFER_SRGB};

private:
    GLint program_ = 0, vao_ = 0, activeTexture_ = GL_TEXTURE0, texture_ = 0, sampler_ = 0;
    GLboolean mask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean enabled_[kCaps] = {};
};

uint64_t g_glContexts = 0;  // outlives every window: names of a closed context stay dead

class WindowDisplay final : public DisplayBackend {
public:
    bool Start(const Options& options, std::string& err) override {
        *this = WindowDisplay{};
        fullScreen_ = !options.windowed;
        fakeClock_ = options.headless;
        const char* noDisplay =
            "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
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
            err = std::string("cannot open the display (") + SDL_GetError() +
                  "); start it from a desktop session, or add --offscreen";
            return false;
        }
        // SDL falls back to drawing nowhere when no server answers; only tests ask for that.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            err = "no display server answers; start it from a desktop session, or add --offscreen";
            return false;
        }
        sdlVideo_ = true;
        return true;
    }

    void Stop() override {
        Close();
        if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        *this = WindowDisplay{};
    }

    bool Open(const char* title) override {
        if (!sdlVideo_) return false;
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
        if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ =
            SDL_CreateWindow(title ? title : "Moxolar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            Error("moxolar: cannot open the window: %s\n", SDL_GetError());
            return false;
        }
        CheckLeaksBeforeTheDriverRuns();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            Error("moxolar: no OpenGL 3.3 core context: %s\n", SDL_GetError());
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        ++g_glContexts;
        SDL_GL_MakeCurrent(window_, context_);
        PinLoadedLibraries();
        if (epoxy_gl_version() < 33) {
            Error("moxolar: OpenGL 3.3 is needed (this one is %d.%d)\n", epoxy_gl_version() / 10,
                  epoxy_gl_version() % 10);
            Close();
            return false;
        }
        if (!CreateFrame()) {
            Close();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        if (fullScreen_) SDL_ShowCursor(SDL_DISABLE);
        SDL_StopTextInput();  // keys are pad buttons: no text input (and no input-method window)
        open_ = true;
        ChooseVsync();
        BindFrame();
        Printf("display: window open in %.1f ms (%s, GL %s)\n", (SteadyNs() - t0) / 1e6, SDL_GetCurrentVideoDriver(),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return true;
    }

    bool IsOpen() override { return open_; }

    void Close() override {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            if (fbo_) glDeleteFramebuffers(1, &fbo_);
            if (depth_) glDeleteRenderbuffers(1, &depth_);
            if (colour_) glDeleteTextures(1, &colour_);
            if (presentProgram_) glDeleteProgram(presentProgram_);
            if (presentVao_) glDeleteVertexArrays(1, &presentVao_);
            if (presentSampler_) glDeleteSamplers(1, &presentSampler_);
            SDL_GL_MakeCurrent(window_, nullptr);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        fbo_ = depth_ = colour_ = 0;
        presentProgram_ = presentVao_ = presentSampler_ = 0;
        context_ = nullptr;
        window_ = nullptr;
        open_ = false;
    }

    bool HasGL() override { return context_ != nullptr; }

    void SetFullScreen(bool on) override {
        fullScreen_ = on;
        if (!window_) return;
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
        ChooseVsync();
    }
    bool IsFullScreen() override { return fullScreen_; }
    void VideoModeChanged() override { ChooseVsync(); }

    void BindFrame() override {
        if (!fbo_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kFrameWidth, kFrameHeight);
    }
    unsigned FrameFramebuffer() override { return fbo_; }

    void Present(bool black) override {
        if (!context_) {
            WaitRetrace();
            return;
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        DrawFrameInto(0, w, h, black);
        if (fakeClock_) {
            SDL_GL_SwapWindow(window_);
        } else {
            TokenReleased released;
            SDL_GL_SwapWindow(window_);
        }
        PaceRetrace(true);
        BindFrame();
    }

    void WaitRetrace() override { PaceRetrace(false); }

    void FirstFramePresented() override {
        Printf("display: first frame presented %.0f ms after the program started\n", MsSinceProcessStart());
    }

    bool ReadFrame(std::vector<uint8_t>& rgba) override {
        const size_t row = static_cast<size_t>(kFrameWidth) * 4;
        std::vector<uint8_t> bottomUp(row * kFrameHeight);
        while (glGetError() != GL_NO_ERROR) {}
        GLint readBinding = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
        rgba.resize(bottomUp.size());
        for (int y = 0; y < kFrameHeight; ++y)
            std::copy_n(bottomUp.data() + row * (kFrameHeight - 1 - y), row, rgba.data() + row * y);
        return glGetError() == GL_NO_ERROR;
    }

    void FinishDrawing() override {
        if (context_) glFinish();
    }

    bool ScaleFrameInto(unsigned framebuffer, int width, int height) override {
        if (!context_ || width <= 0 || height <= 0) return false;
        DrawFrameInto(framebuffer, width, height, false);
        BindFrame();
        return true;
    }

private:
    // Vsync only where the monitor runs at the video mode's rate; otherwise the timer paces.
    void ChooseVsync() {
        vsync_ = false;
        nextRetraceNs_ = 0;
        if (!window_ || !context_) return;
        SDL_DisplayMode mode;
        int index = SDL_GetWindowDisplayIndex(window_);
        int rate = 0;
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) rate = mode.refresh_rate;
        int hz = VideoModeHz();
        bool matches = rate > 0 && std::abs(rate - hz) <= 1;
        if (matches && SDL_GL_SetSwapInterval(1) == 0) {
            vsync_ = true;
        } else {
            SDL_GL_SetSwapInterval(0);
        }
        Printf("display: %d Hz mode, monitor %d Hz, %s\n", hz, rate, vsync_ ? "vsync" : "timer pacing");
    }

    // Waits for the retrace (the loader threads get the CPU meanwhile).
    void PaceRetrace(bool afterSwap) {
        uint64_t period = RetracePeriodNs();
        if (fakeClock_) {
            // A headless run drawn by GL: the retrace is one period of the fake clock, in which
            // the loader threads run, exactly as on the headless display.
            testing::FakeClockAdvance(period);
            HeadlessRunLoaders();
            return;
        }
        TokenReleased released;
        if (vsync_ && afterSwap) {
            // The swap waited for the monitor; only a swap that returned at once needs the timer.
            SleepUntil(lastPresentNs_ + period * 9 / 10);
            lastPresentNs_ = SteadyNs();
            return;
        }
        uint64_t now = SteadyNs();
        if (nextRetraceNs_ == 0 || now >= nextRetraceNs_ + period) {
            nextRetraceNs_ = now;  // first frame, or far behind: start the beat again
        } else {
            SleepUntil(nextRetraceNs_);
        }
        nextRetraceNs_ += period;
    }

    bool CreateFrame() {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        // Unsized RGBA given in BGRA order: Mesa then keeps the frame as BGRA, the layout its
        // software renderer filters fastest when the present scales it to the window.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFrameWidth, kFrameHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        presentProgram_ = LinkPresentProgram();
        if (presentProgram_) {
            glGenVertexArrays(1, &presentVao_);
            glGenSamplers(1, &presentSampler_);
            glSamplerParameteri(presentSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glSamplerParameteri(presentSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(presentSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(presentSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kFrameWidth, kFrameHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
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

    // The frame scaled into a framebuffer of width x height (0: the window's) with 4:3
    // letterboxing: black bars, cleared alone so the picture's pixels are written once.
    void DrawFrameInto(unsigned framebuffer, int width, int height, bool black) {
        SavedPresentState saved;
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 1);
        if (black || width <= 0 || height <= 0) {
            glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        int dw = width, dh = height;
        if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4)
            dw = height * 4 / 3;
        else
            dh = width * 3 / 4;
        const int x = (width - dw) / 2, y = (height - dh) / 2;
        if (dw < width || dh < height) {
            // The bars: left and right, or below and above.
            glEnable(GL_SCISSOR_TEST);
            if (dw < width) {
                glScissor(0, 0, x, height);
                glClear(GL_COLOR_BUFFER_BIT);
                glScissor(x + dw, 0, width - x - dw, height);
                glClear(GL_COLOR_BUFFER_BIT);
            } else {
                glScissor(0, 0, width, y);
                glClear(GL_COLOR_BUFFER_BIT);
                glScissor(0, y + dh, width, height - y - dh);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        if (!presentProgram_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            glBlitFramebuffer(0, 0, kFrameWidth, kFrameHeight, x, y, x + dw, y + dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            return;
        }
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glViewport(x, y, dw, dh);
        glUseProgram(presentProgram_);
        glBindVertexArray(presentVao_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glBindSampler(0, presentSampler_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    bool sdlVideo_ = false;
    bool open_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint presentProgram_ = 0, presentVao_ = 0, presentSampler_ = 0;  // 0: present by blit
    bool fullScreen_ = true;
    bool fakeClock_ = false;  // --headless --offscreen: paced by the fake clock, not the machine's
    bool vsync_ = false;
    uint64_t nextRetraceNs_ = 0;  // timer pacing: when the next retrace is due
    uint64_t lastPresentNs_ = 0;  // vsync pacing: guards against a swap that does not block
};

}  // namespace

DisplayBackend& SdlDisplay() {
    static WindowDisplay display;
    return display;
}

}  // namespace plat::detail

// GL names belong to one context: the engine asks which one made its textures and buffers.
uint64_t plat::GlContextGeneration() { return detail::g_glContexts; }
