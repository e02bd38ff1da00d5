/*
 * Adds points in 64 bits and clamps before narrowing, so a credit at INT_MAX stays there instead
 * of overflowing.
 */
#include "match/Score.h"

#include <climits>
#include <cstdint>

void Score::AddPoints(int points) {
    const int64_t sum = static_cast<int64_t>(m_Points) + points;
    m_Points = sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

void Score::Clear() {
    m_ObjectsDropped = 0;
    m_ObjectsExploded = 0;
    m_Points = 0;
}
