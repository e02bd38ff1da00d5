// The console settings file, through the real console's reader: the input is the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/src/console_backend.h"

namespace {

// One file for the whole run, rewritten for each input.
const std::string& SettingsPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/moxolar-fuzz-settings-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(SettingsPath().c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    bool euRgb60 = false;
    plat::detail::ReadSettingsFile(SettingsPath(), euRgb60);
    return 0;
}
