// The counters of a match shown at the end of a level, and the stage counters from which the
// cleared share of the cube is computed.
#pragma once

#include "cube/BombCounter.h"

class Statistics {
public:
    Statistics() { Clear(); }

    // Every counter of the match to 0; the three stage counters stay.
    void Clear();
    // The three stage counters to 0.
    void ClearStage();

    // Share of the cube cleared in this stage, in percent: what was cleared against what was
    // stacked at its start plus what arrived since; 100 while both are 0.
    float CalculateClearedPercentage() const;

    void SetInherited(int objects) { m_StageInherited = objects; }
    void ObjectCreated() {
        ++m_StageCreated;
        ++m_ObjectsCreated;
    }
    void ObjectCleared() {
        ++m_StageCleared;
        ++m_ObjectsCleared;
    }
    void ObjectDropped() { ++m_ObjectsDropped; }
    void AnimalMatched() { ++m_AnimalsMatched; }
    void AnimalMatchedWithAcceleration() { ++m_AnimalsMatchedWithAcceleration; }
    void GoodieCollected() { ++m_GoodiesCollected; }
    void CubeFaceCleared() { ++m_FacesCleared; }
    void ComboExecuted() { ++m_Combos; }
    void CubeBalanced() { ++m_CubeBalanced; }
    void CubeCleared() { ++m_CubeCleared; }
    void BombExecuted(BombCounter::COLOUR colour) { m_Bombs.Add(colour); }
    void ReverseBombExecuted(ReverseBombCounter::COLOUR colour) { m_TimeBombs.Add(colour); }
    void PowerUpEngaged() { ++m_PowerUps; }
    void BonusLevelPlayed() { ++m_BonusLevelsPlayed; }
    void BonusLevelCleared() { ++m_BonusLevelsCleared; }
    void LifeSaved() { ++m_LivesSaved; }

    int m_StageInherited = 0;
    int m_StageCreated = 0;
    int m_StageCleared = 0;
    int m_ObjectsCreated = 0;  // "ANIMALS FOUND"
    int m_ObjectsCleared = 0;  // "ANIMALS SAVED"
    int m_ObjectsDropped = 0;
    int m_AnimalsMatched = 0;
    int m_AnimalsMatchedWithAcceleration = 0;
    int m_GoodiesCollected = 0;  // "GOODIES COLLECTED"
    int m_FacesCleared = 0;      // "FACES CLEARED"
    int m_Combos = 0;            // "COMBOS EXECUTED"
    int m_CubeBalanced = 0;      // "MOXOLAR BALANCED"
    int m_CubeCleared = 0;       // "MOXOLAR CLEARED"
    BombCounter m_Bombs;
    ReverseBombCounter m_TimeBombs;
    int m_PowerUps = 0;
    int m_BonusLevelsPlayed = 0;  // "BONUS LEVELS PLAYED"
    int m_BonusLevelsCleared = 0;
    int m_LivesSaved = 0;
};
