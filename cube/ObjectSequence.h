// The fixed set of objects a stage deals to each player, in a shuffled order: generated from
// the stage's number of animal kinds (two of each kind per player, so every animal has a
// partner), or loaded from a sequence file for the tutorial and the demonstrations.
#pragma once

#include "match/GameLevelManager.h"

class StackObject;

class ObjectSequence {
public:
    static constexpr int k_MaxSlots = 256;
    // The slot word of an empty slot. Compared as a whole word: its low byte alone (16) is an
    // animal id.
    static constexpr int k_EmptySlot = 10000;

    // Slot word: (owner player << 16) | object id.
    static constexpr int MakeSlotWord(int owner, int id) { return (owner << 16) | (id & 0xff); }
    static constexpr int GetSlotOwner(int word) { return word >> 16; }
    static constexpr int GetSlotObjectId(int word) { return word & 0xff; }
    static constexpr bool IsEmptySlot(int word) { return word == k_EmptySlot; }
    // The ids that name an object: 0-35 animals, 36-49 bombs, 50-54 power-ups, 55-56 stack
    // affectors, 104 blocker, 105-110 expanders (57-103 are goodie models, never stacked).
    static constexpr bool IsObjectId(int id) { return (id >= 0 && id <= 56) || (id >= 104 && id <= 110); }

    ObjectSequence();
    ~ObjectSequence();

    // Fills the slots for stage `stage` of level `level` of that stack load, shuffled with
    // rand(). matchFlags (eMatchFlag) chooses the layout: MATCH_COLLABORATIVE deals for two
    // players, MATCH_KNOCKOUT puts one copy of every kind in the first half of each player's
    // block (the pre-stacked objects) and the twins in the second. False, with a message and
    // an empty sequence, when the stage does not exist.
    bool Generate(GameLevelManager::eStackLoad load, int level, int stage, int matchFlags);
    // The same for a stage of `kinds` animal kinds (1 to 36).
    bool Generate(int kinds, int matchFlags);

    // Fills the slots from a sequence file: one number a line ("%i": decimal, 0 octal, 0x
    // hex), the first the count per player, then one object id a line, all owned by player 1.
    // Bad lines are skipped with a message; a file that cannot be opened leaves the sequence
    // as it was (false).
    bool Load(const char* path);

    // The object of the slot at the cursor, made and owned by the slot's player; the cursor
    // moves past it. Empty slots and slots whose id makes no object are passed over. Null once
    // the cursor is past the last slot in use.
    StackObject* GetNext();

    int GetCount() const { return m_Count; }
    int GetTotal() const { return m_Total; }
    int GetSlot(int i) const { return i >= 0 && i < k_MaxSlots ? m_Slots[i] : k_EmptySlot; }

    int m_Count = 0;   // objects per player in this stage
    int m_Cursor = 0;  // the next slot to hand out
    int m_Total = 0;   // slots in use
    int m_Slots[k_MaxSlots];

private:
    void MakeEmpty();
};
