// The main menu's backdrop: the night sea behind a pad, painted unlit, whose buttons lie exactly
// under the menu display's lights and whose stick wells lie under its stick models. Everything
// is placed from the table the game's menu display draws by, so the two cannot drift apart.
#include "tools/moviegen/MenuPad.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "screens/MenuLightTable.h"
#include "tools/moviegen/Seas.h"

namespace moviegen {
namespace {

const Rect kFull{0, 0, 640, 480};
constexpr int kW = 640, kH = 480;

float SmoothMin(float a, float b, float k) {
    const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Close enough to a distance near the edge, which is all the shading reads.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t) - r;
}
float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float round) {
    const float qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - round);
    const float qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - round);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}
float Octagon(float x, float y, float cx, float cy, float r) {
    // The stick's gate: an octagon with rounded corners, r to its flat sides.
    float d = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4;
        d = std::max(d, (x - cx) * std::cos(a) + (y - cy) * std::sin(a) - r);
    }
    return d;
}

// Where a stick's cap stands at rest, and its radius, on the screen.
struct Spot {
    float x, y, r;
};
Spot CapOnScreen(const MenuStick& s) {
    Spot p{};
    MenuStickSpaceToScreen(s.x, s.y, s.z - kMenuStickLength, p.x, p.y);
    float ex = 0, ey = 0;
    MenuStickSpaceToScreen(s.x - s.capRadius, s.y, s.z - kMenuStickLength, ex, ey);
    p.r = ex - p.x;
    return p;
}
// How far the cap's centre moves at full tilt, on the screen.
float CapTravel(const MenuStick& s) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const float a = s.maxDegrees * kPi / 180;
    MenuStickSpaceToScreen(s.x, s.y, s.z - kMenuStickLength, x0, y0);
    MenuStickSpaceToScreen(s.x, s.y + kMenuStickLength * std::sin(a), s.z - kMenuStickLength * std::cos(a), x1, y1);
    return std::fabs(y1 - y0);
}

// The pad's outline: two lobes with grips under them and a bridge between (pixels, negative
// inside).
float Body(float x, float y) {
    float d = Ellipse(x, y, 130, 362, 100, 70);
    d = SmoothMin(d, Capsule(x, y, 122, 384, 100, 422, 48), 24);
    d = SmoothMin(d, Ellipse(x, y, 512, 352, 102, 68), 24);
    d = SmoothMin(d, Capsule(x, y, 506, 386, 532, 422, 48), 24);
    d = SmoothMin(d, RoundBox(x, y, 172, 324, 468, 450, 42), 34);
    return d;
}
// The shoulder buttons hug the tops of the lobes just outside the outline: L on the left, R on
// the right with Z in front of it.
float Shoulders(float x, float y, bool& z) {
    const float band = std::fabs(Body(x, y) - 5) - 4;  // a strip 1 to 9 pixels outside the outline
    const float top = y - 318;                         // only over the lobes' upper edges
    const float left = std::max(x - 210, 52 - x), right = std::max(430 - x, x - 590);
    const float l = std::max(band, std::max(top, left));
    const float r = std::max(band, std::max(top, std::max(right, x - 514)));
    const float zb = std::max(band, std::max(top, std::max(520 - x, right)));
    z = zb < r;
    return std::min(std::min(l, r), zb);
}

// A height field and colours, shaded together so that every part catches one light.
struct Pad {
    std::vector<float> height, alpha, gloss, shadow;
    std::vector<Rgb> albedo;
};

float Profile(float inside, float radius) {  // a rounded edge rising to radius
    if (inside <= 0) return 0;
    if (inside >= radius) return radius;
    const float t = 1 - inside / radius;
    return radius * std::sqrt(1 - t * t);
}

struct Feature {
    enum Kind { kRaise, kSink } kind;
    Rgb colour;
    float height;  // how far it rises or sinks
    float gloss;
    std::function<float(float, float)> sdf;
};

