// The display: a window with an OpenGL 3.3 core context in the real backend, nothing drawn
// in the headless one. The game always draws one 640x480 frame into an off-screen framebuffer
// whose colour persists between frames until covered; presenting copies it to the window,
// scaled with 4:3 letterboxing, then waits for the retrace at 50 or 59.94 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Opens the window titled title (real) or a virtual display (headless). Idempotent.
bool DisplayOpen(const char* title);
bool DisplayIsOpen();
void DisplayClose();
// True when a GL context is current on the main thread (real backend after DisplayOpen).
bool DisplayHasGL();
// Counts the GL contexts made so far (0 before the first). GL names belong to one context: a
// texture or buffer made under another count is gone, and its name may stand for something else.
uint64_t GlContextGeneration();

// 50 or 60 (59.94 Hz); other values are ignored. Paces PresentFrame and WaitRetrace.
void SetVideoMode(int hz);
int VideoModeHz();
void SetFullScreen(bool on);
bool IsFullScreen();

// Makes the 640x480 off-screen frame the GL draw target (viewport 0,0,640,480).
void BindFrame();

// Copies the frame to the window and waits for the retrace. Counts presented frames and saves
// any screenshot asked for on the command line (the Nth present, from 1, as
// <screenshot-dir>/frame-00000N.png, taken just before it is shown). Blanked output shows black
// but still paces. --quit-after-frames N closes the window (see console.h) after the Nth.
void PresentFrame();
// Waits for the next retrace without presenting (headless: advances the fake clock).
void WaitRetrace();
// Returns once the GL has drawn everything asked of it so far (benchmarks time the drawing,
// not only the submission). Nothing to wait for without GL.
void FinishDrawing();
void SetBlack(bool black);
uint64_t PresentedFrames();

// The current 640x480 frame as RGBA, top row first. The real backend reads the framebuffer;
// the headless one asks the capture hook the engine's recording renderer installs.
bool ReadFrame(std::vector<uint8_t>& rgba);
bool SaveFramePng(const std::string& path);
// Writes any RGBA image as PNG (tools and tests share it).
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace plat
