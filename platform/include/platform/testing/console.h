// Test controls of the console: settings and buttons set directly, and the reset a game asked
// for (game code never includes platform/testing/).
#pragma once

#include "platform/console.h"

namespace plat::testing {

void SetConsoleLanguage(int language);  // 0-5; other values are ignored
void SetResetCodeAtStart(int code);
void SetResetButtonDown(bool down);

// The system reset the game asked for with SystemReset.
bool SystemResetRequested();
int SystemResetCode();
bool SystemResetToMenu();

}  // namespace plat::testing
