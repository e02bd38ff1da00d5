// Per-colour counts of the bombs that went off in a match (kept by Statistics).
#pragma once

class BombCounter {
public:
    enum COLOUR : int { GREEN = 0, BLUE = 1, ORANGE = 2, RED = 3, YELLOW = 4, NUM_COLOURS = 5 };

    BombCounter() { Clear(); }
    void Clear() {
        for (int& count : m_Counts) count = 0;
    }
    // A colour outside the five is ignored.
    void Add(COLOUR colour) {
        if (colour >= 0 && colour < NUM_COLOURS) ++m_Counts[colour];
    }
    int Get(COLOUR colour) const { return colour >= 0 && colour < NUM_COLOURS ? m_Counts[colour] : 0; }

    int m_Counts[NUM_COLOURS];
};

// The same for time bombs.
class ReverseBombCounter {
public:
    enum COLOUR : int { GREEN = 0, BLUE = 1, ORANGE = 2, RED = 3, YELLOW = 4, NUM_COLOURS = 5 };

    ReverseBombCounter() { Clear(); }
    void Clear() {
        for (int& count : m_Counts) count = 0;
    }
    void Add(COLOUR colour) {
        if (colour >= 0 && colour < NUM_COLOURS) ++m_Counts[colour];
    }
    int Get(COLOUR colour) const { return colour >= 0 && colour < NUM_COLOURS ? m_Counts[colour] : 0; }

    int m_Counts[NUM_COLOURS];
};
