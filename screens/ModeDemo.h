// The demonstrations and the tutorial. Until they are built the screen goes back to the
// menu at once.
#pragma once

#include "screens/StandInScreen.h"

class ModeDemo : public StandInScreen {
public:
    static const char* const MenuBranch;      // "Menu"
    static const char* const ContinueBranch;  // "Continue"

    ModeDemo();

    // The script to run: 0 the tutorial, 1 to 5 the attract demonstrations.
    static int s_demo;
    // The next attract demonstration in turn: 1, 2, 3, 4, 5, 1, ... from the start of the program.
    static void SetRandomDemo();
};
