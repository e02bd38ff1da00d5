// The won match. Until it is built it ends the match and goes back to the menu.
#pragma once

#include "screens/StandInScreen.h"

class ModeWinGame : public StandInScreen {
public:
    static const char* const Continue;   // "Continue"
    static const char* const HighScore;  // "HighScore"

    ModeWinGame();

protected:
    void StandInEnter() override;
};
