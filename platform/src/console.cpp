// Console settings and buttons: language, EuRGB60, reset code, reset button, system reset.
#include "platform/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/log.h"
#include "platform/testing/console.h"

namespace plat {
namespace {

struct ConsoleState {
    int language = 0;
    bool euRgb60 = false;
    int resetCodeAtStart = 0;
    bool resetKeyDown = false;   // F12 (real) or set by tests (headless)
    bool closePressed = false;   // a window close holds the button until the next pump
    bool closeRequested = false;
    bool resetRequested = false;
    int resetCode = 0;
    bool toMenu = false;
    bool persist = false;        // real backend: EuRGB60 lives in the settings file
};
ConsoleState g_console;

std::string EnvFolder(const char* var, const char* fallbackUnderHome) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;  // XDG: relative values are ignored
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    return std::string(home) + "/" + fallbackUnderHome;
}

bool ReadSettings(const std::string& path, bool& euRgb60) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::string s = line;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
        if (s == "eurgb60=1") euRgb60 = true;
        else if (s == "eurgb60=0") euRgb60 = false;
    }
    std::fclose(f);
    return true;
}

}  // namespace

std::string UserConfigFolder() {
    std::string base = EnvFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? "" : base + "/moxolar";
}

std::string UserDataFolder() {
    std::string base = EnvFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? "" : base + "/moxolar";
}

std::string ConsoleSettingsPath() {
    std::string folder = UserConfigFolder();
    return folder.empty() ? "" : folder + "/console.cfg";
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t slash = folder.find('/', start);
        partial = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace detail {

void ConsoleInit(const Options& options) {
    g_console = ConsoleState{};
    g_console.resetCodeAtStart = options.resetCode;
    if (options.language >= 0 && options.language <= 5) {
        g_console.language = options.language;
    } else if (!Headless()) {
        // The desktop locale, in POSIX order of precedence; anything else is English.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                int lang = LanguageFromLocaleName(v);
                g_console.language = lang >= 0 ? lang : 0;
                break;
            }
        }
    }
    if (!Headless()) {
        g_console.persist = true;
        std::string path = ConsoleSettingsPath();
        if (!path.empty()) ReadSettings(path, g_console.euRgb60);
    }
}

void ConsoleShutdown() {
    // The reset request and the close survive Shutdown: FinishReset reads them after it.
    g_console.persist = false;
}

std::vector<std::string> RestartArguments(int argc, char** argv, int resetCode) {
    // The same options, with the reset code in place of any earlier one. The options that take
    // a separate value (as ParseArgs reads them) keep it whatever it says.
    static const char* const kWithValue[] = {"--disc", "--language", "--screenshot-at", "--screenshot-dir",
                                             "--quit-after-frames"};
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
    // A close is a press until the next pump, which releases it: the frame's reset check (after
    // the frame is drawn) sees the press, the next frame's the release.
    g_console.closePressed = false;
}

void RequestClose() {
    g_console.closeRequested = true;
    g_console.closePressed = true;
}

bool CloseRequested() { return g_console.closeRequested; }

}  // namespace detail

int ConsoleLanguage() { return g_console.language; }
void testing::SetConsoleLanguage(int language) {
    if (language >= 0 && language <= 5) g_console.language = language;
}

bool ConsoleEuRgb60() { return g_console.euRgb60; }

void SetConsoleEuRgb60(bool on) {
    g_console.euRgb60 = on;
    if (!g_console.persist) return;
    std::string folder = UserConfigFolder();
    std::string path = ConsoleSettingsPath();
    if (path.empty() || !MakeFolders(folder)) {
        Error("moxolar: cannot keep the 60 Hz setting: no settings folder\n");
        return;
    }
    std::string tmp = path + ".new";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fprintf(f, "eurgb60=%d\n", on ? 1 : 0) > 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        Error("moxolar: cannot write %s\n", path.c_str());
    }
}

int ResetCodeAtStart() { return g_console.resetCodeAtStart; }
void testing::SetResetCodeAtStart(int code) { g_console.resetCodeAtStart = code; }

bool ResetButtonDown() { return g_console.resetKeyDown || g_console.closePressed; }
void testing::SetResetButtonDown(bool down) { g_console.resetKeyDown = down; }

void SystemReset(int resetCode, bool toMenu) {
    g_console.resetRequested = true;
    g_console.resetCode = resetCode;
    g_console.toMenu = toMenu;
}

bool testing::SystemResetRequested() { return g_console.resetRequested; }
int testing::SystemResetCode() { return g_console.resetCode; }
bool testing::SystemResetToMenu() { return g_console.toMenu; }

int FinishReset(int argc, char** argv) {
    if (!g_console.resetRequested || g_console.toMenu || g_console.closeRequested) return 0;
    if (GetOptions().headless) return 0;
    std::vector<std::string> args = detail::RestartArguments(argc, argv, g_console.resetCode);
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(nullptr);
    execv("/proc/self/exe", cargs.data());
    Error("moxolar: cannot restart: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace plat
