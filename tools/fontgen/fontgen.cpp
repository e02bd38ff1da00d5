// Renders the game's two bitmap fonts from a TrueType font (DejaVu Sans Bold) with FreeType,
// into the shared atlas layout of ui/FontLayout.h:
//   - the built-in font: 65,536 coverage bytes (rows bottom-up) and the width table, written as
//     a C++ source compiled into the game;
//   - the disc font: the same metrics, drawn a little smaller with a dark outline, as an RGBA
//     PNG image "myImage" inside a glTF binary file (igb/font.igb).
// Each glyph sits inside its cell's left `width` texels with one texel of margin all round;
// a glyph too wide for its width is narrowed, one too tall for the cell is shrunk. The output is
// the same, byte for byte, on every run.
//
// Usage: fontgen <font.ttf> <FontData.cpp> <font.igb> [<preview folder>]
// FONTGEN_VERBOSE=1 lists the glyphs that had to be narrowed or shrunk.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_STROKER_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/discgen/Gltf.h"
#include "tools/png/Png.h"
#include "ui/FontLayout.h"

namespace {

using namespace fontlayout;

constexpr int kAtlasBytes = kTextureSize * kTextureSize;

// The two looks. Sizes are pixels per em; the baseline is counted in texels from the cell's top
// (the outline needs a texel more below the baseline for the cedilla and the descenders).
struct Style {
    const char* name;
    int pixelSize;
    double stroke;  // outline radius in texels, 0 for none
    int baseline;
};
constexpr Style kPlain = {"plain", 19, 0.0, 19};
constexpr Style kOutlined = {"outlined", 18, 1.0, 18};
constexpr double kMinNarrowing = 0.7;

// Widths the game's layout prescribes; every other glyph takes its font advance.
float PrescribedWidth(unsigned char c) {
    switch (c) {
        case ' ':
        case '_':
        case kTradeMarkCode: return 20;
        case 'A':
        case 'I': return 15;
        case 'M':
        case 'W': return 16;
        case '.':
        case ',':
        case ':': return 6;
        case '!': return 8;
        case '-': return 13;
        case '%': return 15;
        default: break;
    }
    if (c >= '0' && c <= '9') {
        return 16;
    }
    return 0;
}

// Capital letters, plain and accented (not the ligature Æ), keep to the layout's 15 to 17
// texels, so that a line of capitals runs at an even pace.
constexpr float kMinCapitalWidth = 15;
constexpr float kMaxCapitalWidth = 17;
bool IsCapital(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD && c != 0xC6 && c != 0xD7); }

// What each cell shows: a list of Unicode characters set side by side (empty: nothing).
std::vector<FT_ULong> CellCharacters(int cell) {
    const unsigned char c = kGlyphOrder[cell];
    if (CellOf(c) != cell || c == ' ' || c == '_') {
        return {};  // empty cells and unreachable fillers
    }
    if (c == kTradeMarkCode) {
        return {0x2122};
    }
    if (c == kOkCode) {
        return {'O', 'K'};
    }
    return {c};  // Latin-1 is the first block of Unicode
}

bool g_failed = false;

void Fail(const std::string& message) {
    std::cerr << "fontgen: " << message << "\n";
    g_failed = true;
}

struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
};

// One glyph outline placed at pen x (26.6), owned by the caller.
FT_Glyph LoadPart(Face& f, FT_ULong character, FT_Pos penX) {
    const FT_UInt index = FT_Get_Char_Index(f.face, character);
    if (index == 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "the font has no glyph for U+%04lX", character);
        Fail(buffer);
        return nullptr;
    }
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        Fail("cannot load a glyph");
        return nullptr;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(f.face->glyph, &glyph) != 0 || glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        Fail("glyph is not an outline");
        if (glyph) {
            FT_Done_Glyph(glyph);
        }
        return nullptr;
    }
    FT_Vector delta = {penX, 0};
    FT_Glyph_Transform(glyph, nullptr, &delta);
    return glyph;
}

// The unhinted advance of a character in texels.
double Advance(Face& f, FT_ULong character) {
    const FT_UInt index = FT_Get_Char_Index(f.face, character);
    if (index == 0 || FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return 0;
    }
    return f.face->glyph->linearHoriAdvance / 65536.0;
}

