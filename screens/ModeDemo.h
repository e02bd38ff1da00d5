// The demonstrations and the tutorial. Until they are built the screen goes back to the
// menu at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeDemo : public StandInScreen {
public:
    static const char* const MenuBranch;      // "Menu"
    static const char* const ContinueBranch;  // "Continue"

    ModeDemo();
};
