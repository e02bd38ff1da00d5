// The game's two bitmap fonts and the manager that holds them. Both share one design: a
// 256 x 256 atlas of 12 x 10 cells of 20 x 24 texels, the glyph order of ui/FontLayout.h and
// one width table. The built-in font is made from pixel data inside the program, so that text
// (the disc-error messages above all) can be drawn before anything is read from the disc; the
// disc font is the image "igb/font.png", loaded with the other visual data.
#pragma once

#include <cstdint>

namespace eng {
class TextureAttr;
}

// Entry i = white with alpha i: the built-in font's coverage bytes index it, so its glyphs are
// white with alpha equal to their coverage and a Text's colour tints them.
extern uint32_t g_FontClut[256];
void InitFontClut();

class Font {
public:
    // The built-in font from 256 x 256 coverage bytes, bottom row first.
    explicit Font(const char* pixels);
    // The disc font from an image name ("igb/font.png" is read from "igb/font.igb"); the
    // description file is not read. Without the image the font is not valid (IsValid).
    Font(const char* image, const char* description, float textureWidth, float textureHeight, int columns, int rows);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Cell size, texture steps and the glyph cells from the glyph order; the two ints are not
    // used (columns and rows come from the constructor).
    void InitFont(float textureWidth, float textureHeight, int, int);

    // The top-left corner of c's cell in texture coordinates that grow upward; false for codes
    // below 32 and codes without a glyph.
    bool GetChar(unsigned char c, float& u, float& v) const;
    // Advance width of c in texels at scale 1; 0 for codes below 32, which have no glyph.
    float GetWidth(unsigned char c) const;
    // -24: glyph quads grow upward on the y-down screen.
    float GetHeight() const;
    // The part of the cell's width that c uses, in texture units.
    float GetTexWidth(unsigned char c) const;
    float GetTexHeight() const;

    // The atlas cell of c, or -1.
    int GetCell(unsigned char c) const;
    eng::TextureAttr* GetTexture() const { return m_texture; }
    bool IsValid() const;

    // The glyph order: the character at position k owns cell k.
    static const unsigned char* const s_Lut;

private:
    int m_glyphCells[256];  // for code c, entry (c - 32) mod 256
    int m_columns;
    int m_rows;
    float m_textureWidth;
    float m_textureHeight;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    float m_uStep = 0;
    float m_vStep = 0;
    eng::TextureAttr* m_texture = nullptr;  // one reference owned
};

class FontManager {
public:
    enum FONT_ID {
        FONT_DISC = 0,      // loaded from the disc by Open
        FONT_BUILT_IN = 1,  // made by Init, before any disc access
        FONT_COUNT = 2
    };

    // Makes the built-in font; the disc font does not exist yet.
    static void Init();
    // Loads the disc font (on the data-loading thread). When its image cannot be read the
    // reason goes to stderr and the disc font stays absent.
    static void Open();
    // Deletes both fonts.
    static void Close();
    // The font, or null before it is made (and for an id outside 0-1).
    static Font* GetFont(FONT_ID id);
    static Font* GetFont(int id) { return GetFont(static_cast<FONT_ID>(id)); }
    // The font a Text made without one uses: the disc font, or the built-in font while the
    // disc font is not there.
    static Font* GetDefaultFont();

    static Font* s_pFonts[FONT_COUNT];
};
