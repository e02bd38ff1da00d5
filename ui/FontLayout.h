// The layout both bitmap fonts share: a 256 x 256 atlas of 12 x 10 cells of 20 x 24 texels,
// one glyph order and one width table. The font tool (tools/fontgen) draws the atlases from it
// and the game's Font reads glyphs through it, so the two cannot drift apart.
#pragma once

namespace fontlayout {

constexpr int kTextureSize = 256;
constexpr int kColumns = 12;
constexpr int kRows = 10;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 24;

// The width table covers codes 32 to 255.
constexpr int kFirstCode = 32;
constexpr int kWidthCount = 224;
constexpr float kMinWidth = 6.0f;
constexpr float kMaxWidth = 20.0f;

// Latin-1 codes in cell order: the character at position k owns cell k; a code that stands
// more than once uses its first position. 0xAF fills cells whose glyphs have no code of their
// own (only its first, cell 72, is reachable); 0x5E ("^") shows the trade-mark sign and 0xAB the
// word OK, the letter entry's end marker.
constexpr int kGlyphCount = 109;
constexpr unsigned char kGlyphOrder[kGlyphCount] = {
    'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',  'P',  'Q',  'R',  'S',
    'T',  'U',  'V',  'W',  'X',  'Y',  'Z',  '_',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  '0',  '1',
    '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  ' ',  ' ',  0x2E, 0x2C, 0x3A, 0x3B, 0x60, 0x27, 0x2D, 0x2F, 0xBF,
    0x3F, 0xA1, 0x21, 0x2B, 0xA9, 0x40, 0x25, 0x5B, 0x5D, 0x28, 0x29, 0xAE, 0x5E, ' ',  ' ',  0xAF, 0xC6, 0xAF, 0xDF,
    0xFE, 0xC7, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xD0, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD1, 0xD2,
    0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xAF, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xAF, 0xAF, 0xAB,
};

constexpr unsigned char kTradeMarkCode = 0x5E;
constexpr unsigned char kOkCode = 0xAB;

// The atlas cell of code c, or -1 when c has no glyph.
constexpr int CellOf(unsigned char c) {
    if (c < kFirstCode) {
        return -1;
    }
    for (int k = 0; k < kGlyphCount; ++k) {
        if (kGlyphOrder[k] == c) {
            return k;
        }
    }
    return -1;
}

}  // namespace fontlayout
