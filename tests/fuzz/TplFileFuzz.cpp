// TPL texture files: the input is put on the memory disc as both icon files, from which the
// card screen builds the save image's banner and icons.
#include <string>

#include "FuzzSupport.h"
#include "memcard/SaveManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscPut("icons/banner.tpl", bytes);
    plat::testing::MemoryDiscPut("icons/memorycube.tpl", bytes);
    MemoryCard::CreateLoadSaveData();
    MemoryCard::DeleteLoadSaveData();
    return 0;
}
