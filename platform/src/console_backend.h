// What a console backend does: where the language comes from when the command line names none,
// whether the settings outlive the run, and how the program starts again after a system reset.
#pragma once

#include <string>
#include <vector>

namespace plat::detail {

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // The console language (0-5) when --language was not given.
    virtual int DefaultLanguage() = 0;
    // The EuRGB60 setting kept from an earlier run (false when none), and keeping a new one.
    virtual bool LoadEuRgb60() = 0;
    virtual void SaveEuRgb60(bool on) = 0;
    // Starts the program again with args (args[0] first); the exit status for main when it
    // does not (the headless console never does: 0).
    virtual int Restart(const std::vector<std::string>& args) = 0;
};

ConsoleBackend& SdlConsole();
ConsoleBackend& HeadlessConsole();

}  // namespace plat::detail
