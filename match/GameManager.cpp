/*
 * Runs a match for one to four players: it holds the settings, builds the games with their views,
 * controllers and pause menu, and steps, draws and finally deletes them. Settings come first, then
 * CreateGames, then Update and Render for each frame; DestroyGames ends the match and puts the
 * settings back. Most queries and moves loop over m_apGames, where an empty slot is null.
 * Collaborative play is the main special case: its games share m_SharedRecord, so that record is
 * moved on once before the games follow.
 */
#include "match/GameManager.h"

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "audio/SoundEffectGenerator.h"
#include "cube/ObjectGenerator.h"
#include "cube/RotaCube.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "input/RandomInput.h"
#include "match/Game.h"
#include "match/GameLevel.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "render/ModelFactory.h"
#include "render/ParticleSystem.h"
#include "ui/GameHud.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {
// Its constructor fills _pSingleton and _iaViewPortCoords although they are defined further down.
// That works because both have constant initialisers, which are applied before any constructor of
// a global runs.
GameManager _GameManager;

int StackLoadSource() { return GameManager::Get().m_StackLoad; }
int MatchFlagsSource() { return GameManager::Get().m_iMatchFlags; }
int PlayerCountSource() { return GameManager::Get().GetNumPlayers(); }
void HeadCue(Game* owner, int slot) {
    if (owner != nullptr) owner->m_Hud.PlayFade(slot, true);
}

// What the layers below the match read from it.
void InstallMatchLinks() {
    MatchLinks::SetStackLoadSource(StackLoadSource);
    MatchLinks::SetMatchFlagsSource(MatchFlagsSource);
    MatchLinks::SetPlayerCountSource(PlayerCountSource);
    MatchLinks::SetHeadCueTarget(HeadCue);
}
}  // namespace

GameManager* GameManager::_pSingleton = nullptr;
int GameManager::_iaViewPortCoords[k_ViewportRows][4] = {};
// First row of _iaViewPortCoords for 1, 2, 3 and 4 players. Player index 2 of 3 uses row 2 + 3 =
// 5, the centred lower view.
const int GameManager::_iaViewPortOffset[k_MaxPlayers] = {0, 1, 3, 6};

// ---------------------------------------------------------------------------------------------
// Pause menu

PauseMenu::PauseMenu() : Menu(Strings::Get(STR_PAUSED)) {}
ContinueOption::ContinueOption() : Option(Strings::Get(STR_CONTINUE)) {}
QuitOption::QuitOption() : Option(Strings::Get(STR_QUIT)) {}

void ContinueOption::Select() { GameManager::Get().UnPause(); }

void QuitOption::Select() {
    // Only raises the quit function on pad 0. The match is not deleted from here, because Update
    // is still working through the pads and the menu when it calls Select.
    if (Controller* pad = GameManager::Get().GetPad(0)) pad->ActivateFunction(Controller::CF_QUIT);
}

// ---------------------------------------------------------------------------------------------
// Settings

GameManager::GameManager() {
    _pSingleton = this;
    for (const PadConfig*& layout : m_apLayouts) layout = GetOrvikLeftHandPadConfig();
    SetDefaults();
    InitViewportCoords();
    InstallMatchLinks();
}

GameManager::~GameManager() {
    DestroyGames();
    if (_pSingleton == this) _pSingleton = nullptr;
}

// Also run by DestroyGames, so flags, level, load and player count chosen for one match do not
// carry over to the next.
void GameManager::SetDefaults() {
    m_iStartLevel = 0;
    m_iNumPlayers = 1;
    m_iMatchFlags = 0;
    m_iSavedFlags = 0;
    m_StackLoad = GameLevelManager::SILVER;
}

