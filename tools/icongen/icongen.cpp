// Makes "banner.tpl" (one 96x32 C8 texture: MOXOLAR on a dusk sky beside the cube) and
// "memorycube.tpl" (eight 32x32 C8 frames: the cube's quarter turn, looping) with 16-bit RGB5A3
// palettes, big-endian, texels in 8x4 tiles. The icon frames all carry the same palette, since
// the card menu uses one for all of them.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1. Mix can leave a partial alpha, which Encode stores in 3 bits.
struct Rgba {
    float r, g, b, a;
};

// An 8-bit indexed picture and its palette (at most 256 colours).
struct Picture {
    int width, height;
    // One palette entry number per pixel, row by row from the top; Tpl cuts this into tiles later.
    std::vector<uint8_t> index;
};

// Entries are only appended, never moved or removed, so numbers handed out earlier stay valid
// while later pictures add colours to the same palette.
class Palette {
public:
    // The entry of a colour (quantised to what RGB5A3 keeps), added when new.
    uint8_t Of(Rgba c) {
        // Comparing encoded values instead of floats makes shades that end up identical in 16 bits
        // share one entry.
        uint16_t v = Encode(c);
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (m_Entries[i] == v) return static_cast<uint8_t>(i);
        // An index has 8 bits, so a 257th colour gets the closest existing entry and the palette
        // stays as it is.
        if (m_Entries.size() == 256) return Nearest(v);
        m_Entries.push_back(v);
        return static_cast<uint8_t>(m_Entries.size() - 1);
    }
    std::array<uint16_t, 256> Entries() const {
        // Entries not in use stay 0, which reads as fully transparent black.
        std::array<uint16_t, 256> e{};
        std::copy(m_Entries.begin(), m_Entries.end(), e.begin());
        return e;
    }

private:
    static int Q(float v, int bits) {
        // Rounds to the nearest step, halves upwards: 0.5 in 5 bits is 15.5 and becomes 16. The
        // clamp keeps a value outside 0 to 1 from spilling into the neighbouring channel's bits.
        return std::clamp(static_cast<int>(std::lround(v * ((1 << bits) - 1))), 0, (1 << bits) - 1);
    }
    static uint16_t Encode(Rgba c) {
        // The top bit marks an opaque colour with 5 bits per channel. The word's ink {1, 0.85,
        // 0.35, 1} gives 31, 26 and 11, so 0xFF4B.
        if (c.a >= 0.999f) return static_cast<uint16_t>(0x8000 | Q(c.r, 5) << 10 | Q(c.g, 5) << 5 | Q(c.b, 5));
        // Here the top bit stays clear: 3 bits of alpha, then 4 bits per channel. An alpha of 0.75
        // is stored as 5 of 7.
        return static_cast<uint16_t>(Q(c.a, 3) << 12 | Q(c.r, 4) << 8 | Q(c.g, 4) << 4 | Q(c.b, 4));
    }
    uint8_t Nearest(uint16_t v) const {
        // Brings both layouts to roughly 0 to 255, so that an opaque and a translucent entry can
        // be compared. The opaque form tops out at 31 * 8 = 248.
        auto channels = [](uint16_t e, int* out) {
            if (e & 0x8000) {
                out[0] = (e >> 10 & 31) * 8, out[1] = (e >> 5 & 31) * 8, out[2] = (e & 31) * 8, out[3] = 255;
            } else {
                out[0] = (e >> 8 & 15) * 17, out[1] = (e >> 4 & 15) * 17, out[2] = (e & 15) * 17,
                out[3] = (e >> 12 & 7) * 36;
            }
        };
        int a[4], b[4];
        channels(v, a);
        size_t best = 0;
        int bestD = 1 << 30;
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            channels(m_Entries[i], b);
            int d = 0;
            for (int k = 0; k < 4; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
            // The strict comparison keeps the earlier entry on a tie. The largest possible
            // distance, about 260,000, is far below the starting value, so the first entry is
            // always taken as a candidate.
            if (d < bestD) bestD = d, best = i;
        }
        return static_cast<uint8_t>(best);
    }
    std::vector<uint16_t> m_Entries;
};

