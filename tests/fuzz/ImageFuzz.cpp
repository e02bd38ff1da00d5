// Images (PNG, JPEG): the input is the picture's bytes, placed in an image file as the disc
// builder places them, and read through the engine's reader.
#include <cstring>
#include <string>
#include <vector>

#include "engine/files.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const bool jpeg = size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" + std::to_string(size) +
                       "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(size) +
                       "}],\"images\":[{\"name\":\"myImage\",\"bufferView\":0,\"mimeType\":\"" +
                       (jpeg ? "image/jpeg" : "image/png") + "\"}]}";
    while (json.size() % 4) json += ' ';
    const size_t bin = (size + 3) & ~size_t{3};
    std::vector<uint8_t> file;
    PutU32(file, 0x46546C67u);  // "glTF"
    PutU32(file, 2);
    PutU32(file, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin));
    PutU32(file, static_cast<uint32_t>(json.size()));
    PutU32(file, 0x4E4F534Au);  // JSON
    file.insert(file.end(), json.begin(), json.end());
    PutU32(file, static_cast<uint32_t>(bin));
    PutU32(file, 0x004E4942u);  // BIN
    file.insert(file.end(), data, data + size);
    file.resize(file.size() + bin - size, 0);
    eng::FileDirectory* dir = eng::ReadEngineFileFromMemory(file.data(), file.size(), "fuzz.igb");
    if (dir) dir->Release();
    return 0;
}