void GameManager::InitViewportCoords() {
    const int w = GameParameters::GetScreenWidth();
    const int h = GameParameters::GetScreenHeight();
    // Each row is x, y, width, height, grouped by player count: row 0 for one player, 1 and 2 for
    // two, 3 to 5 for three, 6 to 9 for four. On a 640 by 480 screen row 5 is 160, 240, 320, 240.
    // The sizes are taken when this runs; a later change of screen size does not reach the table.
    const int rows[k_ViewportRows][4] = {
        {0, 0, w, h},
        {0, h / 4, w / 2, h / 2},
        {w / 2, h / 4, w / 2, h / 2},
        {0, 0, w / 2, h / 2},
        {w / 2, 0, w / 2, h / 2},
        {w / 4, h / 2, w / 2, h / 2},
        {0, 0, w / 2, h / 2},
        {w / 2, 0, w / 2, h / 2},
        {0, h / 2, w / 2, h / 2},
        {w / 2, h / 2, w / 2, h / 2},
    };
    for (int r = 0; r < k_ViewportRows; ++r) {
        for (int c = 0; c < 4; ++c) _iaViewPortCoords[r][c] = rows[r][c];
    }
}

bool GameManager::IsCollaborative() const { return (m_iMatchFlags & MATCH_COLLABORATIVE) != 0; }

int GameManager::GetCurrentLevel() const {
    const Game* game = GetGame(0);
    // Before a match exists, the level chosen for its start stands in.
    return game != nullptr ? game->m_pRecord->m_Level : m_iStartLevel;
}

Statistics* GameManager::GetStats() const {
    Game* game = GetGame(0);
    if (game == nullptr) return nullptr;
    // One record speaks for the match only with a single player or a shared record; in a versus
    // match the result is null, so callers must check.
    if (m_iNumPlayers == 1 || IsCollaborative()) return &game->m_pRecord->m_Statistics;
    return nullptr;
}

void GameManager::SetGameType(GameLevelManager::eGameType type) {
    m_GameType = type;
    // Bits are only added, so other choices such as collaborative play survive the call, and
    // CLASSIC adds none. Blind or knockout bits set earlier stay until the flags are reset.
    switch (type) {
        case GameLevelManager::BLIND: m_iMatchFlags |= MATCH_BLIND; break;
        case GameLevelManager::KNOCKOUT: m_iMatchFlags |= MATCH_KNOCKOUT; break;
        case GameLevelManager::KNOCKOUT_BLIND: m_iMatchFlags |= MATCH_BLIND | MATCH_KNOCKOUT; break;
        default: break;
    }
}

Game* GameManager::GetCollaborator(const Game* game) const {
    if (game == nullptr) return nullptr;
    // Looks at the first two slots only: slot 0 gets slot 1, which is null in a one-player match,
    // and any other game gets slot 0.
    return game == m_apGames[0] ? m_apGames[1] : m_apGames[0];
}

ControllerManager& GameManager::Controllers() const {
    // Controllers set on this object come first, then those of the running application, and the
    // global ones last.
    if (m_pControllers != nullptr) return *m_pControllers;
    if (ZuziDaz::_pSingleton != nullptr) return ZuziDaz::_pSingleton->Controllers();
    return ControllerManager::Get();
}

int GameManager::GetPadCount() const { return Controllers().GetCount(); }
Controller* GameManager::GetPad(int i) const { return Controllers().GetGamePad(i); }

SoundEffectPlayer* GameManager::GetSoundPlayer() const {
    if (m_pSoundPlayer != nullptr) return m_pSoundPlayer;
    return GetSoundEffectGenerator();
}

// ---------------------------------------------------------------------------------------------
// Match life

