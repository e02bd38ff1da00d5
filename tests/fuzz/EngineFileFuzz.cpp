// Model and image files (glTF binary under ".igb"), through the engine's reader.
#include "engine/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::FileDirectory* dir = eng::ReadEngineFileFromMemory(data, size, "fuzz.igb");
    if (dir) dir->Release();
    return 0;
}