// The parts of a cell's drawing at the style's size, pen at the origin on the baseline.
std::vector<FT_Glyph> LoadShape(Face& f, int cell, const Style& style) {
    FT_Set_Pixel_Sizes(f.face, 0, style.pixelSize);
    std::vector<FT_Glyph> parts;
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (FT_ULong ch : CellCharacters(cell)) {
        const FT_UInt index = FT_Get_Char_Index(f.face, ch);
        if (previous && index && FT_HAS_KERNING(f.face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(f.face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) {
                pen += kern.x;
            }
        }
        FT_Glyph part = LoadPart(f, ch, pen);
        if (!part) {
            break;
        }
        parts.push_back(part);
        pen += f.face->glyph->linearHoriAdvance >> 10;  // 16.16 to 26.6
        previous = index;
    }
    return parts;
}

void FreeShape(std::vector<FT_Glyph>& parts) {
    for (FT_Glyph g : parts) {
        FT_Done_Glyph(g);
    }
    parts.clear();
}

// Copies of the parts scaled about the origin, grown by the stroke when asked.
std::vector<FT_Glyph> Transformed(Face& f, const std::vector<FT_Glyph>& parts, double sx, double sy, double stroke) {
    std::vector<FT_Glyph> out;
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(sx * 65536.0));
    m.xy = 0;
    m.yx = 0;
    m.yy = static_cast<FT_Fixed>(std::lround(sy * 65536.0));
    for (FT_Glyph p : parts) {
        FT_Glyph g = nullptr;
        FT_Glyph_Copy(p, &g);
        FT_Glyph_Transform(g, &m, nullptr);
        if (stroke > 0) {
            FT_Stroker_Set(f.stroker, static_cast<FT_Fixed>(std::lround(stroke * 64)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&g, f.stroker, 0, 1);
        }
        out.push_back(g);
    }
    return out;
}

bool Bounds(const std::vector<FT_Glyph>& parts, FT_BBox& box) {
    bool any = false;
    for (FT_Glyph g : parts) {
        FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(g)->outline;
        if (outline.n_points == 0) {
            continue;
        }
        FT_BBox b;
        FT_Outline_Get_BBox(&outline, &b);
        if (!any) {
            box = b;
            any = true;
        } else {
            box.xMin = std::min(box.xMin, b.xMin);
            box.yMin = std::min(box.yMin, b.yMin);
            box.xMax = std::max(box.xMax, b.xMax);
            box.yMax = std::max(box.yMax, b.yMax);
        }
    }
    return any;
}

// Coverage of the parts, moved by (dx, dy) in 26.6, in a cell bitmap (top row first).
void RenderInto(Face& f, const std::vector<FT_Glyph>& parts, FT_Pos dx, FT_Pos dy,
                std::array<uint8_t, kCellWidth * kCellHeight>& cell) {
    cell.fill(0);
    FT_Bitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    bitmap.rows = kCellHeight;
    bitmap.width = kCellWidth;
    bitmap.pitch = kCellWidth;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    bitmap.buffer = cell.data();
    for (FT_Glyph g : parts) {
        FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(g)->outline;
        FT_Outline_Translate(&outline, dx, dy);
        FT_Outline_Get_Bitmap(f.library, &outline, &bitmap);
        FT_Outline_Translate(&outline, -dx, -dy);
    }
}

struct CellImage {
    std::array<uint8_t, kCellWidth * kCellHeight> fill{};
    std::array<uint8_t, kCellWidth * kCellHeight> grown{};  // fill plus outline (outlined style)
};

struct Fit {
    double sx = 1, scale = 1;
};

// Draws one cell in one style so that its ink lies in columns 1 .. width-2 and rows 1 .. 22.
CellImage DrawCell(Face& f, int cell, int width, const Style& style, Fit* fitOut) {
    CellImage image;
    std::vector<FT_Glyph> parts = LoadShape(f, cell, style);
    if (parts.empty()) {
        return image;
    }
    const FT_Pos available = static_cast<FT_Pos>(width - 2) * 64;
    const FT_Pos top = static_cast<FT_Pos>(style.baseline - 1) * 64;                   // above it
    const FT_Pos bottom = static_cast<FT_Pos>(kCellHeight - 1 - style.baseline) * 64;  // below
    Fit fit;
    FT_BBox box{};
    std::vector<FT_Glyph> outer;
    for (int attempt = 0; attempt < 40; ++attempt) {
        FreeShape(outer);
        outer = Transformed(f, parts, fit.sx * fit.scale, fit.scale, style.stroke);
        if (!Bounds(outer, box)) {
            break;
        }
        const FT_Pos w = box.xMax - box.xMin;
        if (box.yMax > top || -box.yMin > bottom) {
            const double over = std::max(static_cast<double>(box.yMax) / top, static_cast<double>(-box.yMin) / bottom);
            fit.scale *= 0.995 / over;
            continue;
        }
        if (w > available) {
            // Narrow the glyph, but not below 70%; beyond that shrink it as a whole, which
            // keeps small round marks round.
            const double need = 0.995 * static_cast<double>(available) / static_cast<double>(w);
            const double narrowed = std::max(fit.sx * need, std::min(fit.sx, kMinNarrowing));
            fit.scale *= fit.sx * need / narrowed;
            fit.sx = narrowed;
            continue;
        }
        break;
    }
    // Centre the ink in the glyph's width, on whole texels where that still fits so that stems
    // stay sharp.
    const FT_Pos slack = available - (box.xMax - box.xMin);
    const FT_Pos exact = 64 + slack / 2 - box.xMin;
    FT_Pos dx = exact;
    for (FT_Pos candidate : {(exact + 32) & ~FT_Pos{63}, exact & ~FT_Pos{63}, (exact + 63) & ~FT_Pos{63}}) {
        if (box.xMin + candidate >= 64 && box.xMax + candidate <= available + 64) {
            dx = candidate;
            break;
        }
    }
    const FT_Pos dy = static_cast<FT_Pos>(kCellHeight - style.baseline) * 64;
    std::vector<FT_Glyph> inner = Transformed(f, parts, fit.sx * fit.scale, fit.scale, 0);
    RenderInto(f, inner, dx, dy, image.fill);
    RenderInto(f, outer, dx, dy, image.grown);
    FreeShape(inner);
    FreeShape(outer);
    FreeShape(parts);
    if (fitOut) {
        *fitOut = fit;
    }
    return image;
}

// Checks that nothing was drawn outside the glyph's box inside its cell.
void CheckMargins(const CellImage& image, int cell, int width, const Style& style) {
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const bool inside = x >= 1 && x <= width - 2 && y >= 1 && y <= kCellHeight - 2;
            if (!inside && (image.fill[y * kCellWidth + x] || image.grown[y * kCellWidth + x])) {
                Fail(std::string(style.name) + " cell " + std::to_string(cell) + " draws outside its width");
                return;
            }
        }
    }
}

