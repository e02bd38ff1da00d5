// What the fuzz targets share: the input put on the headless memory disc, where the game's
// readers open it by name as they open the shipped files, or in a real file for the readers of
// the machine's files; and the headless platform started once for the whole run.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace fuzz {

inline void PutOnDisc(const char* path, const uint8_t* data, size_t size) {
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscPut(path, std::string(reinterpret_cast<const char*>(data), size));
}

// A file in /tmp made once for the whole run, holding the input: rewritten for each one.
inline const std::string& PutInFile(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        std::string pattern = "/tmp/moxolar-fuzz-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        return pattern;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// The headless platform (fake clock, memory disc and card, recorded draws) with the string
// table open in English, the text pool open and the built-in font made: what the readers of
// screens' and the card's files reach. False when the platform does not start.
inline bool StartHeadless() {
    static const bool started = [] {
        plat::Options o;
        o.headless = true;
        std::string err;
        if (!plat::Init(o, err)) return false;
        Strings::Open();
        Strings::SetLanguage(0);
        Text::InitialiseTextPool();
        FontManager::Init();
        return true;
    }();
    return started;
}

}  // namespace fuzz
