// The 50/60 Hz question, before the splash screens. Until it is built it leaves at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeSelectRefresh : public StandInScreen {
public:
    ModeSelectRefresh();
};
