// The start of a level. Until its intro is built it goes on to play at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeStartLevel : public StandInScreen {
public:
    ModeStartLevel();
};
