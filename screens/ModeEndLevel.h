// The end of a level. Until it is built it moves the match to the next level and goes on to
// its start, or after level index 6 or 7 to the win screen.
#pragma once

#include "screens/StandInScreen.h"

class ModeEndLevel : public StandInScreen {
public:
    static const char* const NextLevelBranch;  // "NextLevel"
    static const char* const WinGame;          // "WinGame"

    ModeEndLevel();

protected:
    void StandInEnter() override;
};
