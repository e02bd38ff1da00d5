// The match-flags word: which kind of match is being played. Held by the game manager and
// read by the games, the object sequences, the faces, the HUD and the screens.
#pragma once

enum eMatchFlag : int {
    MATCH_BLIND = 0x1,          // every landed object looks frozen
    MATCH_COLLABORATIVE = 0x2,  // two players share one record and one object sequence
    MATCH_KNOCKOUT = 0x4,       // pre-stacking, countdown and cleared-share targets
    MATCH_BONUS_STAGE = 0x10,   // a bonus level is being played (set with MATCH_KNOCKOUT)
    MATCH_DEMO = 0x20,          // a demonstration: no pause menu, the sequence comes from a file
};