bool GameManager::CreateGames(GameData* record) {
    // Has to come before the KeepModels call, because DeleteMatch ends with StopKeeping.
    // DestroyGames would not do here, as it would also wipe the settings this match is about to
    // use.
    DeleteMatch();
    // The models of objects the match destroys serve the objects it makes next.
    ModelFactory::_pSingleton->KeepModels();
    // Room for the bursts of landings, merges and explosions of every player at once.
    ParticleSystem::KeepEffects(ParticleSystem::kKeptEffects);
    // (Tests of the layers below install sources of their own.)
    InstallMatchLinks();
    m_bPaused = false;
    // The count minus one indexes _iaViewPortOffset below, so 0 or 5 players would read outside
    // that table.
    if (m_iNumPlayers < 1) m_iNumPlayers = 1;
    if (m_iNumPlayers > k_MaxPlayers) m_iNumPlayers = k_MaxPlayers;
    if (IsCollaborative()) {
        // All games are then built on this one record, and the record passed in by the caller is
        // not used.
        m_SharedRecord.Reset();
        m_SharedRecord.Initialise(m_StackLoad, m_iStartLevel, m_iMatchFlags);
        record = &m_SharedRecord;
    }
    m_pPauseDrum = new ScrollingTextMenu();
    m_pPauseMenu = new PauseMenu();
    m_pPauseMenu->AddMenuItem(std::make_unique<ContinueOption>());
    m_pPauseMenu->AddMenuItem(std::make_unique<QuitOption>());
    const int w = GameParameters::GetScreenWidth();
    const int h = GameParameters::GetScreenHeight();
    m_pPauseTitle = new Text(Strings::Get(STR_PAUSED), 1.0f, nullptr);
    if (m_pPauseTitle != nullptr) m_pPauseTitle->SetPosition(eng::Vec3f{(w - m_pPauseTitle->width) / 2.0f, 80.0f, 0});
    m_pPauseDrum->SetOption(*m_pPauseMenu);
    m_pPauseDrum->centreY = h / 2.0f;
    m_pFullScreenCamera = Camera::Create();
    m_pFullScreenCamera->SetViewport(0, 0, w, h);
    m_pFullScreenCamera->CreateFrustum(50.0f, 1.0f, 40.0f);

    ControllerManager& pads = Controllers();
    int nextPad = 0;
    for (int i = 0; i < m_iNumPlayers; ++i) {
        Game* game = new Game(i + 1, record);
        m_apGames[i] = game;
        game->SetSpeed(m_Speed);
        game->m_pRecord->m_Level = m_iStartLevel;
        game->m_pRecord->m_Stage = 0;
        if (m_iMatchFlags & MATCH_BLIND) game->m_bBlind = true;
        const int* v = _iaViewPortCoords[i + _iaViewPortOffset[m_iNumPlayers - 1]];
        game->SetViewPort(v[0], v[1], v[2], v[3]);
        // Pads are dealt from index 0 upwards, and a player left without one is driven by
        // RandomInput. With three players and two pads, the third gets RandomInput::Get(2).
        GamePad* pad = nextPad < pads.GetCount() ? pads.GetGamePad(nextPad) : nullptr;
        if (pad != nullptr) {
            ++nextPad;
            pad->SetConfig(m_apLayouts[i]);
            pad->SetInUse(true);
            game->SetController(pad);
        } else {
            game->SetController(RandomInput::Get(i));
        }
        // Comes last, once the level, stage, blind flag, view and controller of this game are in
        // place.
        game->InitialiseStage();
    }
    switch (m_iNumPlayers) {
        case 2: m_pHudFrame = new GameHudTwoPlayer(); break;
        case 3: m_pHudFrame = new GameHudThreePlayer(); break;
        case 4: m_pHudFrame = new GameHudFourPlayer(); break;
        default: m_pHudFrame = nullptr; break;
    }
    if (m_pHudFrame != nullptr) m_pHudFrame->Create();
    return true;
}

void GameManager::DestroyGames() {
    DeleteMatch();
    SetDefaults();
}

void GameManager::DeleteMatch() {
    // The games go before StopKeeping is called, so the model factory is still keeping models
    // while their objects are destroyed. Every pointer is nulled, which lets this run twice or
    // with no match at all.
    for (Game*& game : m_apGames) {
        delete game;
        game = nullptr;
    }
    if (m_pFullScreenCamera != nullptr) Camera::Destroy(m_pFullScreenCamera);
    m_pFullScreenCamera = nullptr;
    delete m_pPauseMenu;
    m_pPauseMenu = nullptr;
    delete m_pPauseTitle;
    m_pPauseTitle = nullptr;
    delete m_pPauseDrum;
    m_pPauseDrum = nullptr;
    // One player has no split-screen frame.
    if (m_pHudFrame != nullptr) {
        m_pHudFrame->Destroy();
        delete m_pHudFrame;
        m_pHudFrame = nullptr;
    }
    ModelFactory::_pSingleton->StopKeeping();
    m_bPaused = false;
}

