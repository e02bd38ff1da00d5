// Command-line options: the input is the arguments, separated by zero bytes. A command line that
// parses must parse again, to the same options with the new reset code, once a system reset
// has rebuilt it for the restarted program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/src/internal.h"

namespace {

bool SameOptions(const plat::Options& a, const plat::Options& b) {
    return a.headless == b.headless && a.windowed == b.windowed && a.offscreen == b.offscreen &&
           a.verbose == b.verbose && a.discDir == b.discDir && a.language == b.language && a.resetCode == b.resetCode &&
           a.screenshotFrames == b.screenshotFrames && a.screenshotDir == b.screenshotDir &&
           a.quitAfterFrames == b.quitAfterFrames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"moxolar"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    plat::Options options;
    std::string err;
    bool help = false;
    const int argc = static_cast<int>(args.size());
    if (!plat::ParseArgs(argc, argv.data(), options, err, &help)) return 0;

    std::vector<std::string> restart = plat::detail::RestartArguments(argc, argv.data(), 7);
    std::vector<char*> restartArgv;
    for (std::string& a : restart) restartArgv.push_back(a.data());
    restartArgv.push_back(nullptr);
    plat::Options again;
    bool helpAgain = false;
    if (!plat::ParseArgs(static_cast<int>(restart.size()), restartArgv.data(), again, err, &helpAgain)) std::abort();
    options.resetCode = 7;
    if (!SameOptions(options, again) || help != helpAgain) std::abort();
    return 0;
}
