// Writing THP movies: baseline JPEG frames (TurboJPEG, accurate integer DCT, so the bytes are
// the same on every run) in the file layout the game's player reads (movie/ThpFormat.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moviegen {

// Y, U, V planes of one picture, top row first (U and V at half width and height).
struct YuvPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
    void Resize(int w, int h);
};

class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;
    // A baseline 4:2:0 JPEG of the picture; empty on failure.
    std::vector<uint8_t> Encode(const YuvPicture& picture, int quality);

private:
    void* handle_ = nullptr;
};

// The whole file: header padded to 64, one video component, the frame offset table, then each
// frame (next, previous and video sizes, the JPEG) padded to 32.
std::string BuildThp(int width, int height, float frameRate, const std::vector<std::vector<uint8_t>>& frames);

// Writes bytes to path unless the file already holds exactly them (so its time stays).
bool WriteIfChanged(const std::string& path, const std::string& bytes);

}  // namespace moviegen
