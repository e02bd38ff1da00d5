// Console settings and buttons: language, EuRGB60, reset code, reset button, system reset. The
// chosen backend supplies the default language, keeps the settings and restarts the program.
#include "platform/console.h"

#include <string>
#include <vector>

#include "backends.h"
#include "console_backend.h"
#include "internal.h"
#include "platform/testing/console.h"

namespace plat {
namespace {

struct ConsoleState {
    int language = 0;
    bool euRgb60 = false;
    int resetCodeAtStart = 0;
    bool resetKeyDown = false;  // F12 (real) or set by tests (headless)
    bool closePressed = false;  // a window close holds the button down...
    bool closeSeen = false;     // ...until a reset check has seen it, and one pump more
    bool closeRequested = false;
    bool resetRequested = false;
    int resetCode = 0;
    bool toMenu = false;
    // The backend of the last Init: FinishReset restarts through it after Shutdown.
    detail::ConsoleBackend* restarter = &detail::HeadlessConsole();
};
ConsoleState g_console;

}  // namespace

namespace detail {

void ConsoleInit(const Options& options) {
    g_console = ConsoleState{};
    ConsoleBackend& backend = Console();
    g_console.restarter = &backend;
    g_console.resetCodeAtStart = options.resetCode;
    g_console.language = options.language >= 0 && options.language <= 5 ? options.language : backend.DefaultLanguage();
    g_console.euRgb60 = backend.LoadEuRgb60();
}

std::vector<std::string> RestartArguments(int argc, char** argv, int resetCode) {
    // The same options, with the reset code in place of any earlier one. The options that take
    // a separate value (as ParseArgs reads them) keep it whatever it says.
    static const char* const kWithValue[] = {"--disc",           "--language",          "--screenshot-at",
                                             "--screenshot-dir", "--quit-after-frames", "--pad-script",
                                             "--record-audio"};
    std::vector<std::string> args;
    args.emplace_back(argc > 0 && argv[0] ? argv[0] : "moxolar");
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a == "--reset-code") {
            ++i;
            continue;
        }
        if (a.rfind("--reset-code=", 0) == 0) continue;
        args.push_back(a);
        bool takesValue = false;
        for (const char* o : kWithValue) takesValue = takesValue || a == o;
        if (takesValue && i + 1 < argc) args.emplace_back(argv[++i] ? argv[i] : "");
    }
    args.emplace_back("--reset-code");
    args.push_back(std::to_string(resetCode));
    return args;
}

void ConsolePumpBegin() {
    // A close is a press until the pump after a reset check saw it, which releases it: the
    // frame's check (after the frame is drawn) sees the press, the next frame's the release. A
    // close made before the frame loop runs (--quit-after-frames 1 or 2 during start-up) waits
    // for the loop's first check instead of being released unseen.
    if (g_console.closeSeen) g_console.closePressed = false;
    g_console.closeSeen = false;
}

void RequestClose() {
    g_console.closeRequested = true;
    g_console.closePressed = true;
}

bool CloseRequested() { return g_console.closeRequested; }

void SetResetKeyDown(bool down) { g_console.resetKeyDown = down; }

}  // namespace detail

int ConsoleLanguage() { return g_console.language; }

bool ConsoleEuRgb60() { return g_console.euRgb60; }

void SetConsoleEuRgb60(bool on) {
    g_console.euRgb60 = on;
    detail::Console().SaveEuRgb60(on);
}

int ResetCodeAtStart() { return g_console.resetCodeAtStart; }

bool ResetButtonDown() {
    if (g_console.closePressed) g_console.closeSeen = true;
    return g_console.resetKeyDown || g_console.closePressed;
}

void SystemReset(int resetCode, bool toMenu) {
    // The console restarts once, as first asked: the orderly end that follows a reset into the
    // console's menu asks again and must not turn it into a restart of the game.
    if (g_console.resetRequested) return;
    g_console.resetRequested = true;
    g_console.resetCode = resetCode;
    g_console.toMenu = toMenu;
}

int FinishReset(int argc, char** argv) {
    if (!g_console.resetRequested || g_console.toMenu || g_console.closeRequested) return 0;
    return g_console.restarter->Restart(detail::RestartArguments(argc, argv, g_console.resetCode));
}

namespace testing {

void SetConsoleLanguage(int language) {
    if (language >= 0 && language <= 5) g_console.language = language;
}
void SetResetCodeAtStart(int code) { g_console.resetCodeAtStart = code; }
void SetResetButtonDown(bool down) { detail::SetResetKeyDown(down); }
bool SystemResetRequested() { return g_console.resetRequested; }
int SystemResetCode() { return g_console.resetCode; }
bool SystemResetToMenu() { return g_console.toMenu; }

}  // namespace testing

}  // namespace plat
