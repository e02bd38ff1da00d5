// The headless console: English unless told otherwise, nothing kept between runs, no restart.
#include "console_backend.h"

namespace plat::detail {
namespace {

class HeadlessConsoleBackend final : public ConsoleBackend {
public:
    int DefaultLanguage() override { return 0; }
    bool LoadEuRgb60() override { return false; }
    void SaveEuRgb60(bool) override {}
    int Restart(const std::vector<std::string>&) override { return 0; }
};

}  // namespace

ConsoleBackend& HeadlessConsole() {
    static HeadlessConsoleBackend console;
    return console;
}

}  // namespace plat::detail
