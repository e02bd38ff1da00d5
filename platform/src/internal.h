// Shared state of the platform layer's own files (not part of its interface).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends.h"
#include "platform/platform.h"

namespace plat::detail {

// The machine's monotonic clock in nanoseconds, never the fake one (real pacing and timings).
uint64_t SteadyNs();

// The retrace period of the current video mode in nanoseconds.
uint64_t RetracePeriodNs();

// The calling thread gives up the real CPU token for the duration of a wait and
// takes it back afterwards. Only a thread that holds the token gives it up.
class TokenReleased {
public:
    TokenReleased();
    ~TokenReleased();
    TokenReleased(const TokenReleased&) = delete;
    TokenReleased& operator=(const TokenReleased&) = delete;

private:
    bool released_ = false;
};

// Headless: the main thread lets every runnable loader thread run to its next yield point.
// Returns false when no loader thread could run.
bool HeadlessRunLoaders();

// The window was closed (or --quit-after-frames ran out): the reset button is pressed now and
// released at the next event pump, and FinishReset then ends the program instead of restarting.
void RequestClose();
bool CloseRequested();
// The reset key (F12) went down or up.
void SetResetKeyDown(bool down);
// Called at the start of each event pump: releases the reset button a close pressed.
void ConsolePumpBegin();
// The command line FinishReset restarts the program with.
std::vector<std::string> RestartArguments(int argc, char** argv, int resetCode);
// Console: the language, the kept settings and the reset code of this run. What it holds
// survives Shutdown (FinishReset reads the reset request after it); settings changed after
// Shutdown are not kept, as the headless backends answer then.
void ConsoleInit(const Options& options);

// 0-5 for a language code or locale name ("de", "fr_CA.UTF-8"), -1 for any other.
int LanguageFromLocaleName(const std::string& name);

// Display and pads: brought up and taken down by Init and Shutdown.
bool DisplayInit(const Options& options, std::string& err);
void DisplayShutdown();
void PadsInit();
void PadsShutdown();

// Disc root resolution from the options; false with a message when --disc is not a folder.
bool DiscInit(const Options& options, std::string& err);

}  // namespace plat::detail
