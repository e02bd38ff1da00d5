// What a console backend does: where the language comes from when the command line names none,
// whether the settings outlive the run, and how the program starts again after a system reset.
#pragma once

#include <cstddef>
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

// The real console's settings file: lines "eurgb60=1" or "eurgb60=0" (the last one counts).
// Only a regular file of at most kMaxSettingsBytes is read; a line longer than kMaxSettingsLine
// is dropped whole. False (euRgb60 untouched) when the file is missing, refused or too large.
constexpr size_t kMaxSettingsBytes = 4096;
constexpr size_t kMaxSettingsLine = 255;
bool ReadSettingsFile(const std::string& path, bool& euRgb60);
// Replaces the file whole (WriteFileAtomically); false with a message when it cannot.
bool WriteSettingsFile(const std::string& path, bool euRgb60);
ConsoleBackend& HeadlessConsole();

}  // namespace plat::detail
