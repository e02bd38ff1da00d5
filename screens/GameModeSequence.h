// The top-level state machine: one object of each of the nineteen screens for the whole run,
// linked by their branch names. Start enters the data-loading screen; from then on Update runs
// the current screen and follows its branch when it finishes.
#pragma once

#include <cstdint>
#include <string>

#include "app/StateSequence.h"

class ModeLoadGameData;
class ModeSelectRefresh;
class ModeSplash;
class ModeMenu;
class ModeStartGame;
class ModeStartLevel;
class ModePlayLevel;
class ModeEndLevel;
class ModeLoseGame;
class ModeWinGame;
class ModeBonus;
class ModeCredits;
class ModeHelp;
class ModeHighScore;
class ModeEnterName;
class ModeEnterPassword;
class ModeMemory;
class ModeDemo;
class ModeLeaveLevel;

class GameModeSequence : public StateSequence {
public:
    // The screens, in the order of the sequence's fields.
    enum eScreen {
        LOAD_GAME_DATA,
        SELECT_REFRESH,
        SPLASH,
        MENU,
        START_GAME,
        START_LEVEL,
        PLAY_LEVEL,
        END_LEVEL,
        LOSE_GAME,
        WIN_GAME,
        BONUS,
        CREDITS,
        HELP,
        HIGH_SCORE,
        ENTER_NAME,
        ENTER_PASSWORD,
        MEMORY,
        DEMO,
        LEAVE_LEVEL,
        SCREEN_COUNT
    };

    // One link of the graph: from a screen by a branch (null: the unconditional link) to a
    // screen. The branch is the address of the screen class's branch static.
    struct Link {
        eScreen from;
        const char* const* branch;
        eScreen to;
    };
    static constexpr int kLinkCount = 38;
    static const Link s_Links[kLinkCount];

    GameModeSequence();
    ~GameModeSequence() override;

    // Enters the data-loading screen.
    void Start();
    // The memory-card screen's purpose for the menu's next "Load" or "Save".
    void SetMemoryModeLoad();
    void SetMemoryModeSave();

    State* GetScreen(eScreen screen) const;
    // The screen s is, or SCREEN_COUNT for a state that is not one of this sequence's.
    eScreen ScreenOf(const State* s) const;
    static const char* ScreenName(eScreen screen);
    // The line --verbose prints for a move along the graph ("screens: frame F: from -branch-> to",
    // F the frames shown so far), so that a run can be followed and compared with another.
    static std::string MoveLine(uint64_t frame, eScreen from, const char* branch, eScreen to);

    ModeLoadGameData* m_pLoadGameData = nullptr;
    ModeSelectRefresh* m_pSelectRefresh = nullptr;
    ModeSplash* m_pSplash = nullptr;
    ModeMenu* m_pMenu = nullptr;
    ModeStartGame* m_pStartGame = nullptr;
    ModeStartLevel* m_pStartLevel = nullptr;
    ModePlayLevel* m_pPlayLevel = nullptr;
    ModeEndLevel* m_pEndLevel = nullptr;
    ModeLoseGame* m_pLoseGame = nullptr;
    ModeWinGame* m_pWinGame = nullptr;
    ModeBonus* m_pBonus = nullptr;
    ModeCredits* m_pCredits = nullptr;
    ModeHelp* m_pHelp = nullptr;
    ModeHighScore* m_pHighScore = nullptr;
    ModeEnterName* m_pEnterName = nullptr;
    ModeEnterPassword* m_pEnterPassword = nullptr;
    ModeMemory* m_pMemory = nullptr;
    ModeDemo* m_pDemo = nullptr;
    ModeLeaveLevel* m_pLeaveLevel = nullptr;

private:
    // Prints each move under --verbose (a test that follows the run puts its own observer here).
    struct MoveTrace : StateSequence::Observer {
        const GameModeSequence* sequence = nullptr;
        void Moved(State* from, const char* branch, State* to) override;
    };
    MoveTrace m_Trace;
};
