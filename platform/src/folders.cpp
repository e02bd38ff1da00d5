// The player's folders under the XDG base directories.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace plat {
namespace {

// Gives the folder named by the variable, or the fallback under HOME, or an empty string when
// neither value is absolute. Callers must test for empty before appending, or they would build a
// path at the filesystem root.
std::string EnvFolder(const char* var, const char* fallbackUnderHome) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;  // XDG: relative values are ignored
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    return std::string(home) + "/" + fallbackUnderHome;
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

// Creates each missing parent in turn: "/a/b" tries "/a", then "/a/b"; the empty piece before the
// first slash is skipped.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t slash = folder.find('/', start);
        partial = folder.substr(0, slash == std::string::npos ? folder.size() : slash);
        // Folders already there are fine; new ones are open to their owner alone.
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // EEXIST also comes back for a plain file of that name, so the end result is checked to be a
    // folder.
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
