/*
 * Maps character codes to atlas cells, texture coordinates and advance widths for two bitmap
 * fonts, and picks the one that text gets by default. Each Font constructor makes its texture in
 * its own way, then calls InitFont, which derives the texture steps and the code-to-cell table
 * that the glyph queries read. FontManager owns both fonts: Init makes the built-in one, Open adds
 * the disc one or leaves its slot empty, and GetDefaultFont falls back to the built-in font while
 * that slot is empty.
 */
#include "ui/Font.h"

#include <string>

#include "engine/attrs.h"
#include "engine/files.h"
#include "engine/image.h"
#include "platform/log.h"
#include "ui/FontData.h"
#include "ui/FontLayout.h"

uint32_t g_FontClut[256];

void InitFontClut() {
    for (uint32_t i = 0; i < 256; ++i) {
        g_FontClut[i] = 0xFFFFFF00u | i;  // 0xRRGGBBAA
    }
}

const unsigned char* const Font::s_Lut = fontlayout::kGlyphOrder;

namespace {

eng::TextureAttr* MakeTexture(eng::Image* image) {
    // The new texture's reference passes to the caller; Font keeps it until its destructor.
    // Clamping stops filtering at an atlas edge from picking up texels of the opposite edge.
    eng::TextureAttr* texture = eng::TextureAttr::Create();
    texture->SetImage(image, 0);
    texture->SetWrapS(eng::TextureWrap::Clamp);
    texture->SetWrapT(eng::TextureWrap::Clamp);
    return texture;
}

}  // namespace

Font::Font(const char* pixels)
    : m_columns(fontlayout::kColumns),
      m_rows(fontlayout::kRows),
      m_textureWidth(fontlayout::kTextureSize),
      m_textureHeight(fontlayout::kTextureSize) {
    InitFontClut();
    eng::Image* image =
        eng::Image::Create(fontlayout::kTextureSize, fontlayout::kTextureSize, eng::ImageFormat::Indexed8, pixels);
    if (image != nullptr) {
        image->SetName("font_builtin");
        image->SetColourTable(g_FontClut, 256);
        m_texture = MakeTexture(image);
        image->Release();  // the texture holds its own reference
    }
    InitFont(m_textureWidth, m_textureHeight, m_columns, m_rows);
}

Font::Font(const char* image, const char* /*description*/, float textureWidth, float textureHeight, int columns,
           int rows)
    : m_columns(columns), m_rows(rows), m_textureWidth(textureWidth), m_textureHeight(textureHeight) {
    // Images are named as ".png" files and read from the ".igb" file of the same name.
    std::string file = image ? image : "";
    // Swaps the last three characters, so "igb/font.png" becomes "igb/font.igb". A null or shorter
    // name skips the load and ends in the error below.
    if (file.size() >= 3) {
        file.replace(file.size() - 3, 3, "igb");
        if (eng::Image* loaded = eng::ReadImageEntry(file, "myImage")) {
            loaded->SetName(image);
            m_texture = MakeTexture(loaded);
            loaded->Release();
        }
    }
    if (m_texture == nullptr) {
        plat::Error("font: cannot load the font image \"%s\"\n", image ? image : "");
    }
    // Runs even without a texture, so cells and widths can still be queried while IsValid returns
    // false.
    InitFont(textureWidth, textureHeight, columns, rows);
}

Font::~Font() { eng::ReleaseRef(m_texture); }

void Font::InitFont(float textureWidth, float textureHeight, int, int) {
    m_cellWidth = fontlayout::kCellWidth;
    m_cellHeight = fontlayout::kCellHeight;
    // The share of the texture that one cell spans: 20 / 256 = 0.078125 across and 24 / 256 =
    // 0.09375 down.
    m_uStep = static_cast<float>(m_cellWidth) / textureWidth;
    m_vStep = static_cast<float>(m_cellHeight) / textureHeight;
    for (int& cell : m_glyphCells) {
        cell = -1;
    }
    // A code that stands more than once keeps its first position.
    for (int k = 0; k < fontlayout::kGlyphCount; ++k) {
        // 'A' (65) fills entry 33 with cell 0. The space stands at several positions, the first
        // being 27, so it keeps cell 27.
        int& cell = m_glyphCells[(s_Lut[k] - fontlayout::kFirstCode) & 255];
        if (cell < 0) {
            cell = k;
        }
    }
}

int Font::GetCell(unsigned char c) const {
    if (c < fontlayout::kFirstCode) {
        return -1;
    }
    return m_glyphCells[c - fontlayout::kFirstCode];
}

bool Font::GetChar(unsigned char c, float& u, float& v) const {
    const int cell = GetCell(c);
    if (cell < 0 || m_columns <= 0) {
        return false;
    }
    // '0' owns cell 36, which is column 0 of row 3: u = 0 and v = 1 - 3 * 0.09375 = 0.71875. Rows
    // count down from the top while v grows upward, hence the subtraction.
    u = static_cast<float>(cell % m_columns) * m_uStep;
    v = 1.0f - static_cast<float>(cell / m_columns) * m_vStep;
    return true;
}

float Font::GetWidth(unsigned char c) const {
    if (c < fontlayout::kFirstCode) {
        return 0.0f;
    }
    return g_FontWidthTable[c - fontlayout::kFirstCode];
}

float Font::GetHeight() const { return -static_cast<float>(m_cellHeight); }

// The cell width cancels out: a glyph 10 texels wide gives 10 / 256 = 0.0390625.
float Font::GetTexWidth(unsigned char c) const { return m_uStep * GetWidth(c) / static_cast<float>(m_cellWidth); }

float Font::GetTexHeight() const { return -m_vStep; }

bool Font::IsValid() const { return m_texture != nullptr && m_texture->GetImage(0) != nullptr; }

// ---- FontManager

Font* FontManager::s_pFonts[FontManager::FONT_COUNT] = {nullptr, nullptr};

void FontManager::Init() {
    delete s_pFonts[FONT_DISC];
    s_pFonts[FONT_DISC] = nullptr;
    delete s_pFonts[FONT_BUILT_IN];
    s_pFonts[FONT_BUILT_IN] = new Font(reinterpret_cast<const char*>(g_FontPlainPixels));
}

void FontManager::Open() {
    delete s_pFonts[FONT_DISC];
    Font* font = new Font("igb/font.png", "igb/font.txt", 256, 256, 12, 10);
    // An invalid font is dropped instead of stored, because GetDefaultFont tests the slot only for
    // null.
    if (!font->IsValid()) {
        delete font;
        font = nullptr;
    }
    s_pFonts[FONT_DISC] = font;
}

void FontManager::Close() {
    for (Font*& font : s_pFonts) {
        delete font;
        font = nullptr;
    }
}

Font* FontManager::GetFont(FONT_ID id) {
    // The int overload casts without a check, so out-of-range ids are caught here.
    if (id < 0 || id >= FONT_COUNT) {
        return nullptr;
    }
    return s_pFonts[id];
}

Font* FontManager::GetDefaultFont() { return s_pFonts[FONT_DISC] ? s_pFonts[FONT_DISC] : s_pFonts[FONT_BUILT_IN]; }
