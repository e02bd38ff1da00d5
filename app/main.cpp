// The program: makes the one application object, runs it until a reset, and restarts (or ends)
// afterwards.
#include <cstdio>
#include <string>

#include "app/SkipPrintf.h"
#include "app/Version.h"
#include "app/ZuziDaz.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace {
ZuziDaz* s_pApp = nullptr;
}

int main(int argc, char** argv) {
    SkipPrintf::skipper.nop();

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
    // The game silences the engine's diagnostics; --verbose is the developer asking for them.
    if (options.verbose) plat::SetEngineOutput(true);

    s_pApp = new ZuziDaz();
    s_pApp->create();
    s_pApp->run();
    s_pApp->Destroy();
    delete s_pApp;
    s_pApp = nullptr;

    plat::Shutdown();
    return plat::FinishReset(argc, argv);
}
