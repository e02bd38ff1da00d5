/*
 * Paints an animated seascape for one region into a rectangle of a canvas. PaintSea looks up the
 * region's palette and works from back to front: sky, sun, landmarks, water, boats and birds,
 * rain, then a brightness pass. Later layers cover earlier ones, so the order matters. Horizontal
 * positions lie on a panorama that wraps, which ScreenX maps into the rectangle, and sizes are in
 * units of a rectangle 640 wide. No state passes from one call to the next: motion comes from the
 * View values and fixed hash seeds, so frames can be painted in any order.
 */
#include "tools/moviegen/Seas.h"

#include <algorithm>

namespace moviegen {
namespace {

// PaletteOf fills this by position, so the field order is part of the contract: a field added or
// moved here shifts the values in each region's list. For China, the numbers after the seven
// colours are sunAt 300, sunHeight 0.45, sunSize 26 and clouds 0.45.
struct Palette {
    Rgb skyTop, skyMid, skyHorizon;
    Rgb seaFar, seaNear, seaLight;
    Rgb sun;
    float sunAt, sunHeight, sunSize;  // panorama x, height over the horizon (0..1 of the sky), radius
    float clouds;                     // 0 clear .. 1 overcast
    Rgb cloud;
    // Rain does more than add streaks: it also leaves out the sun's disc and glow and weakens the
    // light path on the water.
    bool stars, aurora, rain;
    // Egypt, Med and Arctic paint their landmarks in fixed colours instead, so changing this value
    // for them does not recolour those shapes.
    Rgb land;  // landmark silhouettes
    // Drives the stars, the noise layers and the rain. The layers add their own offsets (5, 9, 21,
    // 22) so that their patterns differ within one region.
    uint32_t seed;
};

// Lists are positional; see the field order in Palette. A new region needs a case here, and its
// own cases in PaintSea if it is to have landmarks or boats.
Palette PaletteOf(Region r) {
    switch (r) {
        case Region::China:
            return {Hex(0x3a6f8f),
                    Hex(0x9fc3c9),
                    Hex(0xf3d9b5),
                    Hex(0x6e9aa0),
                    Hex(0x1f4f5e),
                    Hex(0xd8e8dc),
                    Hex(0xfff1d0),
                    300,
                    0.45f,
                    26,
                    0.45f,
                    Hex(0xfbefe6),
                    false,
                    false,
                    false,
                    Hex(0x4a6a6e),
                    11};
        case Region::India:
            return {Hex(0x5a4a8a),
                    Hex(0xe7a36a),
                    Hex(0xffd79a),
                    Hex(0xb0806a),
                    Hex(0x3b3a5c),
                    Hex(0xffe0a8),
                    Hex(0xfff0c0),
                    900,
                    0.25f,
                    34,
                    0.3f,
                    Hex(0xffd6b0),
                    false,
                    false,
                    false,
                    Hex(0x5b3448),
                    23};
        case Region::Egypt:
            return {Hex(0x2f6fb0),
                    Hex(0x88b8dc),
                    Hex(0xf0dcae),
                    Hex(0x4a8ab0),
                    Hex(0x164a72),
                    Hex(0xe9f3f6),
                    Hex(0xffffe8),
                    150,
                    0.7f,
                    22,
                    0.12f,
                    Hex(0xffffff),
                    false,
                    false,
                    false,
                    Hex(0xc89a5a),
                    37};
        case Region::Med:
            return {Hex(0x1f5fb8),
                    Hex(0x5f9fe0),
                    Hex(0xcfe6f5),
                    Hex(0x2a78c0),
                    Hex(0x0b3f82),
                    Hex(0xe6f4ff),
                    Hex(0xffffff),
                    1000,
                    0.8f,
                    20,
                    0.2f,
                    Hex(0xffffff),
                    false,
                    false,
                    false,
                    Hex(0x8a8f7a),
                    41};
        case Region::Arctic:
            return {Hex(0x040a1e),
                    Hex(0x0e2a4a),
                    Hex(0x2d5f78),
                    Hex(0x1a3c52),
                    Hex(0x061624),
                    Hex(0x9fd8e8),
                    Hex(0xdff4ff),
                    700,
                    0.55f,
                    12,
                    0.1f,
                    Hex(0x8fb0c8),
                    true,
                    true,
                    false,
                    Hex(0xcfe8f4),
                    53};
        case Region::Atlantic:
            return {Hex(0x1c2430),
                    Hex(0x3d4c5a),
                    Hex(0x7d8a90),
                    Hex(0x3c5058),
                    Hex(0x152429),
                    Hex(0xb7c7c4),
                    Hex(0xdde6e6),
                    500,
                    0.5f,
                    16,
                    0.9f,
                    Hex(0x5d6870),
                    false,
                    false,
                    true,
                    Hex(0x1a2024),
                    67};
        case Region::Pacific:
            return {Hex(0x1c78d0),
                    Hex(0x62b4ec),
                    Hex(0xd6f2f8),
                    Hex(0x21a8c0),
                    Hex(0x06708a),
                    Hex(0xeaffff),
                    Hex(0xffffff),
                    400,
                    0.75f,
                    22,
                    0.3f,
                    Hex(0xffffff),
                    false,
                    false,
                    false,
                    Hex(0x1f5a34),
                    71};
        case Region::Gulf:
            return {Hex(0x2c1d4e),
                    Hex(0xb24a5a),
                    Hex(0xffa54a),
                    Hex(0x7a3a4a),
                    Hex(0x26183a),
                    Hex(0xffc070),
                    Hex(0xffe08a),
                    640,
                    0.12f,
                    60,
                    0.35f,
                    Hex(0xff9a70),
                    false,
                    false,
                    false,
                    Hex(0x24142a),
                    83};
        case Region::Dusk:
            return {Hex(0x141a40),
                    Hex(0x5a3a70),
                    Hex(0xe08a6a),
                    Hex(0x3a3060),
                    Hex(0x0d1030),
                    Hex(0xf0b090),
                    Hex(0xffd0a0),
                    640,
                    0.1f,
                    40,
                    0.3f,
                    Hex(0xc88aa0),
                    true,
                    false,
                    false,
                    Hex(0x1a1430),
                    97};
        case Region::Night:
            return {Hex(0x02040e),
                    Hex(0x08163a),
                    Hex(0x1d3a66),
                    Hex(0x0e2444),
                    Hex(0x020816),
                    Hex(0x7fa8d8),
                    Hex(0xe8f0ff),
                    640,
                    0.6f,
                    14,
                    0.08f,
                    Hex(0x3a4a70),
                    true,
                    true,
                    false,
                    Hex(0x0a1020),
                    101};
        case Region::Dawn:
            return {Hex(0x2a4a8a),
                    Hex(0xf0a0a0),
                    Hex(0xffe0a0),
                    Hex(0xd09080),
                    Hex(0x2a3a6a),
                    Hex(0xfff0c0),
                    Hex(0xfff6d0),
                    640,
                    0.2f,
                    44,
                    0.3f,
                    Hex(0xffd0c0),
                    false,
                    false,
                    false,
                    Hex(0x3a2a4a),
                    103};
        case Region::Storm:
            return {Hex(0x0c1016),
                    Hex(0x222a34),
                    Hex(0x4a5560),
                    Hex(0x202c34),
                    Hex(0x080e12),
                    Hex(0x8a9aa0),
                    Hex(0xc0c8d0),
                    500,
                    0.5f,
                    14,
                    1.0f,
                    Hex(0x3a424c),
                    false,
                    false,
                    true,
                    Hex(0x0a0c10),
                    107};
    }
    // Reached only for a value that matches no case. The recursion stops after one step because
    // China has a case above.
    return PaletteOf(Region::China);
}

// Screen x of a panorama position (wrapping), for a rectangle and a pan.
float ScreenX(const Rect& r, float at, float pan) {
    // Measures the distance from the middle of the view, which is 320 units right of the pan. With
    // at 420 and pan 100, d is 0 and the result is the centre of the rectangle.
    float d = std::fmod(at - pan - 320.0f, kPanorama);
    // fmod keeps the sign of its argument, so d can lie almost a whole panorama either way. These
    // two steps bring it into [-kPanorama/2, kPanorama/2), which picks the copy nearest the view
    // and lets an object slide in across the seam.
    if (d < -kPanorama / 2) d += kPanorama;
    if (d >= kPanorama / 2) d -= kPanorama;
    // The result may lie outside the rectangle; callers decide whether the object is still near
    // enough to draw.
    return float(r.x) + (d + 320.0f) * float(r.w) / 640.0f;
}

using Poly = std::vector<std::pair<float, float>>;

// Corners are given as left, top, right, bottom. Screen y grows downwards, so the landmark code
// subtracts heights from its base y.
void Quad(Canvas& c, float x0, float y0, float x1, float y1, Rgb col, float a = 1) {
    FillPolygon(c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, col, a);
}

// Each landmark at (x, base y) with scale s; sway in turns.
void Junk(Canvas& c, float x, float y, float s, Rgb dark, Rgb sail, float sway) {
    // One turn of sway is one full bob of 1.5 * s up and down, so the boat is back at its start
    // when sway has advanced by a whole number.
    const float bob = std::sin(sway * 2 * kPi) * 1.5f * s;
    y += bob;
    FillPolygon(c, {{x - 30 * s, y - 8 * s}, {x + 34 * s, y - 10 * s}, {x + 26 * s, y}, {x - 22 * s, y}}, dark);
    for (int i = 0; i < 3; ++i) {
        // Masts stand 18 * s apart, and the middle sail is 46 * s tall against 34 * s for the
        // outer two.
        const float mx = x + (float(i) - 1) * 18 * s, h = (i == 1 ? 46 : 34) * s;
        Poly sailShape = {{mx - 9 * s, y - 10 * s},
                          {mx + 10 * s, y - 10 * s},
                          {mx + 8 * s, y - 10 * s - h},
                          {mx - 5 * s, y - 12 * s - h}};
        FillPolygon(c, sailShape, sail);
        // Four thin battens at fifths of the sail height, skipping the foot and the head, drawn
        // part transparent so the sail colour shows through.
        for (int b = 1; b < 5; ++b) {
            const float by = y - 10 * s - h * float(b) / 5;
            Quad(c, mx - 8 * s, by - 0.6f * s, mx + 9 * s, by + 0.6f * s, dark, 0.6f);
        }
    }
}

// Builds one outline from 25 samples across 180 * s. The first and last points sit on y, which
// closes the shape with a flat foot on the horizon. The same seed gives the same peaks in each
// frame.
void Karst(Canvas& c, float x, float y, float s, Rgb col, uint32_t seed) {
    Poly p;
    p.push_back({x - 90 * s, y});
    for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24;
        const float px = x - 90 * s + t * 180 * s;
        float h = 0;
        for (int k = 0; k < 4; ++k) {
            const float cx = (HashUnit(seed, k, 1) * 0.8f + 0.1f), w = 0.08f + 0.08f * HashUnit(seed, k, 2);
            const float hk = (30 + 50 * HashUnit(seed, k, 3)) * s;
            // Taking the highest of four bell curves, instead of their sum, keeps the peaks apart
            // and their heights bounded. A hash of 0.5 gives a peak of (30 + 25) * s = 55 * s at
            // its centre.
            h = std::max(h, hk * std::exp(-std::pow((t - cx) / w, 2.0f)));
        }
        p.push_back({px, y - h});
    }
    p.push_back({x + 90 * s, y});
    FillPolygon(c, p, col);
}

void Temple(Canvas& c, float x, float y, float s, Rgb col, Rgb gold) {
    Quad(c, x - 30 * s, y - 12 * s, x + 30 * s, y, col);
    // Each tier starts where the one below ends, 11 * s higher. Half-widths shrink from 22 * s to
    // 8 * s, and the top tier ends at y - 67 * s, just inside the ball drawn next.
    for (int i = 0; i < 5; ++i) {
        const float w = (22 - 3.5f * float(i)) * s, y0 = y - 12 * s - float(i) * 11 * s;
        FillPolygon(c, {{x - w, y0}, {x + w, y0}, {x + w * 0.85f, y0 - 11 * s}, {x - w * 0.85f, y0 - 11 * s}}, col);
    }
    FillCircle(c, x, y - 72 * s, 6 * s, col);
    Quad(c, x - 0.8f * s, y - 90 * s, x + 0.8f * s, y - 76 * s, gold);
    FillPolygon(c, {{x + 0.8f * s, y - 90 * s}, {x + 9 * s, y - 87 * s}, {x + 0.8f * s, y - 84 * s}}, gold);
    for (int side = -1; side <= 1; side += 2) {  // smaller shrines
        const float sx = x + float(side) * 42 * s;
        Quad(c, sx - 10 * s, y - 20 * s, sx + 10 * s, y, col);
        FillCircle(c, sx, y - 22 * s, 8 * s, col);
    }
}

// The two faces share the apex and the foot point at x + 8 * s, so they meet without a gap. That
// point lies right of centre, which makes the lit face the wider one.
void Pyramid(Canvas& c, float x, float y, float s, Rgb lit, Rgb shade) {
    FillPolygon(c, {{x - 60 * s, y}, {x, y - 52 * s}, {x + 8 * s, y}}, lit);
    FillPolygon(c, {{x + 8 * s, y}, {x, y - 52 * s}, {x + 60 * s, y}}, shade);
}

void Village(Canvas& c, float x, float y, float s, Rgb hill, uint32_t seed) {
    FillPolygon(c,
                {{x - 120 * s, y},
                 {x - 60 * s, y - 40 * s},
                 {x + 10 * s, y - 56 * s},
                 {x + 80 * s, y - 34 * s},
                 {x + 130 * s, y}},
                hill);
    // Houses are painted in index order, so a later one may cover part of an earlier one. Position
    // and size come from hashes of the index and stay put from frame to frame.
    for (int i = 0; i < 14; ++i) {
        const float hx = x - 90 * s + HashUnit(seed, i, 7) * 190 * s;
        // Despite its name, top is the foot of the house: the walls rise from it to top - h. The
        // bracket roughly follows the hill, highest at x + 10 * s and falling 0.35 per unit to
        // either side, and the hash picks a spot below that. At the crest with a hash of 0.5 the
        // foot is 8 + 28 = 36 units above y.
        const float top = y - 8 * s - (56 - std::abs(hx - x - 10 * s) / s * 0.35f) * s * HashUnit(seed, i, 8);
        const float w = (7 + 6 * HashUnit(seed, i, 9)) * s, h = (7 + 5 * HashUnit(seed, i, 10)) * s;
        Quad(c, hx - w, top - h, hx + w, top, Hex(0xf8f8f4));
        Quad(c, hx + w * 0.4f, top - h, hx + w, top, Hex(0xc8d0dc));                      // shaded side
        Quad(c, hx - w * 0.3f, top - h * 0.6f, hx, top - h * 0.2f, Hex(0x2a4a7a), 0.8f);  // window
        if (i % 4 == 0) FillCircle(c, hx - w * 0.2f, top - h, w * 0.55f, Hex(0x1f5fc0));
    }
}

void Iceberg(Canvas& c, float x, float y, float s, Rgb lit, Rgb shade, uint32_t seed) {
    Poly p = {{x - 50 * s, y}};
    for (int i = 0; i <= 8; ++i) {
        const float t = float(i) / 8;
        // The sine arch makes the middle tallest while the hash roughens it. The constant 10 keeps
        // the ends at a 10 * s cliff instead of tapering to nothing.
        p.push_back(
            {x - 50 * s + t * 100 * s, y - (10 + 40 * std::sin(t * kPi) * (0.6f + 0.4f * HashUnit(seed, i, 3))) * s});
    }
    p.push_back({x + 50 * s, y});
    FillPolygon(c, p, lit);
    FillPolygon(c, {{x + 5 * s, y}, {x + 12 * s, y - 40 * s}, {x + 50 * s, y}}, shade, 0.7f);
}

void Lighthouse(Canvas& c, float x, float y, float s, Rgb dark, float sway) {
    FillPolygon(c, {{x - 50 * s, y}, {x - 30 * s, y - 14 * s}, {x + 20 * s, y - 18 * s}, {x + 55 * s, y}}, dark);
    FillPolygon(c, {{x - 8 * s, y - 16 * s}, {x + 8 * s, y - 16 * s}, {x + 5 * s, y - 70 * s}, {x - 5 * s, y - 70 * s}},
                dark);
    const float lx = x, ly = y - 74 * s;
    Glow(c, lx, ly, 6 * s, Hex(0xfff2b0) * 1.2f);
    // The beam turns once per sway turn.
    const float a = sway * 2 * kPi, reach = 260 * s;
    const float dx = std::cos(a), half = 0.06f;
    // Vertical travel is squashed to 18 * s against a reach of 260 * s, so the circle is seen
    // almost edge-on. Opacity follows |cos|: at sway 0 the beam points right at full strength, at
    // 0.25 it has faded out, and at 0.5 it points left.
    FillPolygon(c,
                {{lx, ly},
                 {lx + std::cos(a - half) * reach, ly + std::sin(a - half) * 18 * s},
                 {lx + std::cos(a + half) * reach, ly + std::sin(a + half) * 18 * s}},
                Hex(0xfff2c0), 0.18f * std::abs(dx));
}

void Atoll(Canvas& c, float x, float y, float s, Rgb sand, Rgb palm, float sway) {
    // A lagoon ring: pale water, the sand bar, palms.
    FillPolygon(c, {{x - 80 * s, y + 3 * s}, {x + 80 * s, y + 3 * s}, {x + 60 * s, y - 2 * s}, {x - 60 * s, y - 2 * s}},
                Hex(0x7fe0e0), 0.8f);
    FillPolygon(c, {{x - 60 * s, y}, {x - 40 * s, y - 5 * s}, {x + 45 * s, y - 5 * s}, {x + 65 * s, y}}, sand);
    for (int i = 0; i < 3; ++i) {
        // The outer palms lean 6 * s away from the middle one. Adding i radians to the sway keeps
        // the three from moving in step, and the motion still closes after one turn.
        const float px = x + (float(i) - 1) * 28 * s,
                    lean = (float(i) - 1) * 6 * s + std::sin(sway * 2 * kPi + float(i)) * 1.5f * s;
        FillPolygon(c,
                    {{px - 1.5f * s, y - 4 * s},
                     {px + 1.5f * s, y - 4 * s},
                     {px + lean + 1 * s, y - 40 * s},
                     {px + lean - 1 * s, y - 40 * s}},
                    Hex(0x5a3a20));
        for (int f = 0; f < 6; ++f) {
            const float a = float(f) / 6 * 2 * kPi + 0.3f;
            // The crown hangs on the leaning tip, not on px, so the fronds stay attached as the
            // trunk sways while its foot stays fixed.
            const float tx = px + lean, ty = y - 40 * s;
            // Frond ends lie on a flattened ring, 18 * s wide by 7 * s high, and the added 5 * s
            // pushes them down so that they droop.
            FillPolygon(c,
                        {{tx, ty},
                         {tx + std::cos(a) * 18 * s, ty + std::sin(a) * 7 * s + 5 * s},
                         {tx + std::cos(a + 0.25f) * 14 * s, ty + std::sin(a + 0.25f) * 6 * s + 3 * s}},
                        palm);
        }
    }
}

void Rig(Canvas& c, float x, float y, float s, Rgb dark) {
    for (int leg = -1; leg <= 1; leg += 2)
        Quad(c, x + float(leg) * 22 * s - 2 * s, y - 30 * s, x + float(leg) * 22 * s + 2 * s, y, dark);
    // The deck reaches down to y - 28 * s while the legs end at y - 30 * s; the overlap hides the
    // joint.
    Quad(c, x - 30 * s, y - 36 * s, x + 30 * s, y - 28 * s, dark);
    Quad(c, x - 20 * s, y - 52 * s, x + 4 * s, y - 36 * s, dark);
    FillPolygon(c, {{x + 10 * s, y - 36 * s}, {x + 14 * s, y - 90 * s}, {x + 18 * s, y - 36 * s}}, dark);
}

void Bird(Canvas& c, float x, float y, float s, Rgb dark, float flap) {
    // Wing tips rise between 0 and 4 * s above the body and do not drop below it. One unit of flap
    // is one wing beat.
    const float w = 7 * s, up = (2 + 2 * std::sin(flap * 2 * kPi)) * s;
    FillPolygon(c, {{x - w, y - up}, {x, y}, {x + w, y - up}, {x, y - 1.2f * s}}, dark);
}

void Dhow(Canvas& c, float x, float y, float s, Rgb dark, Rgb sail, float sway) {
    // The extra radian shifts the bob so that this boat starts partway through its rise, unlike
    // Junk, which starts level.
    y += std::sin(sway * 2 * kPi + 1) * 1.2f * s;
    FillPolygon(c, {{x - 26 * s, y - 6 * s}, {x + 28 * s, y - 9 * s}, {x + 20 * s, y}, {x - 18 * s, y}}, dark);
    FillPolygon(c, {{x - 2 * s, y - 8 * s}, {x + 22 * s, y - 10 * s}, {x - 6 * s, y - 50 * s}}, sail);
}

struct SkyLook {
    float horizon;
};

}  // namespace

