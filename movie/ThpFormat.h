// The THP movie file, as the player reads it and the movie tool writes it. Every integer is
// 32-bit big-endian; offsets count from the start of the file.
//
//   0   header (48 bytes, padded to 64): magic "THP\0", version 0x10000, largest frame size,
//       largest audio sample count, frame rate (float), frame count, first frame's size, size of
//       all frame data, component record offset, frame offset table offset, first frame's
//       offset, last frame's offset
//   component record (20 bytes): component count, 16 one-byte types (0 video, 1 audio), then an
//       information record per component: video 8 bytes (width, height), audio 12
//   frame: next frame's size, previous frame's size, one size per component, the components'
//       data in order (video: a baseline JPEG), padded to a multiple of 32
#pragma once

#include <cstddef>
#include <cstdint>

namespace thp {

constexpr uint32_t kVersion = 0x10000;
constexpr int kHeaderBytes = 48;
constexpr int kHeaderReadBytes = 64;
constexpr int kComponentRecordBytes = 20;
constexpr int kComponentSlots = 16;
constexpr int kVideoInfoBytes = 8;
constexpr int kAudioInfoBytes = 12;
constexpr uint8_t kVideoComponent = 0;
constexpr uint8_t kAudioComponent = 1;
constexpr int kAlignment = 32;

// Header word offsets.
constexpr int kMagicAt = 0, kVersionAt = 4, kLargestFrameAt = 8, kAudioSamplesAt = 12, kFrameRateAt = 16,
              kFrameCountAt = 20, kFirstFrameSizeAt = 24, kDataSizeAt = 28, kComponentsAt = 32, kOffsetTableAt = 36,
              kFirstFrameAt = 40, kLastFrameAt = 44;

// Video sizes the player takes: even, 16 to 1024 each way.
constexpr int kMinSide = 16, kMaxSide = 1024;

constexpr uint32_t RoundUp32(uint32_t n) { return (n + 31u) & ~31u; }
constexpr uint64_t RoundUp32(uint64_t n) { return (n + 31u) & ~uint64_t{31}; }

inline uint32_t ReadBig32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void WriteBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// What a movie of this picture and largest frame needs of the player's block: ten read buffers,
// two sets of Y, U, V planes and the decoder's work area.
constexpr uint64_t NeedMemory(uint64_t width, uint64_t height, uint64_t largestFrame) {
    return 10 * RoundUp32(largestFrame) + 2 * RoundUp32(width * height) + 4 * RoundUp32(width * height / 4) + 4096;
}

// The movie player's block: every movie must fit it.
constexpr uint64_t kPlayerBlockBytes = 1985536;

}  // namespace thp
