/*
 * Keeps the lists of levels read from the three level files, one per stack load, and the record of
 * what the player has opened. LoadLevelsFiles calls ReadLevelFile for each load, which finds every
 * "Level" keyword and hands the reader to a new GameLevel for the rest. Loading is all or nothing:
 * one bad file empties every list. The unlock calls only raise the stored values and report each
 * rise through MarkProgressChanged. A single instance is held here between StartUpGameLevelManager
 * and ShutDownGameLevelManager.
 */
#include "match/GameLevelManager.h"

#include "app/DataFileReader.h"
#include "cube/ContainerTemplates.h"
#include "match/GameLevel.h"
#include "match/ProgressChanged.h"
#include "platform/log.h"
#include "platform/threads.h"

namespace {
bool IsLoad(int load) { return load >= 0 && load < GameLevelManager::NUM_STACK_LOADS; }
bool IsGameType(int type) { return type >= 0 && type < GameLevelManager::NUM_GAME_TYPES; }
}  // namespace

const char* const GameLevelManager::s_LevelFileNames[NUM_STACK_LOADS] = {
    "GameData/Silver.txt",
    "GameData/Gold.txt",
    "GameData/Platinum.txt",
};

GameLevelManager::GameLevelManager() {
    for (int type = 0; type < NUM_GAME_TYPES; ++type) {
        const bool openAtFirst = type == CLASSIC || type == KNOCKOUT;
        for (int load = 0; load < NUM_STACK_LOADS; ++load) {
            // Levels 0 to 2 start open in CLASSIC and KNOCKOUT on every load; the two blind types
            // start locked at -1.
            m_HighestOpenLevel[type][load] = openAtFirst ? LEVEL_EGYPT : -1;
        }
    }
}

GameLevelManager::~GameLevelManager() { DeleteLevels(); }

void GameLevelManager::DeleteLevels() {
    for (auto& levels : m_Levels) DeleteAndClear(levels);
}

bool GameLevelManager::ReadLevelsFiles() {
    if (!LoadLevelsFiles()) plat::StopThisThread("the level files cannot be played");
    return true;
}

bool GameLevelManager::LoadLevelsFiles() {
    for (int load = 0; load < NUM_STACK_LOADS; ++load) {
        if (!ReadLevelFile(static_cast<eStackLoad>(load), s_LevelFileNames[load])) {
            // Lists read before the failing file go too, so nobody can find a catalogue that is
            // only partly filled.
            DeleteLevels();
            return false;
        }
    }
    return true;
}

bool GameLevelManager::ReadLevelFile(eStackLoad load, const char* path) {
    if (!IsLoad(load)) return false;
    std::vector<GameLevel*>& levels = m_Levels[load];
    DeleteAndClear(levels);

    DataFileReader reader(path);
    bool ok = true;
    while (ok) {
        const std::string token = reader.GetToken();
        if (reader.error()) {
            plat::Error("%s: cannot be read\n", path);
            ok = false;
            break;
        }
        if (reader.eof()) break;
        if (!token.starts_with("Level")) continue;

        GameLevel* level = new GameLevel();
        // The level joins the list before it is read, so the DeleteAndClear below frees it if
        // reading fails. It also makes size() - 1 its index in the message.
        levels.push_back(level);
        if (!level->RFDS(reader)) {
            plat::Error("%s: level %d (%s): %s\n", path, static_cast<int>(levels.size()) - 1, level->GetName().c_str(),
                        level->GetFault().empty() ? "cannot be read" : level->GetFault().c_str());
            ok = false;
        }
    }
    if (ok && static_cast<int>(levels.size()) < k_LevelsPerFile) {
        plat::Error("%s: holds %d levels, the game needs %d\n", path, static_cast<int>(levels.size()), k_LevelsPerFile);
        ok = false;
    }
    if (!ok) DeleteAndClear(levels);
    return ok;
}

GameLevel* GameLevelManager::GetLevel(eStackLoad load, int level) const {
    if (!IsLoad(load) || level < 0 || level >= static_cast<int>(m_Levels[load].size())) {
        plat::Error("level %d of stack load %d does not exist\n", level, static_cast<int>(load));
        return nullptr;
    }
    return m_Levels[load][level];
}

int GameLevelManager::GetNumberOfLevelsInFile(eStackLoad load) const {
    if (!IsLoad(load)) return 0;
    return static_cast<int>(m_Levels[load].size());
}

int GameLevelManager::NumberOfLevels() const { return IsGulfUnlocked() ? 8 : 7; }

// UnlockLevel refuses levels above 7, so a test for equality is enough.
bool GameLevelManager::IsGulfUnlocked() const { return m_HighestOpenLevel[CLASSIC][SILVER] == LEVEL_GULF; }

int GameLevelManager::MaximumUnlockedLevel(eGameType type, eStackLoad load) const {
    if (!IsGameType(type) || !IsLoad(load)) return -1;
    return m_HighestOpenLevel[type][load];
}

void GameLevelManager::UnlockLevel(eLevel level, eGameType type, eStackLoad load) {
    // A level of -1 passes as "still locked"; it can never be higher than the stored value, so it
    // changes nothing.
    if (level < -1 || level >= NUM_LEVELS || !IsGameType(type) || !IsLoad(load)) {
        plat::Error("unlock of level %d, game type %d, stack load %d ignored: no such level\n", static_cast<int>(level),
                    static_cast<int>(type), static_cast<int>(load));
        return;
    }
    if (level > m_HighestOpenLevel[type][load]) {
        m_HighestOpenLevel[type][load] = level;
        MarkProgressChanged();
    }
}

void GameLevelManager::UnlockLoad(eStackLoad load) {
    if (!IsLoad(load)) {
        plat::Error("unlock of stack load %d ignored: no such load\n", static_cast<int>(load));
        return;
    }
    if (load > m_HighestOpenLoad) {
        m_HighestOpenLoad = load;
        MarkProgressChanged();
    }
}

namespace {
GameLevelManager* s_pGameLevelManager = nullptr;
}

void StartUpGameLevelManager() {
    delete s_pGameLevelManager;  // a second start-up replaces the catalogue rather than leaking it
    s_pGameLevelManager = new GameLevelManager();
}

GameLevelManager* GetGameLevelManager() { return s_pGameLevelManager; }

void ShutDownGameLevelManager() {
    delete s_pGameLevelManager;
    // Cleared so that GetGameLevelManager returns null after shutdown, which QualifyForBonus
    // checks for. Level pointers handed out by GetLevel are dead from here on, as the manager owns
    // them.
    s_pGameLevelManager = nullptr;
}
