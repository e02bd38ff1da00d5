// The string table tool's input, through the compiler the tool runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string cpp, errors;
    BuildStringTable(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", cpp, errors);
    return 0;
}
