// The DSP-ADPCM sound format: a 96-byte big-endian header, then 8-byte frames of one
// predictor/scale byte and 14 four-bit samples. Eight coefficient pairs (signed 5.11 fixed point)
// predict each sample from the two before it. Pure functions: the mixer decodes sounds with them
// as it plays them, and the disc tools check their encoder against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr size_t kAdpcmHeaderSize = 96;
constexpr int kAdpcmSamplesPerFrame = 14;
constexpr int kAdpcmBytesPerFrame = 8;

struct AdpcmHeader {
    uint32_t sampleCount = 0;
    uint32_t nibbleCount = 0;  // including the two header nibbles of each frame
    uint32_t sampleRate = 0;
    uint16_t loopFlag = 0;
    uint16_t format = 0;     // 0: ADPCM
    uint32_t loopStart = 0;  // nibble addresses
    uint32_t loopEnd = 0;    // the last nibble of the loop
    uint32_t currentAddress = 0;
    int16_t coefficients[16] = {};  // eight pairs
    uint16_t gain = 0;
    uint16_t predictorScale = 0;  // the first frame's header byte
    int16_t history1 = 0, history2 = 0;
    uint16_t loopPredictorScale = 0;
    int16_t loopHistory1 = 0, loopHistory2 = 0;

    // The encoded data's size in bytes.
    uint32_t DataSize() const { return (nibbleCount + 1) / 2; }
};

// Nibble address of sample s (frames of 16 nibbles, the first two the header byte), and back.
constexpr uint32_t AdpcmNibbleAddress(uint32_t sample) {
    return sample / kAdpcmSamplesPerFrame * 16 + sample % kAdpcmSamplesPerFrame + 2;
}
constexpr uint32_t AdpcmSampleIndex(uint32_t nibble) {
    return nibble / 16 * kAdpcmSamplesPerFrame + (nibble % 16 < 2 ? 0 : nibble % 16 - 2);
}
// How many samples the first nibbles nibbles hold.
constexpr uint32_t AdpcmSamplesIn(uint32_t nibbles) {
    return nibbles / 16 * kAdpcmSamplesPerFrame + (nibbles % 16 < 2 ? 0 : nibbles % 16 - 2);
}

// Reads and checks a header. False with a one-line reason: wrong format, no samples, more
// samples than the nibbles hold, a rate outside 4,000-96,000 Hz, a loop outside the sound or
// a predictor index above 7.
bool ParseAdpcmHeader(const uint8_t* bytes, size_t size, AdpcmHeader& out, std::string& why);
void WriteAdpcmHeader(const AdpcmHeader& header, uint8_t out[kAdpcmHeaderSize]);

// Decodes up to the header's sample count from size bytes of data into out (room for
// maxSamples). Stops at the last whole frame the data holds; returns the samples written.
size_t DecodeAdpcm(const AdpcmHeader& header, const uint8_t* data, size_t size, int16_t* out, size_t maxSamples);

// Decodes one frame (samples frame * 14 on) of size bytes of data, given the two samples before
// it in h1 and h2, which it leaves as the frame's last two. Returns the samples written: fewer
// than 14 at the header's sample count, where the data ends or at maxSamples, 0 past either.
int DecodeAdpcmFrame(const AdpcmHeader& header, const uint8_t* data, size_t size, uint32_t frame, int& h1, int& h2,
                     int16_t out[kAdpcmSamplesPerFrame], int maxSamples = kAdpcmSamplesPerFrame);

// One frame's decoding step, shared with the encoder's search: a sample from its signed
// nibble, the scale, a coefficient pair and the two samples before it. The wide form gives it
// 64-bit, for a decoder that feeds it straight back as the next sample's history.
inline int64_t AdpcmPredictWide(int nibble, int scale, int64_t c1, int64_t c2, int64_t h1, int64_t h2) {
    int64_t v = (int64_t{nibble} * scale * 2048 + 1024 + c1 * h1 + c2 * h2) >> 11;
    // Rarely out of range: a branch keeps the clamp off the chain from one sample to the next,
    // which a conditional move would lengthen.
    if (v != static_cast<int16_t>(v)) [[unlikely]]
        v = v > 0 ? 32767 : -32768;
    return v;
}
inline int16_t AdpcmPredict(int nibble, int scale, int c1, int c2, int h1, int h2) {
    return static_cast<int16_t>(AdpcmPredictWide(nibble, scale, c1, c2, h1, h2));
}

}  // namespace plat
