/*
 * Supplies the noise, shapes, text masks and colour conversion that movie painters draw with.
 * Painters lay shapes and glyph coverage on a float canvas through its clipped blend and add, and
 * the conversion at the end clamps the colours and packs them as bytes. Two things are shared
 * between threads: the noise lattices, built once under a lock and kept, and the font path, which
 * text rendering reads without one. The font path therefore has to be set before the first text is
 * rendered, above all because painters keep some masks for good.
 */
#include "tools/moviegen/Paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace moviegen {

// Depends on nothing but its arguments, so a pixel or sparkle gets the same value whichever thread
// or frame asks. The sums wrap as unsigned arithmetic, and the constants added to b and c keep a
// zero there from dropping out of the mix.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
// 16777216, just below 1. Converting all 32 bits could round up to 1.
float HashUnit(uint32_t a, uint32_t b, uint32_t c) { return float(Hash(a, b, c) >> 8) / 16777216.0f; }

namespace {

struct Lattice {
    int px = 0, py = 0;
    std::vector<float> v;
    // The mask wraps coordinates only when px and py are powers of two. It handles negatives too:
    // with px = 8, x = -1 reads column 7.
    float At(int x, int y) const { return v[static_cast<size_t>(y & (py - 1)) * px + (x & (px - 1))]; }
    float Sample(float x, float y) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = x - fx, ty = y - fy;
        // The weights have zero slope at the lattice points, so neighbouring cells join without a
        // visible crease.
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const float a = At(ix, iy), b = At(ix + 1, iy), c = At(ix, iy + 1), d = At(ix + 1, iy + 1);
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
    }
};

struct FbmKey {
    int px, py, octaves;
    uint32_t seed;
    bool operator<(const FbmKey& o) const {
        return std::tie(px, py, octaves, seed) < std::tie(o.px, o.py, o.octaves, o.seed);
    }
};

// Returns a reference that outlives the lock: entries are never erased and the vectors sit behind
// unique_ptr, so neither it nor the pointers in recent go stale as the map grows.
const std::vector<Lattice>& Octaves(int px, int py, int octaves, uint32_t seed) {
    static std::mutex m;
    static std::map<FbmKey, std::unique_ptr<std::vector<Lattice>>> fields;
    // Each thread remembers the few fields it used last, so a pixel takes no lock.
    struct Recent {
        FbmKey key{-1, -1, -1, 0};
        const std::vector<Lattice>* field = nullptr;
    };
    thread_local Recent recent[8];
    thread_local int nextSlot = 0;
    const FbmKey key{px, py, octaves, seed};
    for (const Recent& r : recent)
        if (r.field && r.key.px == px && r.key.py == py && r.key.octaves == octaves && r.key.seed == seed)
            return *r.field;
    // Held while a missing field is built, so a second thread wanting the same key waits and then
    // finds it finished.
    std::lock_guard<std::mutex> lock(m);
    auto& f = fields[key];
    if (!f) {
        f = std::make_unique<std::vector<Lattice>>();
        for (int o = 0; o < octaves; ++o) {
            Lattice l;
            // Octave o has its period doubled o times to match its doubled frequency: px = 8 with
            // 4 octaves gives lattices 8, 16, 32 and 64 cells wide.
            l.px = px << o;
            l.py = py << o;
            l.v.resize(static_cast<size_t>(l.px) * l.py);
            const uint32_t s = seed + static_cast<uint32_t>(o) * 101u;
            for (int y = 0; y < l.py; ++y)
                for (int x = 0; x < l.px; ++x)
                    l.v[static_cast<size_t>(y) * l.px + x] =
                        HashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), s);
            f->push_back(std::move(l));
        }
    }
    // Slots are reused in turn, so a thread that cycles through more than eight fields goes back
    // to the lock.
    recent[nextSlot] = {key, f.get()};
    nextSlot = (nextSlot + 1) % 8;
    return *f;
}

}  // namespace

