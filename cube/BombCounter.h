// Per-colour counts of the bombs that went off in a match (kept by Statistics).
#pragma once

// Five counts indexed by the bomb colours. Each counter class below is its own type with its
// own COLOUR enumeration, so a plain bomb's colour cannot be counted as a time bomb's.
template <typename Counter> class ColourCounter {
public:
    enum COLOUR : int { GREEN = 0, BLUE = 1, ORANGE = 2, RED = 3, YELLOW = 4, NUM_COLOURS = 5 };

    ColourCounter() { Clear(); }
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

// Bombs.
class BombCounter : public ColourCounter<BombCounter> {};

// The same for time bombs.
class ReverseBombCounter : public ColourCounter<ReverseBombCounter> {};