// Alpha is blended like the colour channels. t is not clamped, so callers keep it between 0 and 1.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Factors above 1 brighten a colour until its channels cap at 1; alpha is left alone.
Rgba Scale(Rgba c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// A true-colour canvas drawn on, then indexed.
struct Canvas {
    int width, height;
    std::vector<Rgba> px;
    Canvas(int w, int h, Rgba fill) : width(w), height(h), px(static_cast<size_t>(w * h), fill) {}
    void Set(int x, int y, Rgba c) {
        // Pixels off the canvas are dropped silently. Others are overwritten without blending,
        // unlike in Polygon.
        if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<size_t>(y * width + x)] = c;
    }
    // A convex polygon, filled where the pixel centre is inside (4x4 samples blend the edges).
    void Polygon(const std::vector<std::array<float, 2>>& pts, Rgba c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int in = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        float px0 = x + (sx + 0.5f) / 4, py0 = y + (sy + 0.5f) / 4;
                        bool inside = true;
                        float sign = 0;
                        for (size_t i = 0; i < pts.size() && inside; ++i) {
                            const auto& a = pts[i];
                            const auto& b = pts[(i + 1) % pts.size()];
                            // The sign tells on which side of edge a-b the sample lies. It must
                            // agree for all edges, so corners may run either way round but must be
                            // in order; a sample exactly on an edge does not count against it.
                            float cross = (b[0] - a[0]) * (py0 - a[1]) - (b[1] - a[1]) * (px0 - a[0]);
                            if (cross != 0) {
                                if (sign == 0)
                                    sign = cross;
                                else if ((cross > 0) != (sign > 0))
                                    inside = false;
                            }
                        }
                        in += inside;
                    }
                // The rounding below works in quarters: 1 sample of 16 gives 0 and leaves the
                // pixel unchanged, 7 give 0.5, and 14 or more cover it fully.
                if (in) {
                    Rgba& d = px[static_cast<size_t>(y * width + x)];
                    float t = in / 16.0f;
                    // Quantise coverage so the palette stays small.
                    t = std::round(t * 4) / 4;
                    d = Mix(d, c, t);
                }
            }
    }
};

// A cube of three visible faces turned by angle (radians) about the vertical axis, seen from
// slightly above; sides in the game's face colours, or all in the first one (so that a quarter
// turn ends where it began).
void DrawCube(Canvas& c, float cx, float cy, float size, float angle, bool oneColour) {
    const Rgba faces[4] = {
        {0.93f, 0.22f, 0.18f, 1}, {0.20f, 0.55f, 0.95f, 1}, {0.98f, 0.80f, 0.15f, 1}, {0.25f, 0.80f, 0.35f, 1}};
    const Rgba top = {0.95f, 0.95f, 0.98f, 1};
    const float tilt = 0.42f;  // how much of the top shows
    // Turns the point about the vertical axis, then flattens it. A larger rz is nearer the viewer
    // and lands lower on the canvas, which is what brings the top face into view.
    auto project = [&](float x, float y, float z) {
        float rx = x * std::cos(angle) - z * std::sin(angle);
        float rz = x * std::sin(angle) + z * std::cos(angle);
        return std::array<float, 2>{cx + rx * size, cy - y * size * 0.86f + rz * size * tilt};
    };
    const float h = 0.5f;
    // Side faces, back ones first (those whose normal points away are skipped).
    struct Side {
        float nx, nz;
        int colour;
    };
    std::vector<Side> sides = {{0, 1, 0}, {1, 0, 1}, {0, -1, 2}, {-1, 0, 3}};
    std::vector<std::pair<float, Side>> order;
    for (const Side& s : sides) {
        float rz = s.nx * std::sin(angle) + s.nz * std::cos(angle);
        // At most two sides pass. At the banner's angle of 0.55 these are side 0 with depth 0.85
        // and side 1 with depth 0.52.
        if (rz > 0.001f) order.push_back({rz, s});
    }
    // The side facing the viewer most is painted last, so its blended edge lies over the other's
    // at the shared corner.
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [depth, s] : order) {
        // The normal turned by a quarter within the ground plane; h times it reaches from the
        // middle of a side to its vertical edges.
        float tx = -s.nz, tz = s.nx;  // along the face
        std::vector<std::array<float, 2>> q = {
            project(s.nx * h - tx * h, -h, s.nz * h - tz * h), project(s.nx * h + tx * h, -h, s.nz * h + tz * h),
            project(s.nx * h + tx * h, h, s.nz * h + tz * h), project(s.nx * h - tx * h, h, s.nz * h - tz * h)};
        // Light from the front left: brighter the more a side faces it.
        float sx = s.nx * std::cos(angle) - s.nz * std::sin(angle);
        // In the banner, side 0 gets about 0.92 and side 1 about 0.56, which is what sets the two
        // apart.
        float light = 0.6f + 0.25f * depth - 0.2f * sx;
        // With one colour, entry 1 (blue) serves every side, so a quarter turn puts an identical
        // side where the last one stood.
        const Rgba face = faces[oneColour ? 1 : s.colour];
        c.Polygon(q, Scale(face, light));
        // A darker inner square, like the tiles of a face.
        const float k = 0.62f;
        std::vector<std::array<float, 2>> inner = {project(s.nx * h - tx * h * k, -h * k, s.nz * h - tz * h * k),
                                                   project(s.nx * h + tx * h * k, -h * k, s.nz * h + tz * h * k),
                                                   project(s.nx * h + tx * h * k, h * k, s.nz * h + tz * h * k),
                                                   project(s.nx * h - tx * h * k, h * k, s.nz * h - tz * h * k)};
        // The inner square reaches 62% of the way to the edges and takes 1.18 times the side's
        // light. On the banner's red side that is about 1.08, where Scale caps the red channel.
        c.Polygon(inner, Scale(face, light * 1.18f));
    }
    // Painted after the sides, so it covers their blended upper edges. It takes no light factor
    // and looks the same at every angle.
    c.Polygon({project(-h, h, -h), project(h, h, -h), project(h, h, h), project(-h, h, h)}, top);
}

