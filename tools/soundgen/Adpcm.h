// The DSP-ADPCM encoder: per frame of 14 samples it searches the coefficient pair and scale
// that decode closest to the input (decoding exactly as the game's decoder does).
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

struct AdpcmOptions {
    bool loop = false;
    uint32_t loopStart = 0;  // first sample of the loop; the loop ends with the last sample
    uint32_t sampleRate = 32000;
};

// The whole file: the 96-byte header and the data.
std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& pcm, const AdpcmOptions& options);

}  // namespace soundgen
