// The platform layer: the machine services the game runs on (clock, threads, disc files,
// display, pads, console settings, log). Two backends, chosen once at start:
//   real     - SDL2 window with OpenGL 3.3, SDL controllers and keyboard, files on disk;
//   headless - fake clock, scripted pads, in-memory disc and card, no window (tests, CI);
//              with offscreen as well, the real display draws its frames by GL at the fake
//              clock's pace (screenshots of a run the same frame for frame as a headless one),
//              and with cardOnDisk the real card.
// Game code includes only these headers, never SDL, GL or OS headers; the controls that only
// tests use are in platform/testing/ (namespace plat::testing), which game code never includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Options {
    bool headless = false;                   // fake clock, scripted pads, no window
    bool windowed = false;                   // start in a window instead of desktop full screen
    bool offscreen = false;                  // SDL's offscreen video driver (EGL on Mesa), for tests without a display
    bool verbose = false;                    // engine diagnostics to stderr
    std::string discDir;                     // empty: the built disc in the build tree, else the installed one
    int language = -1;                       // console coding 0-5; -1: from the desktop locale
    int resetCode = 0;                       // the reset code a restarted program was handed
    std::vector<uint64_t> screenshotFrames;  // presented-frame numbers to save as PNG
    std::string screenshotDir = ".";
    int64_t quitAfterFrames = -1;  // > 0: close the program after this many presented frames
    std::string padScript;         // a file of pad events played over the pads (see platform/src/pad_script.h)
    std::string recordAudio;       // a WAV file that gets what the mixer plays (instead of the device)
    // Headless: the memory card is the real one, the card folder on disk, instead of an empty
    // card in memory (a frame-exact run that loads a save or leaves one). Without headless the
    // card is always the real one.
    bool cardOnDisk = false;
    // Set by ParseArgs: these options start the program, not a test. Then, headless, SIGINT and
    // SIGTERM end the run as closing the window does (SDL does so for the real backend), and the
    // disc is the one the real backend would read (a headless test puts its own files).
    bool fromCommandLine = false;
};

// Parses the command line. On bad input returns false with a one-line message in err.
// "--help" sets help and returns true.
bool ParseArgs(int argc, char** argv, Options& out, std::string& err, bool* help = nullptr);
const char* UsageText();

// Brings up the chosen backend. False with a one-line reason (no display server, missing disc).
bool Init(const Options& options, std::string& err);
void Shutdown();
bool IsInitialised();
const Options& GetOptions();
bool IsHeadless();

}  // namespace plat
