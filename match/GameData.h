// The progress record of one match: where it stands (stack load, level, stage), its score,
// its statistics and the object sequence that feeds it.
#pragma once

#include "cube/ObjectSequence.h"
#include "match/GameLevelManager.h"
#include "match/Score.h"
#include "match/Statistics.h"

class GameData {
public:
    GameData() = default;

    // Starts the record at stage 0 of that level and deals its objects (matchFlags as for
    // ObjectSequence::Generate). The game manager passes its stack load, start level and flags.
    bool Initialise(GameLevelManager::eStackLoad load, int level, int matchFlags);

    void NextStage() { ++m_Stage; }
    void NextLevel() {
        m_Stage = 0;
        ++m_Level;
    }
    // The counters of the match (not the stage counters, not the second statistics).
    void ClearStats() { m_Statistics.Clear(); }
    // Back to SILVER, level 0, stage 0 with the score and both statistics cleared.
    void Reset();

    bool IsFirstStage() const { return m_Stage == 0; }
    // The stage is the level's last (also when the level cannot be found, so a match never
    // walks past the stages that exist).
    bool IsLastStage() const;
    // Level index 6 or above: the match ends with this level.
    bool IsLastLevel() const { return m_Level >= GameLevelManager::LEVEL_PACIFIC; }

    GameLevelManager::eStackLoad m_Load = GameLevelManager::SILVER;
    int m_Level = 0;
    int m_Stage = 0;
    Score m_Score;
    Statistics m_Statistics;
    Statistics m_SecondStatistics;  // cleared with the record, never counted
    ObjectSequence m_Sequence;
};
