// The console settings file, through the real console's reader: the input is the file.
#include <string>

#include "platform/src/console_backend.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool euRgb60 = false;
    plat::detail::ReadSettingsFile(fuzz::PutInFile(data, size), euRgb60);
    return 0;
}
