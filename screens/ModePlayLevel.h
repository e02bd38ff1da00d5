// Play. Until it is built it ends the match and goes back to the menu.
#pragma once

#include "screens/StandInScreen.h"

class ModePlayLevel : public StandInScreen {
public:
    static const char* const WinBranch;         // "Win"
    static const char* const LoseBranch;        // "Lose"
    static const char* const QuitBranch;        // "Quit"
    static const char* const BonusBranch;       // "Bonus"
    static const char* const LeaveLevelBranch;  // "LeaveLevel"

    ModePlayLevel();

protected:
    void StandInEnter() override;
};
