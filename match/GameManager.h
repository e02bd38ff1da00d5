// The match of one to four games: the settings of the next match (players, game type, stack
// load, start level, speed, match flags), the games from CreateGames to DestroyGames, their
// update and drawing each frame, the pause menu, objects and attacks passed between players,
// the winner, and the stage and level progression the screens ask for.
#pragma once

#include "match/GameData.h"
#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"
#include "ui/Menu.h"

class Camera;
class Controller;
class ControllerManager;
class Game;
class GameHudBase;
class PadConfig;
class ScrollingTextMenu;
class SoundEffectPlayer;
class StackObject;
class Text;

// The pause menu: CONTINUE, then QUIT.
class PauseMenu : public Menu {
public:
    PauseMenu();
    ~PauseMenu() override = default;
};

// Ends the pause.
class ContinueOption : public Option {
public:
    ContinueOption();
    ~ContinueOption() override = default;
    void Select() override;
};

// Asks the play and bonus screens to leave the level (control function 12 on pad 0).
class QuitOption : public Option {
public:
    QuitOption();
    ~QuitOption() override = default;
    void Select() override;
};

class GameManager {
public:
    static constexpr int k_MaxPlayers = 4;
    static constexpr int k_ViewportRows = 10;

    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    static GameManager& Get() { return *_pSingleton; }
    static GameManager* _pSingleton;

    // ---- Settings and access.
    int GetNumPlayers() const { return m_iNumPlayers; }
    // Game i (0 to 3); null for an index outside the table or a player not in the match.
    Game* GetGame(int i) const { return i >= 0 && i < k_MaxPlayers ? m_apGames[i] : nullptr; }
    int GetCurrentLevel() const;
    // The statistics shown at the end of a level: game 0's with one player or in
    // collaborative play, else null.
    Statistics* GetStats() const;
    void SetGameType(GameLevelManager::eGameType type);
    // The other collaborator of game: game 1 for game 0, game 0 for any other; null when
    // that game does not exist.
    Game* GetCollaborator(const Game* game) const;
    void SetDefaults();

    // The pads players take in order: the application's controller manager (or one a test
    // hands in).
    ControllerManager& Controllers() const;
    void SetControllerManager(ControllerManager* manager) { m_pControllers = manager; }
    int GetPadCount() const;
    Controller* GetPad(int i) const;
    // The sound effects the games play through: the sound-effect service (null, playing
    // nothing, until it has started), or a player a test hands in (null puts the service back).
    SoundEffectPlayer* GetSoundPlayer() const;
    void SetSoundPlayer(SoundEffectPlayer* player) { m_pSoundPlayer = player; }

    // ---- Match life.
    bool CreateGames(GameData* record);
    void DestroyGames();
    void ClearGames();
    void SetBonusStage();
    void ClearBonusStage();

    // ---- Frame.
    void Update(float dt);
    void Render();
    void Pause();
    void UnPause();

    // ---- Between players.
    void SendObject(Game& from, int kind, int owner);
    void Skip(Game* game, StackObject* animal);

    // ---- Progress, asked by the screens.
    bool IsGameOver() const;
    bool IsStageComplete() const;
    bool QualifyForBonus() const;
    bool IsLevelComplete() const;
    int GetWinner();
    void Advance();
    void AdvanceStage();
    void AdvanceLevel();
    void InitialiseStage();
    void EnterLevelTransition();
    void LeaveLevelTransition();
    bool IsLevelTransitionComplete() const;

    // The split-screen viewports {x, y, width, height}, and the first row for 1 to 4 players.
    static void InitViewportCoords();
    static int _iaViewPortCoords[k_ViewportRows][4];
    static const int _iaViewPortOffset[k_MaxPlayers];

    // ---- Fields.
    bool m_bPaused = false;
    int m_iMatchFlags = 0;
    int m_iSavedFlags = 0;
    int m_iNumPlayers = 1;
    int m_iStartLevel = 0;
    GameData m_SharedRecord;
    Game* m_apGames[k_MaxPlayers] = {};
    GameLevelManager::eStackLoad m_StackLoad = GameLevelManager::SILVER;
    GameLevelManager::eGameType m_GameType = GameLevelManager::CLASSIC;
    GameSpeed::Speed m_Speed = GameSpeed::MILK_FLOAT;
    const PadConfig* m_apLayouts[k_MaxPlayers] = {};
    Camera* m_pFullScreenCamera = nullptr;
    Text* m_pPauseTitle = nullptr;
    PauseMenu* m_pPauseMenu = nullptr;
    ScrollingTextMenu* m_pPauseDrum = nullptr;
    GameHudBase* m_pHudFrame = nullptr;

private:
    bool IsCollaborative() const;
    // The games and the pause menu go; the settings stay.
    void DeleteMatch();
    ControllerManager* m_pControllers = nullptr;
    SoundEffectPlayer* m_pSoundPlayer = nullptr;
};
