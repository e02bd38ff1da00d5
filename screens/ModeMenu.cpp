/*
 * Drives a tree of options from pad input and mirrors it in a MenuDisplay. Enter builds the tree
 * before loading starts, and NonLoadingEnter makes the display over it once loading is done. The
 * entries act by writing m_pCurrent, which moves the focus, or m_pNextBranch, which ends the
 * screen as soon as it is not null. The display refers to the tree, so it has to be deleted first.
 */
#include "screens/ModeMenu.h"

#include "app/ZuziDaz.h"
#include "audio/SoundEffectIds.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "render/Camera.h"
#include "screens/MenuDisplay.h"
#include "screens/MenuOptions.h"
#include "screens/MenuSound.h"
#include "screens/ModeDemo.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"

namespace {
const char kPlay[] = "Play";
const char kCredits[] = "Credits";
const char kHelp[] = "Help";
const char kHighScore[] = "HighScore";
const char kResetMenu[] = "ResetMenu";
const char kEnterPassword[] = "EnterPassword";
const char kDemo[] = "DemoLanguage";
const char kSave[] = "Save";
const char kLoad[] = "Load";
}  // namespace

const char* const ModeMenu::PlayBranch = kPlay;
const char* const ModeMenu::CreditsBranch = kCredits;
const char* const ModeMenu::HelpBranch = kHelp;
const char* const ModeMenu::HighScoreBranch = kHighScore;
const char* const ModeMenu::ResetMenu = kResetMenu;
const char* const ModeMenu::EnterPassword = kEnterPassword;
const char* const ModeMenu::DemoBranch = kDemo;
const char* const ModeMenu::SaveBranch = kSave;
const char* const ModeMenu::LoadBranch = kLoad;

ModeMenu::ModeMenu() = default;

ModeMenu::~ModeMenu() {
    WaitForLoad();
    // The tree is a member and goes after this body, so the display never outlives it.
    delete m_pDisplay;
}

void ModeMenu::Enter() {
    ControllerManager& pads = screens::Controllers();
    for (int i = 0; i < pads.GetCount(); ++i) {
        if (GamePad* pad = pads.GetGamePad(i)) {
            pad->SetConfig(GetOrvikLeftHandPadConfig());
            // Only the first pad counts as in use while the menu is up.
            pad->SetInUse(i == 0);
        }
    }
    m_pPad = screens::Pad0();
    m_pNextBranch = nullptr;
    // The tree is tied to these members, so it must not outlive this object; m_pConfiguration gets
    // its value here.
    m_pMainMenu = BuildMainMenu(m_pNextBranch, m_pCurrent, m_pConfiguration);
    m_pCurrent = m_pMainMenu.get();
    m_IdleTime = 0.0f;
    ModeLoadingState::Enter();
}

void ModeMenu::Load() {
    media::LoadMovie("Menu", true, media::kSlideMovie);
    media::PlayMusic(eMusicMenu, true);
}

void ModeMenu::NonLoadingEnter() {
    m_pNextBranch = nullptr;
    m_pCurrent = m_pMainMenu.get();
    delete m_pDisplay;
    m_pDisplay = new MenuDisplay(*m_pMainMenu);
    media::PrepareBlend();
    ZuziDaz* app = ZuziDaz::_pSingleton;
    if (app != nullptr && app->m_bProgressChanged && m_pConfiguration != nullptr) {
        // Something new was opened: offer to save it.
        app->m_bProgressChanged = false;
        // Opens the entry as if the player had chosen it.
        m_pConfiguration->Select();
    }
}

void ModeMenu::NonLoadingUpdate(float dt) {
    GamePad* pad = m_pPad;
    if (pad != nullptr && pad->IsAnyFunctionActive()) m_IdleTime = 0.0f;
    // Input is ignored while the display moves, so a held direction takes one step per scroll.
    if (m_pDisplay->IsMoving()) {
        m_IdleTime = 0.0f;
    } else {
        m_IdleTime += dt;
        // Inside a list or a setting the time still adds up but starts no demonstration; the press
        // of back that leads out sets it to 0 again.
        if (m_IdleTime >= kIdleSeconds && m_pCurrent == m_pMainMenu.get()) {
            ModeDemo::SetRandomDemo();
            m_pNextBranch = DemoBranch;
            // Leaves without drawing, as the branch just set already finishes the screen.
            return;
        }
        if (pad != nullptr) {
            if (m_pCurrent->IsMenu()) {
                Menu* list = Menu::Cast(m_pCurrent);
                if (pad->IsFunctionActive(Controller::CF_UP)) {
                    list->GoToNextOption();
                    m_pDisplay->ScrollUp();
                    menusound::PlayStereo(eStereoJuggle);
                } else if (pad->IsFunctionActive(Controller::CF_DOWN)) {
                    list->GoToPreviousOption();
                    m_pDisplay->ScrollDown();
                    menusound::PlayStereo(eStereoJuggle);
                }
            } else if (m_pCurrent->IsValueModifier()) {
                // Left and right are not deactivated, so the value keeps changing while one is
                // held, by an amount given the frame time.
                auto* value = static_cast<ValueModifier*>(m_pCurrent);
                if (pad->IsFunctionActive(Controller::CF_LEFT))
                    value->Decrement(dt);
                else if (pad->IsFunctionActive(Controller::CF_RIGHT))
                    value->Increment(dt);
            }

            if (pad->IsFunctionActive(Controller::CF_BACK)) {
                pad->DeActivateFunction(Controller::CF_BACK);
                if (m_pCurrent != m_pMainMenu.get()) {
                    // Cancel goes to the option being left, so it comes before m_pCurrent changes.
                    // Back leads straight to the top list from any depth.
                    m_pCurrent->Cancel();
                    m_pCurrent = m_pMainMenu.get();
                    menusound::PlaySpot(eSpotNearMiss);
                }
            } else if (pad->IsFunctionActive(Controller::CF_SELECT)) {
                pad->DeActivateFunction(Controller::CF_SELECT);
                menusound::PlaySpot(eSpotFObjAccelerates);
                // In a list the lock that counts is that of the highlighted item, otherwise the
                // option's own.
                const bool locked =
                    m_pCurrent->IsMenu() ? Menu::Cast(m_pCurrent)->IsCurrentItemLocked() : m_pCurrent->locked;
                if (locked) {
                    menusound::PlaySpot(eSpotMenuNO);
                } else {
                    menusound::PlaySpot(eSpotMenuOK);
                    m_pCurrent->Select();
                }
            } else if (pad->IsFunctionActive(Controller::CF_START)) {
                // Used up without effect, so START does not stay active.
                pad->DeActivateFunction(Controller::CF_START);
            }
        }
    }

    // Comes after the input, since a selection or a cancel may have changed m_pCurrent in this
    // frame.
    m_pDisplay->SetShown(*m_pCurrent);
    media::AdvanceMovie(dt);
    m_pDisplay->Update(dt);
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    m_pDisplay->Render();
    Camera::EndRender();
}

// m_pNextBranch is left alone, so the chosen branch can still be read; the next Enter clears it.
void ModeMenu::Leave() {
    m_pConfiguration = nullptr;
    delete m_pDisplay;
    m_pDisplay = nullptr;
    m_pCurrent = nullptr;
    m_pMainMenu.reset();
    media::UnloadMovie();
    m_pPad = nullptr;
}
