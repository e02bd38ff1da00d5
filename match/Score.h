// The points of one match record, with its launch and explosion counts.
#pragma once

class Score {
public:
    Score() = default;

    // Never below 0 (a negative credit stops at 0) and never past the int range, so the
    // unsigned readers (HUD, high scores, captions) always see the true score.
    int GetPoints() const { return m_Points; }
    void AddPoints(int points);
    void IncObjectsDropped() { ++m_ObjectsDropped; }
    void IncObjectsExploded(int count) { m_ObjectsExploded += count; }
    void Clear();

    int m_ObjectsDropped = 0;
    int m_ObjectsExploded = 0;
    int m_Points = 0;
};
