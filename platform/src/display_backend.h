// What a display backend does: brings up the window system, opens the window with its GL frame
// (or a virtual display), shows a frame and waits for the retrace. The front (display.cpp) keeps
// the video mode, the blanking, the frame count, the screenshots and the capture hook.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat::detail {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // Init and Shutdown. Start false with a one-line reason.
    virtual bool Start(const Options& options, std::string& err) = 0;
    virtual void Stop() = 0;

    virtual bool Open(const char* title) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    virtual bool HasGL() = 0;

    virtual void SetFullScreen(bool on) = 0;
    virtual bool IsFullScreen() = 0;
    // The video mode (VideoModeHz) changed.
    virtual void VideoModeChanged() = 0;

    virtual void BindFrame() = 0;
    virtual unsigned FrameFramebuffer() = 0;
    // Shows the frame (black when blanked) and waits for the retrace.
    virtual void Present(bool black) = 0;
    virtual void WaitRetrace() = 0;
    // The first frame was shown (the start-up time is worth a line for --verbose).
    virtual void FirstFramePresented() = 0;
    // The GL frame, top row first (HasGL only).
    virtual bool ReadFrame(std::vector<uint8_t>& rgba) = 0;
    // Returns once the GL has drawn everything asked of it so far.
    virtual void FinishDrawing() = 0;
    // Draws the frame as a present shows it into a GL framebuffer of that size (HasGL only).
    virtual bool ScaleFrameInto(unsigned framebuffer, int width, int height) = 0;
};

DisplayBackend& SdlDisplay();
DisplayBackend& HeadlessDisplay();

}  // namespace plat::detail
