// The built-in font's data, made at build time by tools/fontgen from DejaVu Sans Bold.
#pragma once

#include "ui/FontLayout.h"

// One 8-bit coverage value per texel of the 256 x 256 atlas, rows from the bottom row of the
// image up (the first 256 bytes are the bottom row).
extern const unsigned char g_FontPlainPixels[fontlayout::kTextureSize * fontlayout::kTextureSize];

// Advance widths in texels at scale 1 of codes 32 to 255, shared by both fonts.
extern const float g_FontWidthTable[fontlayout::kWidthCount];
