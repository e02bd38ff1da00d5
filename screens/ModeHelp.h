// The help pages. Until they are built the screen leaves at once for the main menu.
#pragma once

#include "screens/StandInScreen.h"

class ModeHelp : public StandInScreen {
public:
    ModeHelp();
};
