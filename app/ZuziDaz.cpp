#include "app/ZuziDaz.h"

#include <algorithm>

#include "app/DiscHandler.h"
#include "app/FramePacing.h"
#include "app/GameWindow.h"
#include "app/InterfaceManager.h"
#include "app/Maths.h"
#include "app/ModeLoadingState.h"
#include "app/Services.h"
#include "app/StateSequence.h"
#include "app/SubsystemHooks.h"
#include "engine/visual_context.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameLevelManager.h"
#include "match/GameParameters.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/pads.h"
#include "render/Camera.h"
#include "render/ModelDefinition.h"
#include "render/ParticleSystem.h"
#include "render/ShaderManager.h"
#include "ui/Font.h"
#include "ui/Strings.h"

ZuziDaz* ZuziDaz::_pSingleton = nullptr;

namespace {
constexpr const char* kModelList = "GameData/TSObjects.txt";
constexpr float kMaxTimeStep = 0.1f;

// Draws a cleared frame and presents it, which waits for the retrace.
void PresentClearedFrame() {
    Camera::BeginRender();
    Camera::ClearScreen();
    Camera::EndRender();
}
}  // namespace

ZuziDaz::ZuziDaz() : m_pControllers(&ControllerManager::Get()) {
    _pSingleton = this;
    // A restart handed the refresh rate on: use it and do not ask again.
    int code = plat::ResetCodeAtStart();
    if (code == 50 || code == 60) {
        m_RefreshRate = code;
        m_bAskRefreshRate = false;
    }
}

ZuziDaz::~ZuziDaz() {
    delete m_pModeSequence;
    m_pModeSequence = nullptr;
    m_bTimerRunning = false;
    if (_pSingleton == this) _pSingleton = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void ZuziDaz::create() {
    // The event pump with the game's five controller callbacks.
    m_pInterfaceManager = new InterfaceManager();
    m_pInterfaceManager->SetJoystickMotionCallback(ControllerJoystickMotion);
    m_pInterfaceManager->SetButtonDownCallback(ControllerButtonDown);
    m_pInterfaceManager->SetButtonUpCallback(ControllerButtonUp);
    m_pInterfaceManager->SetConnectionCallback(ControllerConnection);
    m_pInterfaceManager->SetDisconnectionCallback(ControllerDisconnection);

    // The window, full screen.
    m_pWindow = new GameWindow();
    m_pWindow->SetFullScreenState(true);

    // Visual systems that need no disc data; the window opens with them.
    StartUpNonDiscVisualSystems();

    // Frames are cleared to black.
    if (m_pVisualContext) m_pVisualContext->SetClearColor(eng::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));

    // Audio (the engine's controller manager is the platform's pad layer).
    StartUpAudioSystem();

    // The string table, then the console's language.
    Strings::Open();
    int language = LanguageFromConsole(plat::ConsoleLanguage());
    if (language >= 0) Strings::SetLanguage(language);

    // The pads: recalibrate the four ports, then one game pad per port.
    plat::PadRecalibrate();
    for (int port = 0; port < Minimum<int>(plat::kPadPorts, ControllerManager::kMaxPads); ++port) {
        m_pControllers->AddGamePad(PadDevice(port));
    }

    // The frame timer, from 0.
    m_TimerStartNs = plat::NowNs();
    m_bTimerRunning = true;

    // The display mode for the refresh rate.
    SetRefreshRate(m_RefreshRate);
}

void ZuziDaz::StartUpNonDiscVisualSystems() {
    // The visual context draws through the window's GL context, so the window opens first.
    m_pWindow->Open("Moxolar", GameParameters::GetScreenWidth(), GameParameters::GetScreenHeight());
    // The context draws into the display's one 640x480 frame (GL when the window has a GL
    // context, else the recording renderer): there is no separate render destination to make.
    plat::SetVideoMode(m_RefreshRate == 60 ? 60 : 50);
    m_pVisualContext = eng::VisualContext::CreateForDisplay();
    AlchemyCamera::SetVisualContext(m_pVisualContext);
    StartUpMoviePlayer();
    hooks::TextInitialiseTextPool();
    FontManager::Init();
}