void GameManager::ClearGames() {
    for (Game* game : m_apGames) {
        if (game != nullptr) game->Clear();
    }
}

void GameManager::SetBonusStage() {
    // The whole set is saved because a match may already be a knockout; clearing the two bits
    // afterwards would lose that. Calls must pair with ClearBonusStage, since a second one in a
    // row would save the bonus bits themselves.
    m_iSavedFlags = m_iMatchFlags;
    m_iMatchFlags |= MATCH_BONUS_STAGE | MATCH_KNOCKOUT;
}

void GameManager::ClearBonusStage() {
    m_iMatchFlags = m_iSavedFlags;
    ClearGames();
}

// ---------------------------------------------------------------------------------------------
// Frame

void GameManager::Update(float dt) {
    bool finishing = false;
    for (Game* game : m_apGames) {
        if (game == nullptr) continue;
        // Called during a pause too; each game has its own m_bPaused, set by Pause.
        game->Update(dt);
        if (IsCollaborative() && game->IsGameFinishing()) finishing = true;
    }
    // In collaborative play one player's end is everybody's. The check waits until all games have
    // been updated, so the games ended here have had their step for this frame.
    if (finishing) {
        for (Game* game : m_apGames) {
            if (game != nullptr && !game->IsGameFinishing()) game->GameOver();
        }
    }
    if (m_bPaused && (m_iMatchFlags & MATCH_DEMO) == 0 && m_pPauseDrum != nullptr && m_pPauseMenu != nullptr) {
        // Input is left untaken while the drum turns; the drum's own update below still runs, so
        // the scroll can finish.
        if (!m_pPauseDrum->IsScrolling()) {
            ControllerManager& pads = Controllers();
            for (int i = 0; i < pads.GetCount(); ++i) {
                GamePad* pad = pads.GetGamePad(i);
                if (pad == nullptr || !pad->IsInUse()) continue;
                auto take = [pad](Controller::CONTROL_FUNCTION f) {
                    if (!pad->IsFunctionActive(f)) return false;
                    pad->DeActivateFunction(f);
                    return true;
                };
                // The single | is deliberate: both functions must be taken. With || the second
                // would stay active after the first hit and move the menu again later.
                const bool down = take(Controller::CF_UP) | take(Controller::CF_TURN_UP);
                if (down) {
                    m_pPauseMenu->GoToNextOption();
                    m_pPauseDrum->ScrollUp();
                    continue;
                }
                const bool up = take(Controller::CF_DOWN) | take(Controller::CF_TURN_DOWN);
                if (up) {
                    m_pPauseMenu->GoToPreviousOption();
                    m_pPauseDrum->ScrollDown();
                    continue;
                }
                if (take(Controller::CF_SELECT)) m_pPauseMenu->Select();
                // Continue ends the pause; the other pads have nothing left to choose.
                if (!m_bPaused) break;
            }
        }
        if (m_pPauseDrum != nullptr) m_pPauseDrum->Update(dt);
    }
}

void GameManager::Render() {
    for (Game* game : m_apGames) {
        if (game != nullptr) game->Render();
    }
    if (m_pFullScreenCamera == nullptr) return;
    // A lone player who is not paused has nothing to draw over the game, so the switch to the
    // full-screen view is skipped.
    if (m_iNumPlayers >= 2 || m_bPaused) {
        if (auto* camera = dynamic_cast<AlchemyCamera*>(m_pFullScreenCamera)) {
            if (AlchemyCamera::GetVC() != nullptr) camera->ApplyViewport(*AlchemyCamera::GetVC());
        }
        if (m_pHudFrame != nullptr) m_pHudFrame->Render();
    }
    if (m_bPaused && (m_iMatchFlags & MATCH_DEMO) == 0) {
        Text::BeginRender();
        if (m_pPauseTitle != nullptr) m_pPauseTitle->Render();
        if (m_pPauseDrum != nullptr) m_pPauseDrum->Render();
        Text::EndRender();
    }
}