// 5x7 capitals for the banner's word.
const char* Glyph(char ch) {
    // Each string holds seven rows of five, top row first, read as g[gy * 5 + gx]. Other
    // characters come out blank but still take up a letter's width.
    switch (ch) {
        case 'M': return "10001110111010110001100011000110001";
        case 'O': return "01110100011000110001100011000101110";
        case 'X': return "10001100010101000100010101000110001";
        case 'L': return "10000100001000010000100001000011111";
        case 'A': return "01110100011000111111100011000110001";
        case 'R': return "11110100011000111110101001001010001";
        default: return "00000000000000000000000000000000000";
    }
}

void DrawWord(Canvas& c, const char* word, int x0, int y0, Rgba ink, Rgba shadow) {
    // The shadow of the whole word goes down first and the ink second, so ink wins wherever they
    // overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; word[i]; ++i) {
            const char* g = Glyph(word[i]);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (g[gy * 5 + gx] == '1')
                        for (int dy = 0; dy < 2; ++dy) {
                            // Letters stand 7 pixels apart, 5 of glyph and 2 of gap, with rows
                            // doubled to 14 pixels of height. Seven letters from x0 = 36 end at
                            // column 82, their shadow at 83.
                            int x = x0 + i * 7 + gx, y = y0 + gy * 2 + dy;
                            if (pass == 0)
                                c.Set(x + 1, y + 1, shadow);
                            else
                                c.Set(x, y, Mix(ink, {1, 1, 1, 1}, 0.4f - gy * 0.06f));
                        }
        }
}

// Adds the canvas's colours to the palette as it goes, so a palette may be written out only after
// the last picture using it has been indexed.
Picture Index(const Canvas& c, Palette& palette) {
    Picture p{c.width, c.height, std::vector<uint8_t>(c.px.size())};
    for (size_t i = 0; i < c.px.size(); ++i) p.index[i] = palette.Of(c.px[i]);
    return p;
}

