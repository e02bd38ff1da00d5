// The bonus level. Until it is built it goes back to play at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeBonus : public StandInScreen {
public:
    static const char* const QuitBranch;      // "Quit"
    static const char* const WinBranch;       // "Win"
    static const char* const ContinueBranch;  // "Continue"

    ModeBonus();

protected:
    void StandInEnter() override;
};
