// The start of a match: makes its games. Until the intro is built it goes on at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeStartGame : public StandInScreen {
public:
    ModeStartGame();

protected:
    void StandInEnter() override;
};
