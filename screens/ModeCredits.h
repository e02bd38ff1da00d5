// The credits screen. Until it is built it leaves at once for the main menu.
#pragma once

#include "screens/StandInScreen.h"

class ModeCredits : public StandInScreen {
public:
    ModeCredits();
};
