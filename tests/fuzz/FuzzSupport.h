// What the fuzz targets share: the input put on the headless memory disc, where the game's
// readers open it by name as they open the shipped files, and the headless platform started
// once for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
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
