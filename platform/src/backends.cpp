// The table of chosen backends.
#include "backends.h"

#include "clock_backend.h"
#include "console_backend.h"
#include "disc_backend.h"
#include "display_backend.h"
#include "pads_backend.h"
#include "threads_backend.h"

namespace plat::detail {
namespace {

// Keeps one table of six backend pointers and answers the service accessors from it. Make fills a
// whole table and ChooseBackends assigns it over the old one, so the services switch together. A
// reference taken from an accessor before a switch still names the earlier backend.
struct Backends {
    bool headless = true;
    ClockBackend* clock = nullptr;
    ConsoleBackend* console = nullptr;
    DiscBackend* disc = nullptr;
    DisplayBackend* display = nullptr;
    PadsBackend* pads = nullptr;
    ThreadsBackend* threads = nullptr;
};

Backends Make(bool headless, bool glFrames) {
    Backends b;
    b.headless = headless;
    b.clock = headless ? &HeadlessClock() : &SdlClock();
    b.console = headless ? &HeadlessConsole() : &SdlConsole();
    b.disc = headless ? &HeadlessDisc() : &SdlDisc();
    // The condition groups as (headless && !glFrames). Make(true, true) pairs the SDL display with
    // the headless clock, pads and the rest; without headless, glFrames changes nothing.
    b.display = headless && !glFrames ? &HeadlessDisplay() : &SdlDisplay();
    b.pads = headless ? &HeadlessPads() : &SdlPads();
    b.threads = headless ? &HeadlessThreads() : &SdlThreads();
    return b;
}

Backends& Chosen() {
    // Built on the first call, so the accessors never meet a null pointer, even before
    // ChooseBackends runs.
    static Backends chosen = Make(true, false);
    return chosen;
}

}  // namespace

bool Headless() { return Chosen().headless; }
void ChooseBackends(bool headless, bool glFrames) { Chosen() = Make(headless, glFrames); }

ClockBackend& Clock() { return *Chosen().clock; }
ConsoleBackend& Console() { return *Chosen().console; }
DiscBackend& Disc() { return *Chosen().disc; }
DisplayBackend& Display() { return *Chosen().display; }
PadsBackend& Pads() { return *Chosen().pads; }
ThreadsBackend& Threads() { return *Chosen().threads; }

}  // namespace plat::detail