// ---- File writing ----

bool WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::vector<uint8_t> previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (previous == bytes) {
                return true;
            }
        }
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            Fail("cannot write " + temporary);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail("cannot write " + path);
        return false;
    }
    return true;
}

std::string CppSource(const std::vector<uint8_t>& bottomUp, const std::vector<float>& widths) {
    std::ostringstream out;
    out << "// Made by tools/fontgen from DejaVu Sans Bold at build time. Do not edit.\n"
           "#include \"ui/FontData.h\"\n\n"
           "const unsigned char g_FontPlainPixels[fontlayout::kTextureSize * "
           "fontlayout::kTextureSize] = {\n";
    for (size_t i = 0; i < bottomUp.size(); i += 32) {
        out << "   ";
        for (size_t k = i; k < i + 32; ++k) {
            out << " " << static_cast<int>(bottomUp[k]) << ",";
        }
        out << "\n";
    }
    out << "};\n\n// Codes 32 to 255.\nconst float g_FontWidthTable[fontlayout::kWidthCount] = {\n";
    for (int i = 0; i < kWidthCount; i += 16) {
        out << "   ";
        for (int k = i; k < i + 16; ++k) {
            out << " " << static_cast<int>(widths[k]) << ".0f,";
        }
        out << "  // " << (i + kFirstCode) << "-" << (i + kFirstCode + 15) << "\n";
    }
    out << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: fontgen <font.ttf> <FontData.cpp> <font.igb | -> [<preview folder>]\n";
        return 2;
    }
    Face f;
    if (FT_Init_FreeType(&f.library) != 0 || FT_New_Face(f.library, argv[1], 0, &f.face) != 0 ||
        FT_Stroker_New(f.library, &f.stroker) != 0) {
        std::cerr << "fontgen: cannot open the font " << argv[1] << "\n";
        return 1;
    }

    // Widths: prescribed, else the plain style's advance clamped to the layout's range; codes
    // without a glyph advance a whole cell.
    FT_Set_Pixel_Sizes(f.face, 0, kPlain.pixelSize);
    std::vector<float> widths(kWidthCount, kMaxWidth);
    std::vector<int> cellWidth(kColumns * kRows, 0);
    for (int cell = 0; cell < kGlyphCount; ++cell) {
        const unsigned char c = kGlyphOrder[cell];
        if (CellOf(c) != cell) {
            continue;
        }
        float w = PrescribedWidth(c);
        if (w == 0) {
            const std::vector<FT_ULong> chars = CellCharacters(cell);
            w = chars.size() == 1 ? static_cast<float>(std::lround(Advance(f, chars[0]))) : kMaxWidth;
            w = IsCapital(c) ? std::clamp(w, kMinCapitalWidth, kMaxCapitalWidth) : std::clamp(w, kMinWidth, kMaxWidth);
        }
        widths[c - kFirstCode] = w;
        cellWidth[cell] = static_cast<int>(w);
    }

    std::vector<uint8_t> plain(kAtlasBytes, 0);         // top row first
    std::vector<uint8_t> outlined(kAtlasBytes * 4, 0);  // RGBA, top row first
    for (int cell = 0; cell < kGlyphCount; ++cell) {
        if (cellWidth[cell] == 0) {
            continue;
        }
        const int x0 = (cell % kColumns) * kCellWidth;
        const int y0 = (cell / kColumns) * kCellHeight;
        Fit plainFit, outlinedFit;
        const CellImage a = DrawCell(f, cell, cellWidth[cell], kPlain, &plainFit);
        const CellImage b = DrawCell(f, cell, cellWidth[cell], kOutlined, &outlinedFit);
        CheckMargins(a, cell, cellWidth[cell], kPlain);
        CheckMargins(b, cell, cellWidth[cell], kOutlined);
        if (std::getenv("FONTGEN_VERBOSE") &&
            (plainFit.sx < 1 || plainFit.scale < 1 || outlinedFit.sx < 1 || outlinedFit.scale < 1)) {
            std::fprintf(stderr, "fontgen: cell %3d (0x%02X) width %2d narrowed %.2f/%.2f shrunk %.2f/%.2f\n", cell,
                         kGlyphOrder[cell], cellWidth[cell], plainFit.sx, outlinedFit.sx, plainFit.scale,
                         outlinedFit.scale);
        }
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const size_t at = static_cast<size_t>(y0 + y) * kTextureSize + (x0 + x);
                plain[at] = a.fill[y * kCellWidth + x];
                // White fill over a black outline, straight alpha.
                const int fill = b.fill[y * kCellWidth + x];
                const int alpha = std::max(fill, static_cast<int>(b.grown[y * kCellWidth + x]));
                const int grey = alpha ? (fill * 255 + alpha / 2) / alpha : 255;
                outlined[at * 4 + 0] = static_cast<uint8_t>(grey);
                outlined[at * 4 + 1] = static_cast<uint8_t>(grey);
                outlined[at * 4 + 2] = static_cast<uint8_t>(grey);
                outlined[at * 4 + 3] = static_cast<uint8_t>(alpha);
            }
        }
    }
    FT_Stroker_Done(f.stroker);
    FT_Done_Face(f.face);
    FT_Done_FreeType(f.library);
    if (g_failed) {
        return 1;
    }

    std::vector<uint8_t> bottomUp(kAtlasBytes);
    for (int y = 0; y < kTextureSize; ++y) {
        std::memcpy(&bottomUp[static_cast<size_t>(y) * kTextureSize],
                    &plain[static_cast<size_t>(kTextureSize - 1 - y) * kTextureSize], kTextureSize);
    }
    const std::string cpp = CppSource(bottomUp, widths);
    WriteFileIfChanged(argv[2], std::vector<uint8_t>(cpp.begin(), cpp.end()));
    // The disc font is an image file like the disc builder's: its PNG as the image "myImage".
    // "-": a build that reads another build's disc writes no disc font.
    if (std::string(argv[3]) != "-") {
        discgen::GltfWriter image;
        image.AddImage("myImage", toolpng::EncodePng(kTextureSize, kTextureSize, outlined));
        WriteFileIfChanged(argv[3], image.Glb());
    }

    if (argc == 5) {
        // Previews for people: both atlases three times enlarged on grey, cell grid in blue.
        const std::string folder = argv[4];
        const int zoom = 3;
        const int size = kTextureSize * zoom;
        for (int which = 0; which < 2; ++which) {
            std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const int tx = x / zoom, ty = y / zoom;
                    const size_t at = static_cast<size_t>(ty) * kTextureSize + tx;
                    double r, g, b;
                    const double bg = 96;
                    if (which == 0) {
                        const double a = plain[at] / 255.0;
                        r = g = b = bg + (255 - bg) * a;
                    } else {
                        const double a = outlined[at * 4 + 3] / 255.0;
                        const double c = outlined[at * 4];
                        r = bg + (c - bg) * a;
                        g = bg + (255 * (c / 255.0) - bg) * a;
                        b = bg + (255 * (c / 255.0) - bg) * a;
                    }
                    const bool grid = (x % (kCellWidth * zoom) == 0 && tx < kColumns * kCellWidth) ||
                                      (y % (kCellHeight * zoom) == 0 && ty < kRows * kCellHeight);
                    uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
                    p[0] = static_cast<uint8_t>(grid ? 40 : r);
                    p[1] = static_cast<uint8_t>(grid ? 60 : g);
                    p[2] = static_cast<uint8_t>(grid ? 160 : b);
                }
            }
            WriteFileIfChanged(folder + (which == 0 ? "/font_plain.png" : "/font_outlined.png"),
                               toolpng::EncodePng(size, size, rgba));
        }
    }
    return g_failed ? 1 : 0;
}
