// First run: open the window, clear to black at the paced rate, end on reset or window close.
// The application object replaces this loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Version.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    plat::Options options;
    std::string err;
    bool help = false;
    if (!plat::ParseArgs(argc, argv, options, err, &help)) {
        std::fprintf(stderr, "moxolar: %s\n", err.c_str());
        return 2;
    }
    if (help) {
        std::printf("Moxolar %s\n%s", MoxolarVersion(), plat::UsageText());
        return 0;
    }
    if (!plat::Init(options, err)) {
        std::fprintf(stderr, "moxolar: %s\n", err.c_str());
        return 2;
    }
    plat::DisplayOpen("Moxolar");
    std::vector<plat::PadEvent> events;
    bool latched = false;
    while (plat::DisplayIsOpen() && !plat::SystemResetRequested()) {
        plat::PumpEvents(events);
        plat::PresentFrame();
        bool down = plat::ResetButtonDown();
        if (latched && !down) plat::SystemReset(0, false);
        latched = latched || down;
    }
    plat::Shutdown();
    return plat::FinishReset(argc, argv);
}
