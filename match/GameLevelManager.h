// The level catalogue (one list of levels per stack load, read from the level files) and the
// unlock state: the highest open level per game type and stack load, the highest open load.
#pragma once

#include <string>
#include <vector>

class GameLevel;

class GameLevelManager {
public:
    enum eStackLoad : int { SILVER = 0, GOLD = 1, PLATINUM = 2, NUM_STACK_LOADS = 3 };
    enum eGameType : int { CLASSIC = 0, BLIND = 1, KNOCKOUT = 2, KNOCKOUT_BLIND = 3, NUM_GAME_TYPES = 4 };
    enum eLevel : int {
        LEVEL_CHINA = 0,
        LEVEL_INDIA = 1,
        LEVEL_EGYPT = 2,
        LEVEL_MED = 3,
        LEVEL_ARCTIC = 4,
        LEVEL_ATLANTIC = 5,
        LEVEL_PACIFIC = 6,
        LEVEL_GULF = 7,
        NUM_LEVELS = 8
    };

    // The levels every level file must hold: the menus and the match ask for all eight.
    static constexpr int k_LevelsPerFile = NUM_LEVELS;
    static const char* const s_LevelFileNames[NUM_STACK_LOADS];

    GameLevelManager();
    ~GameLevelManager();
    GameLevelManager(const GameLevelManager&) = delete;
    GameLevelManager& operator=(const GameLevelManager&) = delete;

    // Reads the three level files (on the data-loading screen's loader thread). A file that
    // breaks the rules is reported on stderr and stops the calling thread, as a missing file
    // does, so the game never plays a level it cannot hold.
    bool ReadLevelsFiles();
    // The same without stopping: false (after the message) when a file breaks the rules; the
    // lists of every load are then left empty.
    bool LoadLevelsFiles();
    // Reads one level file into the list of that load (replacing it). False with a message on
    // stderr naming the file, the level and the reason when a level breaks the rules or the
    // file holds fewer than eight levels; the list is then left empty.
    bool ReadLevelFile(eStackLoad load, const char* path);
    void DeleteLevels();

    // Level `level` of that load, or null (with a message) for an index outside the list.
    GameLevel* GetLevel(eStackLoad load, int level) const;
    int GetNumberOfLevelsInFile(eStackLoad load) const;

    // 7, or 8 once the Gulf (level 7 of CLASSIC on SILVER) is open.
    int NumberOfLevels() const;
    bool IsGulfUnlocked() const;

    // The highest open level, -1 while the type is locked on that load (and for a type or
    // load outside the tables).
    int MaximumUnlockedLevel(eGameType type, eStackLoad load) const;
    int MaximumUnlockedLoad() const { return m_HighestOpenLoad; }
    // Raise the unlock state (never lower it) and mark progress as changed when they do.
    // Values outside the tables (a damaged save) are ignored with a message.
    void UnlockLevel(eLevel level, eGameType type, eStackLoad load);
    void UnlockLoad(eStackLoad load);

    std::vector<GameLevel*> m_Levels[NUM_STACK_LOADS];  // owns its elements
    int m_HighestOpenLevel[NUM_GAME_TYPES][NUM_STACK_LOADS];
    int m_HighestOpenLoad = SILVER;
};

// The level catalogue as a service (made before the level files are read).
void StartUpGameLevelManager();
GameLevelManager* GetGameLevelManager();
void ShutDownGameLevelManager();
