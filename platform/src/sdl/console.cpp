// The real console: the desktop locale's language, the settings file under the player's config
// folder, and a restart that runs this program again.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_backend.h"
#include "internal.h"
#include "platform/console.h"
#include "platform/log.h"

namespace plat::detail {
namespace {

class DesktopConsole final : public ConsoleBackend {
public:
    int DefaultLanguage() override {
        // The desktop locale, in POSIX order of precedence; anything else is English.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                int lang = LanguageFromLocaleName(v);
                return lang >= 0 ? lang : 0;
            }
        }
        return 0;
    }

    bool LoadEuRgb60() override {
        bool euRgb60 = false;
        std::string path = ConsoleSettingsPath();
        FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
        if (!f) return false;
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::string s = line;
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
            if (s == "eurgb60=1") euRgb60 = true;
            else if (s == "eurgb60=0") euRgb60 = false;
        }
        std::fclose(f);
        return euRgb60;
    }

    void SaveEuRgb60(bool on) override {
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

    int Restart(const std::vector<std::string>& args) override {
        std::vector<std::string> copy = args;
        std::vector<char*> cargs;
        for (auto& a : copy) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        std::fflush(nullptr);
        execv("/proc/self/exe", cargs.data());
        Error("moxolar: cannot restart: %s\n", std::strerror(errno));
        return 1;
    }
};

}  // namespace

ConsoleBackend& SdlConsole() {
    static DesktopConsole console;
    return console;
}

}  // namespace plat::detail
