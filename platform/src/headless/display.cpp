// The headless display: nothing drawn, each retrace one period of the fake clock, during which
// the loader threads run.
#include "display_backend.h"
#include "internal.h"
#include "platform/testing/clock.h"

namespace plat::detail {
namespace {

class VirtualDisplay final : public DisplayBackend {
public:
    bool Start(const Options&, std::string&) override { return true; }
    // Assigning a fresh object closes the window and turns full screen back on, so the next run
    // begins from the same state.
    void Stop() override { *this = VirtualDisplay{}; }

    bool Open(const char*) override {
        open_ = true;
        return true;
    }
    bool IsOpen() override { return open_; }
    void Close() override { open_ = false; }
    bool HasGL() override { return false; }

    void SetFullScreen(bool on) override { fullScreen_ = on; }
    bool IsFullScreen() override { return fullScreen_; }
    void VideoModeChanged() override {}

    void BindFrame() override {}
    unsigned FrameFramebuffer() override { return 0; }
    // Presenting takes one retrace whatever the argument, so fake time moves on with each frame.
    void Present(bool) override { WaitRetrace(); }
    void WaitRetrace() override {
        // The clock moves first, so loaders run at the new time. HeadlessRunLoaders then also lets
        // waiting asynchronous reads complete.
        testing::FakeClockAdvance(RetracePeriodNs());
        HeadlessRunLoaders();
    }
    void FirstFramePresented() override {}
    // With no picture to read, the caller's buffer is left untouched.
    bool ReadFrame(std::vector<uint8_t>&) override { return false; }
    void FinishDrawing() override {}
    bool ScaleFrameInto(unsigned, int, int) override { return false; }

private:
    bool open_ = false;
    bool fullScreen_ = true;
};

}  // namespace

DisplayBackend& HeadlessDisplay() {
    static VirtualDisplay display;
    return display;
}

}  // namespace plat::detail
