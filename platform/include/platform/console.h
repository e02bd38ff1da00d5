// The console's own settings and buttons: language, the EuRGB60 flag, the reset code handed
// to a restarted program, the reset button and the system reset.
#pragma once

#include <string>

namespace plat {

// Console language coding: 0 English, 1 German, 2 French, 3 Spanish, 4 Italian, 5 Dutch.
// Real: from --language, else the desktop locale (LC_ALL, LC_MESSAGES, LANG; others English).
// Headless: --language or English (never the locale).
int ConsoleLanguage();

// The EuRGB60 (60 Hz) setting, kept in ConsoleSettingsPath() by the real backend; the headless
// one neither reads nor writes that file.
bool ConsoleEuRgb60();
void SetConsoleEuRgb60(bool on);

// The reset code this run was started with (0 on power-on).
int ResetCodeAtStart();

// The reset button (F12). Closing the window presses it until the first PumpEvents after a
// call here saw it down, which releases it (so that a close during start-up is not lost);
// FinishReset then ends the program instead of restarting it.
bool ResetButtonDown();

// Asks for a system reset. The program goes on through its orderly end; FinishReset (after it)
// then restarts the program with the reset code, or ends it when toMenu was asked or the window
// was closed. Headless: only records the request. A later request changes nothing.
void SystemReset(int resetCode, bool toMenu);
// Called by main last: restarts (exec) or returns the exit status for main.
int FinishReset(int argc, char** argv);

// The player's folders: $XDG_CONFIG_HOME/moxolar (else ~/.config/moxolar) for settings and
// $XDG_DATA_HOME/moxolar (else ~/.local/share/moxolar) for the memory card; "" without a home.
// Nothing is created until MakeFolders.
std::string UserConfigFolder();
std::string UserDataFolder();
std::string ConsoleSettingsPath();
// mkdir -p with owner-only permissions; true when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace plat
