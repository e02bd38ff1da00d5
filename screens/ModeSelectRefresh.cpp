/*
 * Asks which refresh rate to use and applies the answer. The menu holds the choice while the drum
 * shows it turning, and the two are moved together. One timer serves both phases: it first limits
 * the question, then is set anew for the confirmation, and the screen ends when it has run out.
 */
#include "screens/ModeSelectRefresh.h"

#include <memory>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameParameters.h"
#include "platform/console.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

void SelectRefreshRate::Select() {
    // Only a rate of 60 switches the console setting on, while the display gets the rate itself.
    plat::SetConsoleEuRgb60(m_Rate == 60);
    if (ZuziDaz::_pSingleton) ZuziDaz::_pSingleton->SetRefreshRate(m_Rate);
}

RefreshRateMenu::RefreshRateMenu() : Menu(Strings::Get(STR_DISPLAY_60HZ_QUESTION)) {
    // The 60 Hz item must stay first: the confirmation text is chosen by index 0.
    AddMenuItem(std::make_unique<SelectRefreshRate>(Strings::Get(STR_YES), 60));
    AddMenuItem(std::make_unique<SelectRefreshRate>(Strings::Get(STR_NO), 50));
}

ModeSelectRefresh::~ModeSelectRefresh() {
    WaitForLoad();
    Release();
}

void ModeSelectRefresh::Release() {
    // The drum was given the menu by reference, so it is deleted before the menu. Nulling the
    // pointers lets Enter, Leave and the destructor each call this without a double delete.
    delete m_pMessage;
    m_pMessage = nullptr;
    delete m_pDrum;
    m_pDrum = nullptr;
    delete m_pMenu;
    m_pMenu = nullptr;
}

void ModeSelectRefresh::Load() {
    media::LoadMovie("Stars", true, media::kSlideMovie);
    media::SetFrameRate(4);
}

void ModeSelectRefresh::NonLoadingEnter() {
    Release();
    m_pMenu = new RefreshRateMenu();
    m_pDrum = new ScrollingTextMenu();
    m_pDrum->SetOption(*m_pMenu);
    m_pDrum->centreY = static_cast<float>(GameParameters::GetScreenHeight() / 2);
    m_pMessage = new TextMessage(Strings::Get(STR_DISPLAY_60HZ_QUESTION), nullptr);
    m_pMessage->SetPosition(static_cast<float>(GameParameters::GetScreenWidth() / 2),
                            static_cast<float>(GameParameters::GetScreenHeight() / 4));
    m_Timer.Set(kQuestionSeconds);
    m_bAnswered = false;
}

void ModeSelectRefresh::NonLoadingUpdate(float dt) {
    m_Timer.Advance(dt);
    media::AdvanceMovie(dt);
    GamePad* pad = screens::Pad0();
    if (!m_bAnswered && !m_pDrum->IsScrolling()) {
        // Directions are left on: a held one turns the drum again each time it comes to rest.
        if (pad && pad->IsFunctionActive(Controller::CF_UP)) {
            m_pMenu->GoToNextOption();
            m_pDrum->ScrollUp();
        } else if (pad && pad->IsFunctionActive(Controller::CF_DOWN)) {
            m_pMenu->GoToPreviousOption();
            m_pDrum->ScrollDown();
        }
        // The direction was handled just above, so a select in the same frame takes the option
        // moved to. Running out of time goes the same way as a press.
        if ((pad && pad->IsFunctionActive(Controller::CF_SELECT)) || m_Timer.IsFinished()) {
            if (pad) pad->DeActivateFunction(Controller::CF_SELECT);
            if (Option* option = m_pMenu->GetCurrentOption()) option->Select();
            // The question's lines take the confirmation (nothing made in the frame), centred where
            // a message is made, below the question's place.
            m_pMessage->SetMessage(
                Strings::Get(m_pMenu->GetCurrentIndex() == 0 ? STR_DISPLAY_SET_60HZ : STR_DISPLAY_SET_50HZ));
            m_pMessage->SetPosition(320.0f, 160.0f);
            // Restarting the timer keeps the screen up for the confirmation after the question's
            // time has run out.
            m_Timer.Set(kConfirmSeconds);
            m_bAnswered = true;
        }
    }
    m_pDrum->Update(dt);

    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    Text::BeginRender();
    if (m_pMessage) m_pMessage->Render();
    if (!m_bAnswered) m_pDrum->Render();
    Text::EndRender();
    Camera::EndRender();
}

void ModeSelectRefresh::Leave() {
    Release();
    media::UnloadMovie();
}
