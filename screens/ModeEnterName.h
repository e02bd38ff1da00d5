// Name entry for a new high score: eleven letters over the star field. Leaving it writes the
// name and the single player's score into the high-score table, opens the game speeds the
// score has earned and ends the match; the high-score table follows.
#pragma once

#include "screens/LetterEntryScreen.h"

class ModeEnterName : public LetterEntryScreen {
public:
    static constexpr int kLetters = 11;
    // The name typed last: eleven letters, padded with spaces, and a terminator.
    static char NameBuffer[kLetters + 1];

    ModeEnterName() : LetterEntryScreen(kLetters, NameBuffer) {}
    ~ModeEnterName() override { WaitForLoad(); }

    // Opens the speeds a final score has earned: EXPRESS from 50000 up to WARP SPEED from
    // 1000000.
    static void UnlockSpeedsFor(int score);

protected:
    void LoadMore() override;
    void MakeTitles() override;
    void Entered(const char* name) override;
};
