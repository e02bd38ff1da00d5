// The application object: brings the game up, runs the frame loop until a reset is requested
// and allowed, and takes the game down again. Exactly one exists (ZuziDaz::_pSingleton).
//
// Other subsystems read and write its shared flags directly: the quit flag (read by the play,
// start-game and start-level screens in their Leave), resets allowed (the memory-card
// operations), the refresh rate and its question (data-loading and refresh-rate screens), the
// refresh-select request, the progress-changed flag and the mode sequence.
#pragma once

#include <cstdint>

class ControllerManager;
class GameWindow;
class InterfaceManager;
class StateSequence;
namespace eng {
class VisualContext;
}

class ZuziDaz {
public:
    ZuziDaz();
    ~ZuziDaz();
    ZuziDaz(const ZuziDaz&) = delete;
    ZuziDaz& operator=(const ZuziDaz&) = delete;

    // Start-up: window, visual systems without disc data, audio, the string table and its
    // language, the pads, the frame timer and the display mode.
    void create();
    // The frame loop; returns after a reset has taken effect and the game has shut down. Returns
    // at once, doing nothing, when the window is not open.
    void run();
    // Releases the window and the visual context.
    void Destroy();

    // 50 or 60 Hz; any other value is stored and changes nothing else.
    void SetRefreshRate(int rate);

    void StartUpNonDiscVisualSystems();
    // Called by the data-loading screen's loader thread, in this order.
    void LoadNonVisualSystems();
    void LoadVisualSystems();
    // Has the renderer draw, unseen, every draw state the game uses (eng::Renderer::Prepare),
    // so that no frame of play compiles one; main thread, while loading.
    void PrepareRenderer();
    void ShutDownAllVisualSystems();

    // ---- The frame loop in steps (run is BeginRun, RunFrame until quit, EndRun). Tests drive
    // them one frame at a time.
    // Steps before the first frame. Takes sequence as the mode sequence (owned) when given,
    // else makes the game's. False (and nothing done) when the window is not open.
    bool BeginRun(StateSequence* sequence = nullptr);
    // One frame: events, connections, time step, audio, disc check, pads and screens (unless
    // the disc is in error), reset checks.
    void RunFrame();
    // After the loop: blank, ask for the restart, wait for a running load, shut down in order.
    void EndRun();

    // The time step from the low 32 bits of the frame timer at this and the previous frame:
    // their signed 32-bit difference in seconds, 0.1 when below 0 or above 0.1.
    static float TimeStep(uint32_t now, uint32_t last);
    // The console language (its low byte) to the game's language; -1 leaves the default.
    static int LanguageFromConsole(int consoleLanguage);

    // The controller manager the loop and the controller callbacks use (the game's singleton
    // unless a test hands its own before create).
    ControllerManager& Controllers() const { return *m_pControllers; }
    void SetControllerManager(ControllerManager& manager) { m_pControllers = &manager; }

    // The frame timer's reading in nanoseconds (0 before create starts it).
    uint64_t GetFrameTime() const { return FrameTimerNs(); }
    float GetLastTimeStep() const { return m_LastTimeStep; }
    bool IsResetRequested() const { return m_bResetRequest; }
    eng::VisualContext* GetVisualContext() const { return m_pVisualContext; }
    int GetRefreshRate() const { return m_RefreshRate; }

    static ZuziDaz* _pSingleton;

    // Shared fields (see the top of this file).
    StateSequence* m_pModeSequence = nullptr;
    eng::VisualContext* m_pVisualContext = nullptr;
    GameWindow* m_pWindow = nullptr;
    InterfaceManager* m_pInterfaceManager = nullptr;
    bool m_bQuit = false;
    bool m_bResetsAllowed = true;
    int m_RefreshRate = 50;
    bool m_bAskRefreshRate = true;
    bool m_bProgressChanged = false;
    bool m_bRefreshSelectRequested = false;

private:
    enum class RenderMode { Pal528, EuRgb60 };
    // Switches the video mode, drawing two cleared frames first.
    void ChangeRenderMode(RenderMode mode);
    uint64_t FrameTimerNs() const;

    ControllerManager* m_pControllers;
    uint64_t m_TimerStartNs = 0;
    bool m_bTimerRunning = false;
    // The frame loop's own state.
    uint32_t m_LastTime = 0;
    bool m_bFirstFrame = true;
    bool m_bResetLatch = false;
    bool m_bResetRequest = false;
    float m_LastTimeStep = 0.0f;
};

// The five controller callbacks of the event pump: the pad registered for the engine
// controller (none: the event is ignored) receives the event.
class PadDevice;
void ControllerButtonDown(void* window, PadDevice device, int engineButton);
void ControllerButtonUp(void* window, PadDevice device, int engineButton);
void ControllerJoystickMotion(void* window, PadDevice device, int stick, float x, float y);
void ControllerConnection(void* window, PadDevice device);
void ControllerDisconnection(void* window, PadDevice device);
