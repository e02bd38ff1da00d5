/*
 * Turns planar pictures into JPEG bytes and joins them into one movie image in memory, with its
 * numbers in big-endian order. A picture is sized first, filled by its user, then encoded.
 * BuildThp needs the JPEGs of all frames at once, because the header and offset table ahead of
 * them depend on every frame's size. WriteIfChanged then puts the result on disk.
 */
#include "tools/moviegen/Thp.h"

#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "movie/ThpFormat.h"

namespace moviegen {

void YuvPicture::Resize(int w, int h) {
    width = w;
    height = h;
    // Zero luma with chroma at 128, the neutral value, makes a fresh picture black. Width and
    // height must be even: the halves round down here, while TurboJPEG reads 4:2:0 planes rounded
    // up.
    y.assign(static_cast<size_t>(w) * h, 0);
    u.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
    v.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
}

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}
JpegEncoder::~JpegEncoder() {
    if (handle_) tjDestroy(handle_);
}

std::vector<uint8_t> JpegEncoder::Encode(const YuvPicture& p, int quality) {
    if (!handle_) return {};
    const unsigned char* planes[3] = {p.y.data(), p.u.data(), p.v.data()};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The null strides mean tightly packed planes. With out null, TurboJPEG allocates the buffer,
    // so it must go back through tjFree.
    if (tjCompressFromYUVPlanes(handle_, planes, p.width, nullptr, p.height, TJSAMP_420, &out, &size, quality,
                                TJFLAG_ACCURATEDCT) != 0) {
        std::fprintf(stderr, "moviegen: JPEG encoding failed: %s\n", tjGetErrorStr2(handle_));
        if (out) tjFree(out);
        return {};
    }
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    return jpeg;
}

namespace {
void Put32(std::string& s, size_t at, uint32_t v) { thp::WriteBig32(reinterpret_cast<uint8_t*>(&s[at]), v); }
}  // namespace

std::string BuildThp(int width, int height, float frameRate, const std::vector<std::vector<uint8_t>>& frames) {
    const uint32_t count = static_cast<uint32_t>(frames.size());
    std::vector<uint32_t> sizes(count);
    // 12 bytes of sizes precede each JPEG: 1000 bytes become 1012, padded to 1024.
    for (uint32_t i = 0; i < count; ++i) sizes[i] = thp::RoundUp32(static_cast<uint32_t>(12 + frames[i].size()));
    const uint32_t componentsAt = thp::kHeaderReadBytes;
    const uint32_t tableAt = componentsAt + thp::kComponentRecordBytes + thp::kVideoInfoBytes;
    const uint32_t firstAt = thp::RoundUp32(tableAt + 4 * count);
    std::string s(firstAt, '\0');
    std::memcpy(&s[0], "THP", 4);
    uint32_t largest = 0, total = 0, lastAt = firstAt;
    for (uint32_t i = 0; i < count; ++i) {
        largest = sizes[i] > largest ? sizes[i] : largest;
        // Offsets count from the start of the file. Padded sizes 1024 and 2048 give firstAt and
        // firstAt + 1024, and total ends at 3072.
        Put32(s, tableAt + 4 * i, firstAt + total);
        lastAt = firstAt + total;
        total += sizes[i];
    }
    uint32_t rateBits;
    std::memcpy(&rateBits, &frameRate, 4);
    Put32(s, thp::kVersionAt, thp::kVersion);
    Put32(s, thp::kLargestFrameAt, largest);
    Put32(s, thp::kAudioSamplesAt, 0);
    Put32(s, thp::kFrameRateAt, rateBits);
    Put32(s, thp::kFrameCountAt, count);
    Put32(s, thp::kFirstFrameSizeAt, count ? sizes[0] : 0);
    Put32(s, thp::kDataSizeAt, total);
    Put32(s, thp::kComponentsAt, componentsAt);
    Put32(s, thp::kOffsetTableAt, tableAt);
    Put32(s, thp::kFirstFrameAt, firstAt);
    Put32(s, thp::kLastFrameAt, lastAt);
    Put32(s, componentsAt, 1);
    std::memset(&s[componentsAt + 4], 0xff, thp::kComponentSlots);  // unused slots
    s[componentsAt + 4] = static_cast<char>(thp::kVideoComponent);
    Put32(s, componentsAt + thp::kComponentRecordBytes, static_cast<uint32_t>(width));
    Put32(s, componentsAt + thp::kComponentRecordBytes + 4, static_cast<uint32_t>(height));
    for (uint32_t i = 0; i < count; ++i) {
        // Appending in index order with the same padded sizes lands each frame at the offset
        // already in the table.
        const size_t at = s.size();
        s.resize(at + sizes[i], '\0');
        // The last frame names the first as its next, so a player may wrap to it.
        Put32(s, at, i + 1 < count ? sizes[i + 1] : sizes[0]);
        Put32(s, at + 4, i > 0 ? sizes[i - 1] : 0);
        Put32(s, at + 8, static_cast<uint32_t>(frames[i].size()));
        std::memcpy(&s[at + 12], frames[i].data(), frames[i].size());
    }
    return s;
}

bool WriteIfChanged(const std::string& path, const std::string& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == bytes) return true;
        }
    }
    const std::string tmp = path + ".tmp";
    {
        // Writing beside the target and renaming keeps a half-written file from taking its place;
        // the block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace moviegen
