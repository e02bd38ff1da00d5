// A minimal deterministic PNG encoder (8-bit RGBA, no ancillary chunks, fixed compression).
#pragma once

#include <cstdint>
#include <vector>

namespace toolpng {

// Encodes `rgba` (width x height x 4 bytes, top row first) as a PNG file.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace toolpng