// Dividing by the summed weights keeps the result in 0..1 for any octave count: four octaves weigh
// 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375. At least one octave is needed, or this is 0 / 0.
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed) {
    const std::vector<Lattice>& ls = Octaves(px, py, octaves, seed);
    float sum = 0, amp = 0.5f, norm = 0;
    for (const Lattice& l : ls) {
        sum += amp * l.Sample(x, y);
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}

// r must lie inside the canvas, since At does not check bounds, and feather must be above 0, since
// Smooth divides by it.
void Canvas::DarkBand(const Rect& r, float y0, float y1, float k, float feather) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const float fy = float(y) + 0.5f;
        const float in = Smooth(y0 - feather, y0, fy) * (1 - Smooth(y1, y1 + feather, fy));
        if (in <= 0) continue;
        // Fades the factor from 1 to k: with k = 0.4, a row halfway into the feather (in = 0.5) is
        // multiplied by 0.7.
        const float m = 1 - in * (1 - k);
        for (int x = r.x; x < r.x + r.w; ++x) At(x, y) = At(x, y) * m;
    }
}

void Canvas::ToYuv(YuvPicture& out, uint32_t seed) const {
    out.Resize(w_, h_);
    // The game turns Y, U, V back into red = Y + 358/255 V - 180, blue = Y + 452/255 U - 228 and
    // green = Y + 127/255 (135 - 88/255 U - 182/255 V); these invert it.
    const float k = 127.0f / 255.0f, p = k * 88.0f / 452.0f, q = k * 182.0f / 358.0f;
    thread_local std::vector<float> us, vs;  // kept: big blocks freed every frame stall the threads
    us.resize(static_cast<size_t>(w_) * h_);
    vs.resize(us.size());
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Rgb& c = At(x, y);
            const float r = Clamp01(c.r) * 255, g = Clamp01(c.g) * 255, b = Clamp01(c.b) * 255;
            // Putting the U and V formulas below into the green equation leaves Y as the one
            // unknown, and this is its solution. Black gives Y = 0.33, U = 128.4 and V = 128.0.
            const float Y = (g - 135 * k + p * (b + 228) + q * (r + 180)) / (1 + p + q);
            const size_t i = static_cast<size_t>(y) * w_ + x;
            // A small ordered-noise dither keeps gradients from banding.
            const float d = HashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) - 0.5f;
            // d + 0.5 lies in 0..1 before the cast truncates, so Y = 100.25 becomes 101 for about
            // a quarter of the pixels and 100 for the rest.
            out.y[i] = static_cast<uint8_t>(std::clamp(Y + d + 0.5f, 0.0f, 255.0f));
            us[i] = (b - Y + 228) * 255.0f / 452.0f;
            vs[i] = (r - Y + 180) * 255.0f / 358.0f;
        }
    }
    // U and V are stored at half size, each value the mean of a 2x2 block. The size should be
    // even, as an odd last row or column adds nothing to them.
    const int cw = w_ / 2, ch = h_ / 2;
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            const size_t a = static_cast<size_t>(2 * y) * w_ + 2 * x;
            const float u = (us[a] + us[a + 1] + us[a + w_] + us[a + w_ + 1]) * 0.25f;
            const float v = (vs[a] + vs[a + 1] + vs[a + w_] + vs[a + w_ + 1]) * 0.25f;
            out.u[static_cast<size_t>(y) * cw + x] = static_cast<uint8_t>(std::clamp(u + 0.5f, 0.0f, 255.0f));
            out.v[static_cast<size_t>(y) * cw + x] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
        }
    }
}

// Even-odd fill. Each pixel row is cut by four sample lines, and along each line the overlap with
// a pixel is measured exactly. Coverage is summed first and blended once, so the four lines do not
// blend over one another.
void FillPolygon(Canvas& c, const std::vector<std::pair<float, float>>& pts, Rgb colour, float alpha) {
    if (pts.size() < 3) return;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& p : pts) {
        minX = std::min(minX, p.first);
        maxX = std::max(maxX, p.first);
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(c.Width() - 1, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(c.Height() - 1, int(std::ceil(maxY)));
    thread_local std::vector<float> cover, xs;
    cover.resize(static_cast<size_t>(std::max(0, x1 - x0 + 1)));
    for (int y = y0; y <= y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        for (int s = 0; s < 4; ++s) {
            const float sy = float(y) + (float(s) + 0.5f) / 4;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                auto a = pts[i], b = pts[(i + 1) % pts.size()];
                // Counting one end of an edge but not the other makes a vertex lying on the sample
                // line count properly and leaves out horizontal edges, so crossings come in pairs
                // and the division below is not by zero.
                if ((a.second <= sy) != (b.second <= sy)) {
                    xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
                }
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                const float l = xs[i], r = xs[i + 1];
                for (int x = std::max(x0, int(std::floor(l))); x <= std::min(x1, int(std::floor(r))); ++x) {
                    const float a = std::max(l, float(x)), b = std::min(r, float(x + 1));
                    // A span from 10.25 to 12.5 adds 0.75 / 4 to pixel 10, 1 / 4 to pixel 11 and
                    // 0.5 / 4 to pixel 12.
                    if (b > a) cover[static_cast<size_t>(x - x0)] += (b - a) / 4;
                }
            }
        }
        for (int x = x0; x <= x1; ++x) c.Blend(x, y, colour, cover[static_cast<size_t>(x - x0)] * alpha);
    }
}

