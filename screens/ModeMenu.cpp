#include "screens/ModeMenu.h"

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"
#include "ui/Strings.h"
#include "ui/Text.h"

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

ModeMenu::ModeMenu() : StandInScreen(PlayBranch) {}

ModeMenu::~ModeMenu() { delete m_pPrompt; }

void ModeMenu::NonLoadingEnter() {
    ++m_EnterCount;
    m_bFinished = false;
    delete m_pPrompt;
    m_pPrompt = new Text(Strings::Get(STR_PRESS_START), 1.0f, nullptr);
    if (m_pPrompt) {
        const float x = (GameParameters::GetScreenWidth() - m_pPrompt->width) * 0.5f;
        m_pPrompt->SetPosition(eng::Vec3f(static_cast<float>(static_cast<int>(x)), 400.0f, 0.0f));
        m_pPrompt->SetColour(0.0f, 1.0f, 1.0f, 1.0f);
    }
}

void ModeMenu::NonLoadingUpdate(float dt) {
    if (m_bFinished) return;
    if (m_pPrompt) m_pPrompt->Update(dt);
    GamePad* pad = GameManager::Get().Controllers().GetGamePad(0);
    if (pad && pad->IsFunctionActive(Controller::CF_START)) {
        pad->DeActivateFunction(Controller::CF_START);
        pad->DeActivateFunction(Controller::CF_PAUSE);
        if (m_pNextBranch == PlayBranch) GameManager::Get().SetDefaults();
        m_bFinished = true;
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::ClearToBlack();
    Text::BeginRender();
    if (m_pPrompt) m_pPrompt->Render();
    Text::EndRender();
    Camera::EndRender();
}

void ModeMenu::Leave() {
    ++m_LeaveCount;
    delete m_pPrompt;
    m_pPrompt = nullptr;
}