Pad BuildPad() {
    Pad p;
    const size_t n = static_cast<size_t>(kW) * kH;
    p.height.assign(n, 0);
    p.alpha.assign(n, 0);
    p.gloss.assign(n, 0);
    p.shadow.assign(n, 0);
    p.albedo.assign(n, {});

    const Spot grey = CapOnScreen(kMenuGreyStick), yellow = CapOnScreen(kMenuYellowStick);
    const float greyWell = grey.r + CapTravel(kMenuGreyStick) * 0.6f + 4;
    const float yellowWell = yellow.r + CapTravel(kMenuYellowStick) * 0.6f + 3;
    const Rgb well = Hex(0x141426), key = Hex(0x2e2e3a);
    std::vector<Feature> features = {
        // The sticks' gates, sunk into the lobes, with a collar where the shaft comes through.
        {Feature::kSink, well, 6, 0.1f, [=](float x, float y) { return Octagon(x, y, grey.x, grey.y, greyWell); }},
        {Feature::kRaise, Hex(0x2a2a34), 2, 0.3f,
         [=](float x, float y) { return std::hypot(x - grey.x, y - grey.y) - grey.r * 0.8f; }},
        {Feature::kSink, well, 5, 0.1f,
         [=](float x, float y) { return Octagon(x, y, yellow.x, yellow.y, yellowWell); }},
        {Feature::kRaise, Hex(0x6a5620), 1.5f, 0.3f,
         [=](float x, float y) {
             const float d = std::hypot(x - yellow.x, y - yellow.y);
             return std::fabs(d - (yellowWell - 4)) - 1.2f;
         }},
        // The D-pad: a round dish and the cross standing in it.
        {Feature::kSink, Hex(0x23214e), 3, 0.2f,
         [](float x, float y) { return std::hypot(x - kMenuPadCrossX, y - kMenuPadCrossY) - (kMenuPadArm + 8); }},
        {Feature::kRaise, key, 4, 0.5f, [](float x, float y) { return MenuPadCrossDistance(x, y); }},
        {Feature::kSink, Hex(0x24242e), 1, 0.3f,
         [](float x, float y) { return std::hypot(x - kMenuPadCrossX, y - kMenuPadCrossY) - 4; }},
    };
    // The buttons and lamps, each exactly the shape its light shows, with a dark seat around it.
    const Rgb unlit[kMenuLightCount] = {Hex(0x1e7a40), Hex(0x8a8a9c), Hex(0x8a8a9c), Hex(0x8e2626), Hex(0x5e5e6c),
                                        key,           key,           key,           key,           Hex(0x5a3c12),
                                        Hex(0x5a3c12), Hex(0x5a3c12), Hex(0x5a3c12), Hex(0x5a3c12), Hex(0x5a3c12)};
    for (int i = 0; i < kMenuLightCount; ++i) {
        const MenuLightShape s = kMenuLightShapes[i];
        if (s.kind == MenuLightShape::kArm) continue;  // the arms are the cross above
        const bool lamp = i >= kMenuFirstListLamp;
        features.push_back({Feature::kSink, Hex(0x16152e), lamp ? 1.5f : 2.5f, 0.1f,
                            [s](float x, float y) { return MenuLightShapeDistance(s, x, y) - 2.5f; }});
        features.push_back({Feature::kRaise, unlit[i], lamp ? 3.0f : s.r * 0.45f + 2, lamp ? 1.0f : 0.6f,
                            [s](float x, float y) { return MenuLightShapeDistance(s, x, y); }});
    }

    const Rgb bodyTop = Hex(0x4c48b0), bodyBottom = Hex(0x231f66);
    const Rgb shoulder = Hex(0x9a9aae), zColour = Hex(0x6a66d8);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const size_t i = static_cast<size_t>(y) * kW + x;
            // The pad's shadow on the sea, down and to the right.
            p.shadow[i] = 0.6f * (1 - Smooth(-6, 22, Body(fx - 8, fy - 14)));
            const float body = Body(fx, fy);
            bool z = false;
            const float shoulders = Shoulders(fx, fy, z);
            const float cover = Clamp01(0.5f - std::min(body, shoulders));
            if (cover <= 0) continue;
            p.alpha[i] = cover;
            if (body > 0.5f) {  // only a shoulder button shows here
                p.albedo[i] = z ? zColour : shoulder;
                p.height[i] = Profile(-shoulders, 5) * 0.7f;
                p.gloss[i] = 0.6f;
                continue;
            }
            Rgb colour = Mix(bodyTop, bodyBottom, Smooth(290, 460, fy));
            float h = Profile(-body, 16);
            float gloss = 0.45f;
            for (const Feature& f : features) {
                const float d = f.sdf(fx, fy);
                const float in = Clamp01(0.5f - d);
                if (in <= 0) continue;
                colour = Mix(colour, f.colour, in);
                gloss = gloss + (f.gloss - gloss) * in;
                const float shape = f.kind == Feature::kRaise ? Profile(-d, std::max(2.0f, f.height * 1.5f)) /
                                                                    std::max(2.0f, f.height * 1.5f) * f.height
                                                              : -f.height * Smooth(-0.5f, 3.0f, -d);
                h += shape;
            }
            p.albedo[i] = colour;
            p.height[i] = h;
            p.gloss[i] = gloss;
        }
    return p;
}