void FillCircle(Canvas& c, float cx, float cy, float radius, Rgb colour, float alpha) {
    const int x0 = int(cx - radius - 1), x1 = int(cx + radius + 1), y0 = int(cy - radius - 1),
              y1 = int(cy + radius + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Coverage falls from 1 to 0 over one pixel across the rim; a pixel centre exactly on
            // it gets 0.5.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            c.Blend(x, y, colour, Clamp01(radius - d + 0.5f) * alpha);
        }
}

// The falloff is exp(-(d / radius)^2), so light reaches past radius: 0.37 of it is left there, and
// the cut at 0.002 comes near 2.5 radii, inside the loop's 3. Sums may pass 1, which ToYuv clamps.
void Glow(Canvas& c, float cx, float cy, float radius, Rgb colour) {
    const int r = int(radius * 3);
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            const float dx = (float(x) - cx) / radius, dy = (float(y) - cy) / radius;
            const float k = std::exp(-(dx * dx + dy * dy));
            if (k > 0.002f) c.Add(x, y, colour * k);
        }
}

namespace {
std::string g_fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
void SetFontPath(const std::string& path) { g_fontPath = path; }

// On failure the mask comes back 0 by 0, so drawing it does nothing. Each byte is taken as one
// character code, so text should be plain ASCII.
TextMask RenderText(const std::string& text, int pixelHeight, float cx, float baselineY, float spacing) {
    TextMask m;
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return m;
    FT_Face face;
    if (FT_New_Face(lib, g_fontPath.c_str(), 0, &face)) {
        std::fprintf(stderr, "moviegen: no font at %s\n", g_fontPath.c_str());
        FT_Done_FreeType(lib);
        return m;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
    // Two passes: measure, then draw.
    struct Glyph {
        int x, top, w, h;
        std::vector<uint8_t> bits;
    };
    std::vector<Glyph> glyphs;
    float pen = 0;
    int ascent = 0, descent = 0;
    for (char ch : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        Glyph gl{int(pen) + g->bitmap_left, g->bitmap_top, int(g->bitmap.width), int(g->bitmap.rows), {}};
        // The bitmap has to be copied, because the next FT_Load_Char overwrites the glyph slot.
        // Rows are stepped by pitch, which can be larger than the width.
        for (int r = 0; r < gl.h; ++r)
            for (int x = 0; x < gl.w; ++x) gl.bits.push_back(g->bitmap.buffer[r * g->bitmap.pitch + x]);
        ascent = std::max(ascent, gl.top);
        descent = std::max(descent, gl.h - gl.top);
        glyphs.push_back(std::move(gl));
        // FreeType gives the advance in 64ths of a pixel.
        pen += float(g->advance.x) / 64.0f + spacing;
    }
    const int width = int(pen - spacing) + 2;
    m.w = width;
    m.h = ascent + descent + 2;
    m.left = int(cx - float(width) / 2);
    // Mask row ascent is the baseline, so the mask starts that many rows above it.
    m.top = int(baselineY) - ascent;
    m.a.assign(static_cast<size_t>(m.w) * m.h, 0.0f);
    for (auto& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int x = 0; x < g.w; ++x) {
                const int mx = g.x + x, my = ascent - g.top + r;
                if (mx < 0 || my < 0 || mx >= m.w || my >= m.h) continue;
                float& a = m.a[static_cast<size_t>(my) * m.w + mx];
                // Where neighbouring glyphs overlap, the larger coverage wins, so the seam is not
                // covered twice.
                a = std::max(a, float(g.bits[static_cast<size_t>(r) * g.w + x]) / 255.0f);
            }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return m;
}

void DrawMask(Canvas& c, const TextMask& m, Rgb colour, float alpha) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            c.Blend(m.left + x, m.top + y, colour, m.a[static_cast<size_t>(y) * m.w + x] * alpha);
}

}  // namespace moviegen
