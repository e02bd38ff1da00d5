/*
 * Resets the match and stage counters separately, so a new stage can start its cleared share
 * afresh while the match totals run on.
 */
#include "match/Statistics.h"

void Statistics::Clear() {
    m_ObjectsCreated = 0;
    m_ObjectsCleared = 0;
    m_ObjectsDropped = 0;
    m_AnimalsMatched = 0;
    m_AnimalsMatchedWithAcceleration = 0;
    m_GoodiesCollected = 0;
    m_FacesCleared = 0;
    m_Combos = 0;
    m_CubeBalanced = 0;
    m_CubeCleared = 0;
    m_Bombs.Clear();
    m_TimeBombs.Clear();
    m_PowerUps = 0;
    m_BonusLevelsPlayed = 0;
    m_BonusLevelsCleared = 0;
    m_LivesSaved = 0;
}

void Statistics::ClearStage() {
    m_StageInherited = 0;
    m_StageCreated = 0;
    m_StageCleared = 0;
}

float Statistics::CalculateClearedPercentage() const {
    const int stacked = m_StageInherited + m_StageCreated;
    // Avoids dividing by zero. With 20 inherited, 10 created and 15 cleared, the result is 50.
    if (stacked == 0) return 100.0f;
    return 100.0f * static_cast<float>(m_StageCleared) / static_cast<float>(stacked);
}
