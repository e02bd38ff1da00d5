/*
 * Keeps a loading text on screen while the application's systems are loaded, then picks the next
 * screen. Enter draws the text once and prepares the renderer before handing over to
 * ModeLoadingState, which runs Load; Update redraws at intervals, and NonLoadingEnter chooses the
 * branch after loading.
 */
#include "screens/ModeLoadGameData.h"

#include "app/ZuziDaz.h"
#include "match/GameParameters.h"
#include "platform/console.h"
#include "render/Camera.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {
const char kSplashScreen[] = "SplashScreen";
const char kSelectRefresh[] = "SelectRefresh";
}  // namespace

const char* const ModeLoadGameData::SplashScreen = kSplashScreen;
const char* const ModeLoadGameData::SelectRefresh = kSelectRefresh;

// The splash screen is the default branch, kept if there is no application object to ask. The
// stack size is set here, ahead of Enter, where loading begins.
ModeLoadGameData::ModeLoadGameData() : m_pNextBranch(SplashScreen) { SetStackSize(kStackSize); }

ModeLoadGameData::~ModeLoadGameData() {
    WaitForLoad();
    delete m_pText;
}

const char* ModeLoadGameData::BranchAfterLoading(bool askRefreshRate, bool euRgb60, bool refreshSelectRequested) {
    return askRefreshRate && (euRgb60 || refreshSelectRequested) ? SelectRefresh : SplashScreen;
}

void ModeLoadGameData::DrawFrame() {
    Camera::BeginRender();
    Camera::ClearScreen();
    Text::BeginRender();
    if (m_pText) m_pText->Render();
    Text::EndRender();
    Camera::EndRender();
}

void ModeLoadGameData::Enter() {
    delete m_pText;
    // The disc font is not loaded yet: the built-in one.
    m_pText = new Text(Strings::Get(STR_LOADING), 2.0f, FontManager::GetFont(FontManager::FONT_BUILT_IN));
    if (m_pText) {
        // Centres the text on a width of 640: a text 200 wide starts at 320 - 100 = 220.
        const float x = 320.0f - 0.5f * m_pText->width;
        m_pText->SetPosition(eng::Vec3f(x, static_cast<float>(GameParameters::GetScreenHeight() / 2), 0.0f));
    }
    DrawFrame();
    // Behind LOADING..., before the first frame of play.
    if (ZuziDaz* app = ZuziDaz::_pSingleton) app->PrepareRenderer();
    m_RePrintCount = kRePrintFrames;
    ModeLoadingState::Enter();
}

void ModeLoadGameData::Update(float dt) {
    // Counting down from 10, the tenth update reaches 0 and draws.
    if (--m_RePrintCount <= 0) {
        DrawFrame();
        m_RePrintCount = kRePrintFrames;
    }
    ModeLoadingState::Update(dt);
}

// Without an application object nothing is loaded and the screen still finishes.
void ModeLoadGameData::Load() {
    if (ZuziDaz* app = ZuziDaz::_pSingleton) {
        app->LoadNonVisualSystems();
        app->LoadVisualSystems();
    }
}

void ModeLoadGameData::NonLoadingEnter() {
    const ZuziDaz* app = ZuziDaz::_pSingleton;
    if (app)
        m_pNextBranch =
            BranchAfterLoading(app->m_bAskRefreshRate, plat::ConsoleEuRgb60(), app->m_bRefreshSelectRequested);
}

void ModeLoadGameData::Leave() {
    delete m_pText;
    // Cleared because DrawFrame tests it and both Enter and the destructor delete it.
    m_pText = nullptr;
}
