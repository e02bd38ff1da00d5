// The high-score table. Until it is built it leaves at once for the main menu.
#pragma once

#include "screens/StandInScreen.h"

class ModeHighScore : public StandInScreen {
public:
    ModeHighScore();
};