void GameManager::Pause() {
    // Both levels of the flag matter: this one opens the menu in Update and Render, the ones below
    // belong to the games.
    m_bPaused = true;
    for (Game* game : m_apGames) {
        if (game != nullptr) game->m_bPaused = true;
    }
}

void GameManager::UnPause() {
    m_bPaused = false;
    for (Game* game : m_apGames) {
        if (game != nullptr) game->m_bPaused = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Between players

void GameManager::SendObject(Game& from, int kind, int owner) {
    for (Game* game : m_apGames) {
        if (game != nullptr && game != &from) game->ReceiveObject(kind, owner);
    }
}

void GameManager::Skip(Game* game, StackObject* animal) {
    if (animal == nullptr) return;
    if (IsCollaborative()) {
        // Either generator may hold the twin; when neither does, the next copy dealt is
        // dropped, marked once (both games deal from the one shared sequence).
        bool found = false;
        for (Game* g : m_apGames) {
            if (g != nullptr && g->m_pGenerator->Skip(*animal)) found = true;
        }
        // Without a game, the mark falls to slot 0. Outside collaborative play a null game does
        // nothing, as there is no generator to choose.
        Game* marker = game != nullptr ? game : m_apGames[0];
        if (!found && marker != nullptr) marker->m_pGenerator->ToggleSkip(*animal);
    } else if (game != nullptr) {
        if (!game->m_pGenerator->Skip(*animal)) game->m_pGenerator->ToggleSkip(*animal);
    }
}

// ---------------------------------------------------------------------------------------------
// Progress

bool GameManager::IsGameOver() const {
    for (const Game* game : m_apGames) {
        // Every game must be over; with no games at all the answer is true.
        if (game != nullptr && !game->IsGameOver()) return false;
    }
    return true;
}

bool GameManager::IsStageComplete() const {
    const Game* first = GetGame(0);
    if (first == nullptr) return false;
    if (m_iNumPlayers == 1) return first->IsStageComplete();
    // Versus players do not finish stages together; Advance moves each game on by itself.
    if (!IsCollaborative()) return false;
    for (const Game* game : m_apGames) {
        // A partner who is already out is not waited for.
        if (game != nullptr && !game->IsGameOver() && !game->IsStageComplete()) return false;
    }
    return true;
}

bool GameManager::QualifyForBonus() const {
    const Game* game = GetGame(0);
    // SetBonusStage turns on MATCH_KNOCKOUT, so this also keeps a bonus stage from earning
    // another.
    if (m_iNumPlayers != 1 || game == nullptr || (m_iMatchFlags & MATCH_KNOCKOUT) != 0) return false;
    if (game->GetCube() == nullptr || !game->GetCube()->IsClear()) return false;
    const GameLevelManager* levels = GetGameLevelManager();
    const GameLevel* level = levels != nullptr ? levels->GetLevel(m_StackLoad, game->m_pRecord->m_Level) : nullptr;
    const int stage = game->m_pRecord->m_Stage;
    // GetStage does not check its index, so the range is tested here first.
    if (level == nullptr || stage < 0 || stage >= level->GetNumberOfStages()) return false;
    return level->GetStage(stage).IsBonus();
}

bool GameManager::IsLevelComplete() const {
    if (!IsStageComplete()) return false;
    // Slot 0 cannot be null at this point, because IsStageComplete returns false without it. In
    // collaborative play it answers for both through the shared record.
    if (m_iNumPlayers == 1 || IsCollaborative()) return GetGame(0)->IsLevelComplete();
    return true;
}

// Returns 0 while undecided, -1 when every versus player is out, otherwise the winner's number.
// For one player or a collaborating team, 1 means only that the match has ended. Not a pure query:
// it can mark the last player standing as winner.
int GameManager::GetWinner() {
    if (GetGame(0) == nullptr) return 0;
    if (IsCollaborative()) {
        for (const Game* game : m_apGames) {
            if (game != nullptr && !game->IsGameFinishing()) return 0;
        }
        return 1;
    }
    if (m_iNumPlayers >= 2) {
        int over = 0;
        int finishing = 0;
        Game* remaining = nullptr;
        for (Game* game : m_apGames) {
            if (game == nullptr) continue;
            if (game->IsGameOver()) {
                ++over;
            } else if (game->IsGameFinishing()) {
                ++finishing;
            } else {
                remaining = game;
            }
        }
        if (over == m_iNumPlayers) return -1;
        // With four players, two over and one finishing make 3 = 4 - 1, so the fourth is marked as
        // winner at once. The result stays 0 until the finishing game is over, and only then is
        // the number given.
        if (over + finishing == m_iNumPlayers - 1 && remaining != nullptr) {
            remaining->SetWinner();
            return finishing == 0 ? remaining->m_iPlayer : 0;
        }
        return 0;
    }
    return GetGame(0)->IsGameOver() ? 1 : 0;
}

void GameManager::Advance() {
    for (Game* game : m_apGames) {
        if (game == nullptr || !game->IsStageComplete()) continue;
        if (game->IsLevelComplete()) {
            // Slots are tried in order, so if two players clear their last level together, the
            // lower slot wins. The return keeps later slots from advancing once the match is
            // decided.
            if (game->IsLastLevel()) {
                game->SetWinner();
                for (Game* other : m_apGames) {
                    if (other != nullptr && other != game && !other->IsGameFinishing()) other->GameOver();
                }
                return;
            }
            game->AdvanceLevel();
        } else {
            game->AdvanceStage();
        }
    }
}

void GameManager::AdvanceStage() {
    if (IsCollaborative()) {
        // The shared record moves once, ahead of the loop, so that the games start the stage with
        // the new sequence already dealt. Doing it inside the loop would skip a stage for each
        // extra player.
        m_SharedRecord.NextStage();
        m_SharedRecord.m_Sequence.Generate(m_SharedRecord.m_Load, m_SharedRecord.m_Level, m_SharedRecord.m_Stage,
                                           m_iMatchFlags);
    }
    for (Game* game : m_apGames) {
        if (game != nullptr && !game->IsGameOver()) game->AdvanceStage();
    }
}

void GameManager::AdvanceLevel() {
    if (IsCollaborative()) {
        m_SharedRecord.NextLevel();
        // The games deal the shared sequence; a new level needs its own.
        m_SharedRecord.m_Sequence.Generate(m_SharedRecord.m_Load, m_SharedRecord.m_Level, m_SharedRecord.m_Stage,
                                           m_iMatchFlags);
    }
    for (Game* game : m_apGames) {
        // Unlike AdvanceStage, this includes games that are already over.
        if (game != nullptr) game->AdvanceLevel();
    }
}

void GameManager::InitialiseStage() {
    // Restarts the stage for slot 0 only; at the start of a match CreateGames initialises every
    // game itself.
    if (Game* game = GetGame(0)) game->InitialiseStage();
}

void GameManager::EnterLevelTransition() {
    for (Game* game : m_apGames) {
        if (game != nullptr) game->EnterLevelTransition();
    }
}

void GameManager::LeaveLevelTransition() {
    for (Game* game : m_apGames) {
        if (game != nullptr) game->LeaveLevelTransition();
    }
}

bool GameManager::IsLevelTransitionComplete() const {
    for (const Game* game : m_apGames) {
        // The slowest game decides, so the transition holds until all have finished it.
        if (game != nullptr && !game->IsLevelTransitionComplete()) return false;
    }
    return true;
}