// The pad shaded once (it never moves), as colour and coverage over whatever lies behind.
struct Layer {
    std::vector<Rgb> colour;
    std::vector<float> alpha, shadow;
};

Layer ShadePad() {
    const Pad p = BuildPad();
    Layer l;
    l.colour.assign(p.albedo.size(), {});
    l.alpha = p.alpha;
    l.shadow = p.shadow;
    const float lx = -0.45f, ly = -0.65f, lz = 0.62f;  // from the upper left, toward the viewer
    const float ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float hx = lx / ln, hy = ly / ln, hz = lz / ln + 1, hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        return p.height[static_cast<size_t>(y) * kW + x];
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(y) * kW + x;
            if (p.alpha[i] <= 0) continue;
            const float gx = (at(x + 1, y) - at(x - 1, y)) * 0.5f, gy = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
            const float nn = std::sqrt(gx * gx + gy * gy + 1);
            const float nx = -gx / nn, ny = -gy / nn, nz = 1 / nn;
            const float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ln);
            const float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hn), 36.0f);
            // A broad soft sheen across the upper body, as on moulded plastic.
            const float fx = float(x), fy = float(y);
            const float sheen = 0.10f * std::exp(-std::pow((fy - 318 - 0.12f * (fx - 320)) / 26, 2.0f));
            Rgb c = p.albedo[i] * (0.32f + 0.8f * diffuse) + Hex(0xffffff) * (p.gloss[i] * (0.55f * spec + sheen));
            l.colour[i] = c;
        }
    return l;
}

const Layer& PadLayer() {
    static const Layer layer = ShadePad();
    return layer;
}

}  // namespace

void PaintMenu(Canvas& c, int f) {
    // The night sea turns slowly behind, a whole turn of its panorama over the 32 slides.
    View v;
    const float t = float(f) / 32.0f;
    v.pan = kPanorama * t;
    v.sway = t * 4;
    v.drift = 0.5f * std::sin(t * 2 * kPi);
    PaintSea(c, kFull, Region::Night, v);
    // The drum's band: the rows it shows sit on the darkened sea.
    c.DarkBand(kFull, kMenuDrumY - 95, kMenuDrumY + 88, 0.42f, 26);
    // A soft light from below the pad lifts it off the sea.
    Glow(c, 320, 400, 200, Hex(0x3050a0) * 0.25f);
    // The title over the drum.
    static const TextMask title = RenderText("MOXOLAR", 40, 320, 62, 6);
    static const TextMask titleShadow = RenderText("MOXOLAR", 40, 322, 64, 6);
    DrawMask(c, titleShadow, Hex(0x000000), 0.6f);
    for (int y = 0; y < title.h; ++y)
        for (int x = 0; x < title.w; ++x) {
            const float a = title.a[static_cast<size_t>(y) * title.w + x];
            c.Blend(title.left + x, title.top + y, Mix(Hex(0xfff4c0), Hex(0xff8a20), float(y) / float(title.h)), a);
        }

    const Layer& pad = PadLayer();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(y) * kW + x;
            Rgb& px = c.At(x, y);
            if (pad.shadow[i] > 0) px = px * (1 - pad.shadow[i]);
            if (pad.alpha[i] > 0) px = Mix(px, pad.colour[i], pad.alpha[i]);
        }
    // The labels printed on the plastic.
    static const TextMask start = RenderText("START / PAUSE", 9, kMenuLightShapes[4].x0, 433, 1);
    static const TextMask brand = RenderText("MOXOLAR", 10, 320, 389, 3);
    DrawMask(c, start, Hex(0xc8c8e0), 0.75f);
    DrawMask(c, brand, Hex(0xb0b0e8), 0.55f);
}

}  // namespace moviegen
