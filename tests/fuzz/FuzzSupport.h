// What the fuzz targets share: the input put on the headless memory disc, where the game's
// readers open it by name as they open the shipped files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/testing/disc.h"

namespace fuzz {

inline void PutOnDisc(const char* path, const uint8_t* data, size_t size) {
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscPut(path, std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzz
