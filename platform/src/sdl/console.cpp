// The real console: the desktop locale's language, the settings file under the player's config
// folder, and a restart that runs this program again.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_backend.h"
#include "file_io.h"
#include "internal.h"
#include "platform/console.h"
#include "platform/log.h"

namespace plat::detail {

// Leaves euRgb60 as the caller set it when the file cannot be read or no line matches, so the
// caller's initial value is the default. If the setting appears twice, the later line wins. True
// means the file was read, not that a setting was found.
bool ReadSettingsFile(const std::string& path, bool& euRgb60) {
    std::string text;
    if (!ReadSmallFile(path, kMaxSettingsBytes, text)) return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then lands past the end and the loop
        // stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > kMaxSettingsLine) continue;  // dropped whole, never read as two lines
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line == "eurgb60=1")
            euRgb60 = true;
        else if (line == "eurgb60=0")
            euRgb60 = false;
    }
    return true;
}

bool WriteSettingsFile(const std::string& path, bool euRgb60) {
    const std::string text = euRgb60 ? "eurgb60=1\n" : "eurgb60=0\n";
    return WriteFileAtomically(path, text.data(), text.size());
}

namespace {

class DesktopConsole final : public ConsoleBackend {
public:
    int DefaultLanguage() override {
        // The desktop locale, in POSIX order of precedence; anything else is English.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            // A variable set to an empty string is skipped like an unset one. The first non-empty
            // one decides: if its language is not recognised the result is 0, and later variables
            // are not tried.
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
        if (!path.empty()) ReadSettingsFile(path, euRgb60);
        return euRgb60;
    }

    void SaveEuRgb60(bool on) override {
        std::string folder = UserConfigFolder();
        std::string path = ConsoleSettingsPath();
        if (path.empty() || !MakeFolders(folder)) {
            Error("moxolar: cannot keep the 60 Hz setting: no settings folder\n");
            return;
        }
        WriteSettingsFile(path, on);
    }

    int Restart(const std::vector<std::string>& args) override {
        // execv takes non-const pointers, so cargs points into these copies, which must stay
        // unchanged until the call.
        std::vector<std::string> copy = args;
        std::vector<char*> cargs;
        for (auto& a : copy) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        // A successful execv discards this process's memory, including any stdio output not yet
        // flushed.
        std::fflush(nullptr);
        execv("/proc/self/exe", cargs.data());
        // Reached only when execv fails, since on success it does not return.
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
