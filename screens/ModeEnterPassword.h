// Password entry. Until it is built it leaves at once for the main menu.
#pragma once

#include "screens/StandInScreen.h"

class ModeEnterPassword : public StandInScreen {
public:
    ModeEnterPassword();
};