// Matches the exact spelling, including case. The table holds eight regions; Dusk, Night, Dawn and
// Storm are not among them, so those names give China like any unknown or empty one.
Region RegionNamed(const std::string& n) {
    static const std::pair<const char*, Region> names[] = {{"China", Region::China},     {"India", Region::India},
                                                           {"Egypt", Region::Egypt},     {"Med", Region::Med},
                                                           {"Arctic", Region::Arctic},   {"Atlantic", Region::Atlantic},
                                                           {"Pacific", Region::Pacific}, {"Gulf", Region::Gulf}};
    for (auto& p : names)
        if (n == p.first) return p.second;
    return Region::China;
}

// The sky takes the upper 42 percent: a rectangle at y 0 with height 480 has its horizon at 201.6.
// The value is fractional, and PaintSea relies on that when it splits the rows.
float HorizonY(const Rect& r) { return float(r.y) + float(r.h) * 0.42f; }

void PaintSea(Canvas& c, const Rect& r, Region region, const View& v) {
    const Palette p = PaletteOf(region);
    const float hy = HorizonY(r);
    const float s = float(r.w) / 640.0f;
    // Only the pixel loops use these clipped bounds. Positions and scale still come from r, so a
    // rectangle partly off the canvas shows the matching part of the picture and is not squeezed.
    const int top = std::max(0, r.y), bottom = std::min(c.Height(), r.y + r.h);
    const int left = std::max(0, r.x), right = std::min(c.Width(), r.x + r.w);
    const float sunX = ScreenX(r, p.sunAt, v.pan);
    const float sunY = hy - p.sunHeight * (hy - float(r.y));
    const int cloudCells = 16;
    // Sky.
    for (int y = top; y < bottom && float(y) < hy; ++y) {
        // u is 0 at the horizon and 1 at the top of the rectangle. The clamp covers the last sky
        // row, whose centre can lie just below hy.
        const float u = Clamp01((hy - float(y) - 0.5f) / (hy - float(r.y)));
        Rgb sky =
            u < 0.35f ? Mix(p.skyHorizon, p.skyMid, Smooth(0, 0.35f, u)) : Mix(p.skyMid, p.skyTop, Smooth(0.35f, 1, u));
        for (int x = left; x < right; ++x) {
            // Undoes ScreenX for the pixel's centre, without the wrap, so sky patterns pan
            // together with the landmarks.
            const float px = (float(x - r.x) + 0.5f) / s + v.pan;
            Rgb col = sky;
            if (p.stars) {
                // Adding eight panoramas keeps the fmod argument positive for moderately negative
                // pans. Scaling back by s gives a whole pixel column, so a star is one pixel in
                // size at any rectangle width.
                const int sx = static_cast<int>(std::fmod(px + kPanorama * 8, kPanorama) * s);
                const float h = HashUnit(static_cast<uint32_t>(sx), static_cast<uint32_t>(y - r.y), p.seed);
                if (h > 0.9975f) {
                    // Brightness swings between 0.2 and 1 and repeats after one turn of sway; h
                    // shifts the phase from star to star.
                    const float tw = 0.6f + 0.4f * std::sin((v.sway + h * 37) * 2 * kPi);
                    // Rescales the narrow band above the threshold: h of 0.999 gives 0.0015 * 400
                    // = 0.6. The factor u dims stars towards the horizon.
                    col = col + Hex(0xdfe8ff) * ((h - 0.9975f) * 400 * tw * u);
                }
            }
            if (p.aurora) {
                const float ax = px / kPanorama * 8;
                // The 8 that scales ax is also passed as the noise period, so the pattern joins up
                // where the panorama wraps; change both together.
                const float wave = Fbm(ax + v.drift, u * 2, 8, 64, 3, p.seed + 5);
                const float band = Smooth(0.25f, 0.55f, u) * (1 - Smooth(0.75f, 1.0f, u));
                // Light appears where the noise is near 0.5. A wave of 0.6 gives (1 - 0.5) squared
                // = 0.25, and beyond 0.3 or 0.7 nothing is left. The band confines it to the
                // middle and upper sky.
                const float curtain = std::pow(Clamp01(1 - std::abs(wave - 0.5f) * 5), 2.0f) * band;
                col = col + Mix(Hex(0x30ff9a), Hex(0x9a50ff), Smooth(0.5f, 0.9f, u)) * (curtain * 0.55f);
            }
            if (p.clouds > 0) {
                const float cx = px / kPanorama * cloudCells + v.drift;
                const float n = Fbm(cx, (hy - float(y)) / (26 * s), cloudCells, 64, 4, p.seed + 9);
                // More cloud lowers both thresholds, so more of the noise counts as cloud: at 1.0
                // they are 0.32 and 0.65, at 0.1 they are 0.59 and 0.83. The last factor thins the
                // cover overhead.
                const float dens = Smooth(0.62f - 0.3f * p.clouds, 0.85f - 0.2f * p.clouds, n) * (1 - 0.5f * u);
                Rgb cl = p.cloud * (0.75f + 0.35f * n);
                col = Mix(col, cl, dens * 0.9f);
            }
            // Added after the clouds so that a flash lights them too, and strongest at the top of
            // the sky.
            col = col + Hex(0xffffff) * (v.flash * 0.5f * (0.4f + u));
            c.At(x, y) = col;
        }
    }
    // Sun.
    if (p.sunSize > 0 && !p.rain) {
        // Drawn over the finished sky, clouds included. The disc's radius is half of sunSize: 26
        // gives 13 pixels at width 640, with a glow of 78.
        Glow(c, sunX, sunY, p.sunSize * 3 * s, p.sun * 0.35f);
        FillCircle(c, sunX, sunY, p.sunSize * 0.5f * s, p.sun);
    }
    // Far landmarks on the horizon.
    const Rgb land = Mix(p.skyHorizon, p.land, 0.85f);
    // Skips objects more than 200 * s outside the rectangle. The margin lets wide shapes, such as
    // the village hill that spans 130 * s to one side, slide in gradually instead of popping up at
    // the edge.
    auto each = [&](float at, auto draw) {
        const float x = ScreenX(r, at, v.pan);
        if (x > float(r.x) - 200 * s && x < float(r.x + r.w) + 200 * s) draw(x);
    };
    // Landmarks stand on hy and come before the sea, which overwrites whatever reaches below the
    // horizon. Regions without a case simply have an empty horizon.
    switch (region) {
        case Region::China:
            each(200, [&](float x) { Karst(c, x, hy, s * 1.2f, Mix(p.skyHorizon, p.land, 0.6f), 3); });
            each(760, [&](float x) { Karst(c, x, hy, s, Mix(p.skyHorizon, p.land, 0.75f), 8); });
            each(1100, [&](float x) { Karst(c, x, hy, s * 0.8f, Mix(p.skyHorizon, p.land, 0.5f), 5); });
            break;
        case Region::India:
            each(250, [&](float x) { Temple(c, x, hy, s, land, Hex(0xffc040)); });
            each(900, [&](float x) { Temple(c, x, hy, s * 0.8f, land, Hex(0xffc040)); });
            break;
        case Region::Egypt:
            each(380, [&](float x) { Pyramid(c, x, hy, s * 1.3f, Hex(0xe0b070), Hex(0x9a7048)); });
            each(470, [&](float x) { Pyramid(c, x, hy, s * 0.9f, Hex(0xd8a868), Hex(0x906844)); });
            each(1000, [&](float x) { Pyramid(c, x, hy, s * 1.1f, Hex(0xe0b070), Hex(0x9a7048)); });
            break;
        case Region::Med:
            each(300, [&](float x) { Village(c, x, hy, s, Hex(0x8a8c6a), 4); });
            each(950, [&](float x) { Village(c, x, hy, s * 0.8f, Hex(0x7c8066), 9); });
            break;
        case Region::Arctic:
            each(150, [&](float x) { Iceberg(c, x, hy, s * 1.2f, Hex(0xcfeaf5), Hex(0x6a9ab8), 2); });
            each(600, [&](float x) { Iceberg(c, x, hy, s * 0.7f, Hex(0xb8dcec), Hex(0x5a8aa8), 6); });
            each(1050, [&](float x) { Iceberg(c, x, hy, s, Hex(0xc8e4f0), Hex(0x628fae), 9); });
            break;
        case Region::Atlantic:
        case Region::Storm: each(900, [&](float x) { Lighthouse(c, x, hy, s, p.land, v.sway); }); break;
        case Region::Pacific:
            each(260, [&](float x) { Atoll(c, x, hy, s, Hex(0xf2e2b0), p.land, v.sway); });
            each(820, [&](float x) { Atoll(c, x, hy, s * 0.7f, Hex(0xeedcaa), p.land, v.sway); });
            break;
        case Region::Gulf: each(1050, [&](float x) { Rig(c, x, hy, s, p.land); }); break;
        default: break;
    }
    // The sea.
    const float seaH = float(r.y + r.h) - hy;
    // Moves the noise sampling point round a circle of radius 0.7. The circle closes after a whole
    // turn of sway, which is what lets a movie loop.
    const float swellC = 0.7f * std::cos(v.sway * 2 * kPi), swellS = 0.7f * std::sin(v.sway * 2 * kPi);
    for (int y = std::max(top, int(std::ceil(hy))); y < bottom; ++y) {
        const float dy = Clamp01((float(y) + 0.5f - hy) / seaH);
        // Perspective: distance grows as one over the drop below the horizon. With height 1, depth
        // is about 1 at the bottom and 18.5 at dy 0.05; the 0.004 keeps it finite at the horizon.
        const float depth = v.height / (dy + 0.004f);
        const float wz = depth * 0.5f + v.scroll;
        // Flattens distant waves, where many noise cells fall on one pixel and would flicker. A
        // depth of 18.5 leaves about 0.4 of the contrast.
        const float fade = 1.0f / (1.0f + depth * 0.08f);
        const float fog = std::exp(-dy * 10);
        const Rgb base = Mix(p.seaFar, p.seaNear, Smooth(0, 1, dy));
        for (int x = left; x < right; ++x) {
            const float nx = (float(x - r.x) + 0.5f - float(r.w) / 2) / (float(r.w) / 2);
            // The 16 matches the noise period passed below, so panning by one whole panorama
            // brings back the same water.
            const float wx = nx * depth * 0.35f + v.pan / kPanorama * 16;
            // Two layers circling against each other: a swell that repeats every turn.
            const float n = 0.5f * (Fbm(wx + swellC, wz + swellS, 16, int(kSeaPeriod), 3, p.seed + 21) +
                                    Fbm(wx - swellS + 7.3f, wz + swellC + 3.1f, 16, int(kSeaPeriod), 3, p.seed + 22));
            const float w = (n - 0.5f) * fade * 3.6f;
            Rgb col = base * (1 + w * 0.55f) + p.seaLight * (Smooth(0.1f, 0.6f, w) * 0.3f);
            // Sun or light path.
            const float gx = (float(x) - sunX) / (float(r.w) * (0.012f + 0.05f * dy));
            const float glit = std::exp(-gx * gx) * Smooth(0.5f, 0.7f, n) * (1 - dy * 0.7f);
            col = col + p.sun * (glit * (p.rain ? 0.12f : 0.6f));
            // Blends far water into the colour at the foot of the sky to soften the horizon line.
            // It follows the glitter, so that is hazed as well; at dy 0.1 the share is about 0.29.
            col = Mix(col, p.skyHorizon, fog * 0.8f);
            col = col + Hex(0xffffff) * (v.flash * 0.25f * (1 - dy));
            c.At(x, y) = col;
        }
    }
    // Boats and birds on and over the water.
    switch (region) {
        case Region::China:
            each(420, [&](float x) { Junk(c, x, hy + 14 * s, s * 0.9f, Hex(0x2a2420), Hex(0xb04a2a), v.sway); });
            each(980, [&](float x) { Junk(c, x, hy + 8 * s, s * 0.6f, Hex(0x2a2420), Hex(0xa84a30), v.sway + 0.4f); });
            break;
        case Region::Egypt:
        case Region::India:
            each(700, [&](float x) { Dhow(c, x, hy + 10 * s, s * 0.8f, Hex(0x3a2418), Hex(0xf4ead0), v.sway); });
            break;
        case Region::Gulf:
            for (int i = 0; i < 4; ++i)
                each(500 + float(i) * 24, [&](float x) {
                    // Two wing beats per turn of sway, a whole number, so the flock loops with the
                    // water. The index offsets the beat and alternates the height between 70 and
                    // 82 units.
                    Bird(c, x, hy - (70 + float(i % 2) * 12) * s, s, p.land, v.sway * 2 + float(i) * 0.2f);
                });
            break;
        case Region::Med:
            each(640, [&](float x) { Dhow(c, x, hy + 12 * s, s * 0.7f, Hex(0x203040), Hex(0xffffff), v.sway); });
            break;
        default: break;
    }
    if (p.rain) {
        for (int i = 0; i < 500; ++i) {
            const float rx = float(r.x) + HashUnit(i, 1, p.seed) * float(r.w);
            // Streaks fall four rectangle heights per turn and wrap at the bottom; a whole number
            // is needed for the loop to join. With height 480, hash 0.5 and sway 0.2, 240 + 384 =
            // 624 wraps to 144.
            const float ry =
                float(r.y) + std::fmod(HashUnit(i, 2, p.seed) * float(r.h) + v.sway * float(r.h) * 4, float(r.h));
            const float len = 10 * s;
            FillPolygon(c, {{rx, ry}, {rx + 0.8f, ry}, {rx - 2 * s + 0.8f, ry + len}, {rx - 2 * s, ry + len}},
                        Hex(0xb0c0d0), 0.25f);
        }
    }
    // Comes last so that it scales everything already in the rectangle, including boats, rain and
    // flash. A value of 1 would change nothing, so the pass is skipped.
    if (v.light != 1) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) c.At(x, y) = c.At(x, y) * v.light;
    }
}

}  // namespace moviegen