Canvas Banner() {
    Canvas c(96, 32, {0, 0, 0, 1});
    const Rgba high = {0.12f, 0.08f, 0.30f, 1}, mid = {0.55f, 0.20f, 0.45f, 1}, low = {0.98f, 0.55f, 0.25f, 1};
    for (int y = 0; y < 32; ++y) {
        float t = y / 31.0f;
        // Both halves meet at mid when t is 0.6, between rows 18 and 19, so the gradient has no
        // jump.
        Rgba sky = t < 0.6f ? Mix(high, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
        for (int x = 0; x < 96; ++x) c.Set(x, y, sky);
    }
    // A few stars in the dark part.
    const int stars[][2] = {{40, 3}, {55, 6}, {71, 2}, {88, 5}, {63, 1}, {33, 7}, {80, 9}};
    for (auto& s : stars) c.Set(s[0], s[1], {1, 0.95f, 0.8f, 1});
    DrawCube(c, 15, 17, 15, 0.55f, false);
    DrawWord(c, "MOXOLAR", 36, 10, {1.0f, 0.85f, 0.35f, 1}, {0.10f, 0.04f, 0.15f, 1});
    return c;
}

Canvas IconFrame(int frame) {
    Canvas c(32, 32, {0, 0, 0, 0});
    const float quarter = 3.14159265f / 2;
    // A step is 11.25 degrees. Frame 7 stops one step short of the quarter turn, because a frame 8
    // would repeat frame 0 and make the loop stall.
    DrawCube(c, 16, 17, 17, 0.25f + quarter * frame / 8.0f, true);
    return c;
}

// Overwrites bytes in place, high byte first, so the vector must already reach past at + 1.
void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
size_t Align32(std::vector<uint8_t>& f) {
    // Pads with zeros and returns where the next block starts: 76 bytes grow to 96, while a size
    // of 64 stays.
    f.resize((f.size() + 31) / 32 * 32);
    return f.size();
}

// The TPL file: header, descriptor table, then per texture its header, texels (C8, 8x4 tiles),
// palette header and palette.
std::vector<uint8_t> Tpl(const std::vector<Picture>& pictures, const Palette& palette) {
    // Space for the descriptor table is reserved now and filled in at the end of each round, once
    // the header offsets are known.
    std::vector<uint8_t> f(12 + 8 * pictures.size());
    Put32(f, 0, 0x0020AF30);
    Put32(f, 4, static_cast<uint32_t>(pictures.size()));
    Put32(f, 8, 12);
    const std::array<uint16_t, 256> entries = palette.Entries();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        size_t header = Align32(f);
        // The new bytes are zero, so header fields not set below stay 0.
        f.resize(header + 36);
        Put16(f, header, static_cast<uint32_t>(p.height));
        Put16(f, header + 2, static_cast<uint32_t>(p.width));
        Put32(f, header + 4, 9);  // C8
        size_t texels = Align32(f);
        Put32(f, header + 8, static_cast<uint32_t>(texels));
        // Width must be a multiple of 8 and height of 4, since tiles are read whole; 96x32 and
        // 32x32 both are. In the banner the ninth byte written is pixel (0, 1), index 96.
        for (int ty = 0; ty < p.height; ty += 4)
            for (int tx = 0; tx < p.width; tx += 8)
                for (int y = ty; y < ty + 4; ++y)
                    for (int x = tx; x < tx + 8; ++x) f.push_back(p.index[static_cast<size_t>(y * p.width + x)]);
        size_t palHeader = Align32(f);
        f.resize(palHeader + 12);
        // The full 256 entries are written, used or not, and repeated for each texture. The
        // banner's blocks start at 32, 96, 3168 and 3200, and the file ends at 3712.
        Put16(f, palHeader, 256);
        Put32(f, palHeader + 4, 2);  // RGB5A3
        size_t data = Align32(f);
        Put32(f, palHeader + 8, static_cast<uint32_t>(data));
        for (uint16_t e : entries) {
            f.push_back(static_cast<uint8_t>(e >> 8));
            f.push_back(static_cast<uint8_t>(e));
        }
        Put32(f, 12 + 8 * i, static_cast<uint32_t>(header));
        Put32(f, 12 + 8 * i + 4, static_cast<uint32_t>(palHeader));
    }
    return f;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temporary = path + ".new";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it also happens after a short write; it can
    // itself fail while flushing buffered bytes.
    ok = std::fclose(f) == 0 && ok;
    // The real name is touched only once the temporary file is complete, so a failed write leaves
    // the previous file in place.
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    // A trailing --out without a value is not looked at and ends in the usage message; if given
    // twice, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (out.empty()) {
        std::fprintf(stderr, "usage: icongen --out FOLDER\n");
        return 2;
    }
    std::string partial;
    // Creates the parents first: "a/b" makes "a", then "a/b". A leading slash gives an empty part,
    // which is skipped. Results are not checked, since a folder may exist already; an unusable one
    // shows up when Write fails.
    for (size_t i = 0; i <= out.size(); ++i)
        if (i == out.size() || out[i] == '/') {
            partial = out.substr(0, i);
            if (!partial.empty()) mkdir(partial.c_str(), 0755);
        }
    Palette bannerPalette;
    // Tpl takes the palette by reference and runs after its arguments are evaluated, so it sees
    // the colours Index has just added.
    std::vector<uint8_t> banner = Tpl({Index(Banner(), bannerPalette)}, bannerPalette);
    Palette iconPalette;
    iconPalette.Of({0, 0, 0, 0});  // entry 0: clear
    std::vector<Picture> frames;
    // The frames are indexed in order before Tpl runs, so the palette copied into each texture
    // holds the colours of all eight.
    for (int i = 0; i < 8; ++i) frames.push_back(Index(IconFrame(i), iconPalette));
    std::vector<uint8_t> icons = Tpl(frames, iconPalette);
    if (!Write(out + "/banner.tpl", banner) || !Write(out + "/memorycube.tpl", icons)) {
        std::fprintf(stderr, "icongen: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