void ZuziDaz::LoadNonVisualSystems() {
    StartUpSoundEffectGenerator();
    StartUpMusicGenerator();
    StartUpGameLevelManager();
    StartUpSaveManager();
    if (GameLevelManager* levels = GetGameLevelManager()) levels->ReadLevelsFiles();
}

void ZuziDaz::LoadVisualSystems() {
    FontManager::Open();
    ShaderManager::Open();
    hooks::GameHudOpen();
    ParticleSystem::Open();
    ModelDefinitionManager::Get().LoadFromFile(kModelList);
}

void ZuziDaz::PrepareRenderer() {
    if (m_pVisualContext) m_pVisualContext->GetRenderer().Prepare();
}

void ZuziDaz::ShutDownAllVisualSystems() {
    hooks::TextFreeTextPool();
    ShutDownMoviePlayer();
    ParticleSystem::Close();
    hooks::GameHudClose();
    FontManager::Close();
    ShaderManager::Close();
    ModelDefinitionManager::Get().Clear();
}

void ZuziDaz::Destroy() {
    if (m_pWindow && m_pWindow->IsOpen()) m_pWindow->Close();
    AlchemyCamera::ReleaseVisualContext();
    eng::ReleaseRef(m_pVisualContext);
    delete m_pInterfaceManager;
    m_pInterfaceManager = nullptr;
    delete m_pWindow;
    m_pWindow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Display mode

void ZuziDaz::SetRefreshRate(int rate) {
    m_RefreshRate = rate;
    if (rate == 50) {
        ChangeRenderMode(RenderMode::Pal528);
    } else if (rate == 60) {
        ChangeRenderMode(RenderMode::EuRgb60);
    }
}

void ZuziDaz::ChangeRenderMode(RenderMode mode) {
    for (int i = 0; i < 2; ++i) PresentClearedFrame();
    // The 640x480 frame is scaled to the mode's lines when it is shown.
    plat::SetVideoMode(mode == RenderMode::EuRgb60 ? 60 : 50);
    plat::WaitRetrace();
    plat::WaitRetrace();
}

// ---------------------------------------------------------------------------------------------
// The frame loop

float ZuziDaz::TimeStep(uint32_t now, uint32_t last) {
    int32_t ticks = static_cast<int32_t>(now - last);
    float dt = static_cast<float>(ticks) / 1000000000.0f;
    if (dt < 0.0f || dt > kMaxTimeStep) dt = kMaxTimeStep;
    return dt;
}

int ZuziDaz::LanguageFromConsole(int consoleLanguage) {
    switch (consoleLanguage & 0xFF) {
        case 0: return LANGUAGE_ENGLISH;
        case 1: return LANGUAGE_GERMAN;
        case 2: return LANGUAGE_FRENCH;
        case 3: return LANGUAGE_SPANISH;
        case 4: return LANGUAGE_ITALIAN;
        case 5: return LANGUAGE_ENGLISH;  // Dutch
        default: return -1;
    }
}

uint64_t ZuziDaz::FrameTimerNs() const { return m_bTimerRunning ? plat::NowNs() - m_TimerStartNs : 0; }

void ZuziDaz::run() {
    if (!BeginRun()) return;
    while (!m_bQuit) RunFrame();
    EndRun();
}

bool ZuziDaz::BeginRun(StateSequence* sequence) {
    if (!m_pWindow || !m_pWindow->IsOpen()) {
        delete sequence;
        return false;
    }
    delete m_pModeSequence;
    m_pModeSequence = sequence ? sequence : hooks::MakeGameModeSequence();
    m_bQuit = false;
    m_bResetLatch = false;
    m_bResetRequest = false;
    m_bFirstFrame = true;
    if (GamePad* pad0 = m_pControllers->GetGamePad(0)) pad0->SetInUse(true);
    StartUpDiscHandler();
    m_bResetsAllowed = true;
    return true;
}

void ZuziDaz::RunFrame() {
    const uint64_t presentedBefore = plat::PresentedFrames();
    const uint64_t sleepsBefore = MainThreadSleeps();

    // Events (the pads' buttons and sticks reach the callbacks), then connection changes.
    if (m_pInterfaceManager) m_pInterfaceManager->handleEvents();
    m_pControllers->TempSendConnectionMessages(ControllerConnection, ControllerDisconnection);

    // The time step: 0 on the first frame, clamped to 0.1 s after a stall or a wrap.
    uint32_t t = static_cast<uint32_t>(FrameTimerNs());
    if (m_bFirstFrame) {
        m_LastTime = t;
        m_bFirstFrame = false;
    }
    float dt = TimeStep(t, m_LastTime);
    m_LastTimeStep = dt;

    hooks::BeginAudioLoop();

    // While the disc is in error only its message is drawn: pads and screens stand still.
    DiscHandler* disc = GetDiscHandler();
    if (disc) disc->UpdateState();
    if (disc && disc->GetState() != DiscHandler::DISC_OK) {
        disc->ReportError();
    } else {
        m_pControllers->Update(dt);
        if (m_pModeSequence) m_pModeSequence->Update(dt);
    }
    // A frame that neither drew nor slept (no current screen, or one that drew nothing) would
    // leave the loop spinning: it presents the frame as it stands, which waits for the retrace.
    if (plat::PresentedFrames() == presentedBefore && MainThreadSleeps() == sleepsBefore) {
        PresentClearedFrame();
    }

    hooks::EndAudioLoop();
    m_LastTime = t;

    // The reset button: a frame with it up after it was once down makes the request (the latch
    // is never cleared, so every later frame with the button up renews it).
    if (m_bResetLatch) {
        if (!plat::ResetButtonDown()) m_bResetRequest = true;
    } else {
        m_bResetLatch = plat::ResetButtonDown();
    }
    if (m_pControllers->IsResetRequested()) m_bResetRequest = true;
    if (m_pControllers->IsRefreshSelectRequested()) m_bRefreshSelectRequested = true;
    // A request waits while resets are forbidden and takes effect once they are allowed.
    if (m_bResetRequest && m_bResetsAllowed) m_bQuit = true;
}

void ZuziDaz::EndRun() {
    // The reset: blank the output, then ask for the restart; the program restarts (or ends)
    // once the shut-down below has run.
    plat::SetBlack(true);
    plat::WaitRetrace();
    plat::SystemReset(0, false);

    // A loader thread may still be filling services that the shut-down deletes.
    ModeLoadingState::WaitForRunningLoads();

    if (m_pModeSequence) m_pModeSequence->SetState(nullptr);
    ShutDownDiscHandler();
    ShutDownSaveManager();
    ShutDownGameLevelManager();
    ShutDownSoundEffectGenerator();
    ShutDownMusicGenerator();
    ShutDownAudioSystem();
    ShutDownAllVisualSystems();
    Strings::Close();
}

// ---------------------------------------------------------------------------------------------
// Controller callbacks

namespace {
ControllerManager& CallbackControllers() {
    return ZuziDaz::_pSingleton ? ZuziDaz::_pSingleton->Controllers() : ControllerManager::Get();
}
}  // namespace

void ControllerButtonDown(void* /*window*/, PadDevice device, int engineButton) {
    if (GamePad* pad = CallbackControllers().GetGamePad(device))
        pad->HandleControllerButtonDown(pad->GetButtonID(engineButton));
}

void ControllerButtonUp(void* /*window*/, PadDevice device, int engineButton) {
    if (GamePad* pad = CallbackControllers().GetGamePad(device))
        pad->HandleControllerButtonUp(pad->GetButtonID(engineButton));
}

void ControllerJoystickMotion(void* /*window*/, PadDevice device, int stick, float x, float y) {
    if (GamePad* pad = CallbackControllers().GetGamePad(device)) pad->HandlePadXY(stick, x, y);
}

void ControllerConnection(void* /*window*/, PadDevice device) {
    if (GamePad* pad = CallbackControllers().GetGamePad(device)) pad->Connect();
}

void ControllerDisconnection(void* /*window*/, PadDevice device) {
    if (GamePad* pad = CallbackControllers().GetGamePad(device)) pad->Disconnect();
}
