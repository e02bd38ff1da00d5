/*
 * Starts and clears the match record: Initialise deals a new sequence but keeps the score and
 * statistics, while Reset clears those and leaves the sequence as it was.
 */
#include "match/GameData.h"

#include "match/GameLevel.h"

bool GameData::Initialise(GameLevelManager::eStackLoad load, int level, int matchFlags) {
    m_Load = load;
    m_Level = level;
    m_Stage = 0;
    m_Sequence.Generate(load, level, 0, matchFlags);
    return true;
}

void GameData::Reset() {
    m_Load = GameLevelManager::SILVER;
    m_Level = 0;
    m_Stage = 0;
    m_Score.Clear();
    m_Statistics.Clear();
    m_SecondStatistics.Clear();
}

bool GameData::IsLastStage() const {
    const GameLevelManager* manager = GetGameLevelManager();
    const GameLevel* level = manager ? manager->GetLevel(m_Load, m_Level) : nullptr;
    if (level == nullptr) return true;
    // Stages count from 0, so with 3 stages index 2 is the last.
    return m_Stage >= level->GetNumberOfStages() - 1;
}
