/*
 * Encodes an RGBA picture in memory as a PNG. EncodePng filters the rows, compresses them in one
 * go and emits header, data and end chunks in that order, with Chunk framing each one.
 */
#include "tools/png/Png.h"

#include <zlib.h>

#include <cstring>

namespace toolpng {

namespace {

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum covers type and data, so start is taken
// after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

// rgba must hold width * height * 4 bytes, rows top first without padding.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(width));
    Be32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(out, "IHDR", ihdr);

    // Each row with filter type 1 (difference to the left pixel), which packs flat art well.
    size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + stride * y;
        raw.push_back(1);
        // Differences wrap modulo 256: 10 after 200 is stored as 66. The first pixel has no left
        // neighbour and is kept as it is.
        for (size_t i = 0; i < stride; ++i) raw.push_back(static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
    }
    // packedSize goes in as the worst-case capacity and comes back as the real length, to which
    // the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace toolpng
