// A helper program of the console tests (not a test): run with a reset code other than 60, it
// brings the platform up, asks for a system reset with code 60 and lets FinishReset restart it;
// restarted (reset code 60), it writes the command line it was given to the file named by
// MOXOLAR_RESTART_PROBE_OUT and ends with status 0.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    const char* out = std::getenv("MOXOLAR_RESTART_PROBE_OUT");
    plat::Options options;
    std::string err;
    if (!out || !plat::ParseArgs(argc, argv, options, err)) return 2;
    if (options.resetCode == 60) {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::ofstream(out, std::ios::binary) << ss.str();
        return 0;
    }
    options.offscreen = true;
    if (!plat::Init(options, err)) return 3;
    plat::SystemReset(60, false);
    plat::Shutdown();
    plat::FinishReset(argc, argv);
    return 4;  // only when the restart failed
}
