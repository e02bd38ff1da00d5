// Movie frames: baseline JPEG pictures decoded into Y, U and V planes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Decodes into planes stored bottom row first, like engine images: Y of width x height bytes,
// U and V of (width / 2) x (height / 2). Main thread; one decoder per player.
class YuvFrameDecoder {
public:
    YuvFrameDecoder();
    ~YuvFrameDecoder();
    YuvFrameDecoder(const YuvFrameDecoder&) = delete;
    YuvFrameDecoder& operator=(const YuvFrameDecoder&) = delete;

    bool Ready() const { return handle_ != nullptr; }
    // The header is checked first: unless the picture is exactly width x height with three
    // components at 4:2:0, nothing is written and it fails. A damaged picture fails too. The first
    // failure after a success is reported on stderr (a bad movie would otherwise repeat it).
    bool Decode(const void* data, size_t bytes, int width, int height, uint8_t* y, uint8_t* u, uint8_t* v);

private:
    void* handle_ = nullptr;
    bool quiet_ = false;
};

}  // namespace plat
