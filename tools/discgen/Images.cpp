// The images: chrome and its seven tints, the particle sprites, the HUD pages, the beam-up
// sheet and the menu's button lights. HUD and menu art is drawn into the exact windows the
// game reads (the tables below), so code and picture agree.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "screens/MenuLightTable.h"
#include "tools/discgen/Catalogue.h"
#include "tools/discgen/Kit.h"

namespace discgen {

namespace {

// --- the windows the game draws --------------------------------------------------------------

const char* const kHud = "igb/hud.png";
const char* const kHud2p = "igb/hud2p.png";
const char* const kBeam = "igb/beammeup.png";
const char* const kLights = "igb/lights.png";

// The numbers are fractions of a 256-pixel page: "corner top" starts at 0.39063 * 256 = pixel 100
// and is 80 wide and 70 high. Some windows overlap on purpose of the layout: "bar wide" covers
// rows 0 to 36 and holds "bar lower" (0 to 20) and "bar upper" (16 to 36), so painting the wide
// one fills all three.
std::vector<TextureWindow> MakeWindows() {
    std::vector<TextureWindow> w = {
        // One-player HUD on the texture page.
        {kHud, "corner top", 0.39063f, 1, 0.3125f, -0.27344f},
        {kHud, "corner bottom", 0.39063f, 0.72656f, 0.39063f, -0.15625f},
        {kHud, "top bar", 0.92188f, 1, 0.07813f, -0.11719f},
        {kHud, "ball panel", 0.65625f, 0.24219f, 0.17188f, -0.24219f},
        {kHud, "knock-out frame", 0, 1, 0.23438f, -0.70313f},
        {kHud, "score panel", 0, 0.21875f, 0.63281f, -0.21875f},
        {kHud, "bomb panel", 0.82813f, 0.24219f, 0.17188f, -0.24219f},
        {kHud, "ball holder", 0.88281f, 0.75f, 0.11719f, -0.11719f},
        {kHud, "ball icon 0", 0.3125f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "ball icon 1", 0.42969f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "ball icon 2", 0.35156f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "ball icon 3", 0.46875f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "ball icon 4", 0.39063f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "ball icon 5", 0.50781f, 0.49219f, 0.03906f, -0.03906f},
        {kHud, "flash", 0.35546875f, 1, 0.01f, -0.01f},
        // Multi-player pieces.
        {kHud2p, "score panel", 0, 0.84375f, 0.89063f, -0.1875f},
        {kHud2p, "bomb panel", 0, 0.60938f, 0.25f, -0.25f},
        {kHud2p, "knock-out frame", 0, 0.1875f, 0.9375f, -0.1875f},
        {kHud2p, "bar upper", 0.16406f, 0.9375f, 0.125f, -0.07813f},
        {kHud2p, "bar lower", 0.16406f, 1, 0.125f, -0.07813f},
        {kHud2p, "bar wide", 0.16406f, 1, 0.125f, -0.14063f},
        {kHud2p, "divider", 0, 0.99219f, 0.14063f, -0.125f},
        {kHud2p, "joint upper", 0.3125f, 0.9375f, 0.14063f, -0.07813f},
        {kHud2p, "joint lower", 0.3125f, 1, 0.14063f, -0.07813f},
        {kHud2p, "joint wide", 0.3125f, 1, 0.14063f, -0.14063f},
        {kHud2p, "post left", 0.0625f, 0.99219f, 0.07813f, -0.125f},
        {kHud2p, "post right", 0, 0.99219f, 0.07813f, -0.125f},
        {kHud2p, "corner left", 0.375f, 0.9375f, 0.07813f, -0.07813f},
        {kHud2p, "corner right", 0.3125f, 0.9375f, 0.07813f, -0.07813f},
    };
    // The menu display's lights, rows 0 to 14, from the table the game draws them by.
    for (int i = 0; i < kMenuLightCount; ++i) {
        const MenuLightRow& r = kMenuLightData[i];
        w.push_back({kLights, kMenuLightNames[i], r.u, r.v, r.du, r.dv});
    }
    // The beam-up sheet: 4 by 4 frames played row by row from the top.
    static const char* const kFrames[16] = {"frame 0",  "frame 1",  "frame 2",  "frame 3", "frame 4",  "frame 5",
                                            "frame 6",  "frame 7",  "frame 8",  "frame 9", "frame 10", "frame 11",
                                            "frame 12", "frame 13", "frame 14", "frame 15"};
    // The integer division picks the row and the remainder the column: frame 6 is row 1, column 2,
    // so u = 0.5 and v = 0.75, which is pixels 128 to 192 across and 64 to 128 down.
    for (int n = 0; n < 16; ++n) w.push_back({kBeam, kFrames[n], 0.25f * (n % 4), 1 - 0.25f * (n / 4), 0.25f, -0.25f});
    return w;
}

// Compares text, not pointers. The result points into the table that TextureWindows builds once,
// so it stays valid, but MakeWindows must not call this while that table is being built. It is
// null for an unknown pair, and the painters dereference it directly, so the names they ask for
// have to match the table exactly.
const TextureWindow* FindWindow(const char* image, const std::string& what) {
    for (const auto& w : TextureWindows())
        if (std::string(w.image) == image && what == w.what) return &w;
    return nullptr;
}

// --- a small canvas with anti-aliased shapes ---------------------------------------------------

struct Rect {
    // Edges in pixels, y growing down, (x0, y0) at the top left. They may be fractional.
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    float cx() const { return (x0 + x1) * 0.5f; }
    float cy() const { return (y0 + y1) * 0.5f; }
};

// Pixels are floats with straight (not premultiplied) alpha, stored row by row from the top.
// Painters call Shape for soft edges that blend and Fill or Set for hard ones that replace;
// ToImage turns the result into bytes.
class Canvas {
public:
    Canvas(int w, int h, const Col& fill = {0, 0, 0, 0}) : w_(w), h_(h), px_(w * h, fill) {}
    int w() const { return w_; }
    int h() const { return h_; }

    // The pixel rectangle of a texture window (v grows upward; the picture's top is v).
    Rect Window(const TextureWindow& t) const {
        // v is flipped here because rows count down from the top: v = 0.21875 with dv = -0.21875
        // gives rows 200 to 256, the foot of a 256-pixel page.
        return {t.u * w_, (1 - t.v) * h_, (t.u + t.du) * w_, (1 - (t.v + t.dv)) * h_};
    }

    // Lays c over the pixel, weighted by alpha times cover. The colour is divided by the resulting
    // alpha, so white at half cover over an empty pixel gives pure white with alpha 0.5, not grey,
    // and soft edges get no dark fringe.
    void Blend(int x, int y, const Col& c, float cover) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover <= 0) return;
        Col& d = px_[static_cast<size_t>(y * w_ + x)];
        float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        float out = a + d.a * (1 - a);
        // Nothing visible is left, and the divisions below would be by zero.
        if (out <= 0) {
            d = {0, 0, 0, 0};
            return;
        }
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        // Stored last, because the three colour lines still need the old alpha.
        d.a = out;
    }
    void Set(int x, int y, const Col& c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = c;
    }

    // Fills where the signed distance sdf(x, y) (pixels, negative inside) is below 0, painted
    // by paint(x, y), with a one-pixel soft edge. Only pixels inside `clip` are touched.
    void Shape(const Rect& clip, const std::function<float(float, float)>& sdf,
               const std::function<Col(float, float)>& paint) {
        // Any pixel the clip touches counts as inside it: a clip from 10.4 to 20.2 covers pixels
        // 10 to 20. The limits are also cut to the canvas.
        int x0 = std::max(0, static_cast<int>(std::floor(clip.x0)));
        int y0 = std::max(0, static_cast<int>(std::floor(clip.y0)));
        int x1 = std::min(w_, static_cast<int>(std::ceil(clip.x1)));
        int y1 = std::min(h_, static_cast<int>(std::ceil(clip.y1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                // Measured at the pixel's centre: a centre on the outline is half covered, one
                // half a pixel inside is full and one half a pixel outside is empty. An sdf need
                // not be a true distance, but its slope sets how soft the edge is.
                float cover = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
                if (cover > 0) Blend(x, y, paint(fx, fy), cover);
            }
    }
    // Overwrites colour and alpha without blending. Partly covered pixels are filled whole, so a
    // mark from 34.2 to 35.2 takes rows 34 and 35.
    void Fill(const Rect& r, const Col& c) {
        for (int y = std::max(0, static_cast<int>(r.y0)); y < std::min(h_, static_cast<int>(std::ceil(r.y1))); ++y)
            for (int x = std::max(0, static_cast<int>(r.x0)); x < std::min(w_, static_cast<int>(std::ceil(r.x1))); ++x)
                Set(x, y, c);
    }

    Image ToImage() const {
        Image img;
        img.width = w_;
        img.height = h_;
        img.rgba.reserve(px_.size() * 4);
        // Clamps before rounding, so an overbright colour ends at 255 and does not wrap. The alpha
        // stays straight, as PNG expects.
        for (const Col& c : px_)
            for (float f : {c.r, c.g, c.b, c.a})
                img.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)));
        return img;
    }

private:
    int w_, h_;
    std::vector<Col> px_;
};

// Signed distance helpers (pixels).
float SdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// Measures to a box shrunk by the corner radius, then takes the radius off again. For a 20 by 10
// box with radius 2 the centre gives max(-8, -3) - 2 = -5, the distance to the nearest side.
// Radius 0 gives square corners.
float SdRoundBox(float x, float y, const Rect& r, float round) {
    float hx = r.w() * 0.5f - round, hy = r.h() * 0.5f - round;
    float dx = std::fabs(x - r.cx()) - hx, dy = std::fabs(y - r.cy()) - hy;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0f) - round;
}
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point along the segment; clamping it rounds the ends. The tiny addend keeps
    // a segment of no length from dividing by zero and leaves a circle.
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy + 1e-9f), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}
Rect Inset(const Rect& r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }
std::function<Col(float, float)> Flat(const Col& c) {
    // Captures the colour by value, since the function is often called after the argument is gone.
    return [c](float, float) { return c; };
}
// A vertical metal gradient inside a rect: light at the top, dark at the bottom.
std::function<Col(float, float)> Metal(const Rect& r, const Col& top, const Col& bottom) {
    return [=](float, float y) { return Mix(top, bottom, std::clamp((y - r.y0) / std::max(r.h(), 1.0f), 0.0f, 1.0f)); };
}

const Col kFrameTop = Rgb(150, 170, 240), kFrameBottom = Rgb(40, 50, 130);

// A framed panel: a bevelled metal rim around a dark translucent inside.
void Panel(Canvas& c, const Rect& r, float rim, float round) {
    // The metal covers the whole panel first and the inside is blended over it. The outline sits
    // half a pixel in, so its soft edge falls inside the clip and is not cut off.
    c.Shape(
        r, [&](float x, float y) { return SdRoundBox(x, y, Inset(r, 0.5f), round); },
        Metal(r, kFrameTop, kFrameBottom));
    Rect in = Inset(r, rim);
    c.Shape(
        in, [&](float x, float y) { return SdRoundBox(x, y, Inset(in, 0.5f), std::max(0.0f, round - rim)); },
        [&](float, float y) {
            // Blue rises from 0.18 at the top to 0.28 at the bottom. Alpha 0.82 lets a little of
            // the metal's gradient through.
            return Col{0.05f, 0.06f, 0.18f + 0.1f * (y - in.y0) / std::max(in.h(), 1.0f), 0.82f};
        });
}

// The six juggle-ball colours, by cube face.
const Col kBallColours[6] = {pal::kBlue, pal::kRed, pal::kGreen, pal::kCyan, pal::kMagenta, pal::kYellow};

void Ball(Canvas& c, float cx, float cy, float r, const Col& col) {
    // One pixel wider than the ball, so the clip does not cut its soft edge.
    Rect b{cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1};
    c.Shape(
        b, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [=](float x, float y) {
            // Shading runs out from a highlight up and to the left of the centre. The far lower
            // right is about 1.5 r away, more than the 1.4 r divisor, so it reaches the full dark
            // shade.
            float d = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) / (r * 1.4f);
            return Mix(Mix(col, pal::kWhite, 0.6f), Shade(col, 0.55f), std::clamp(d, 0.0f, 1.0f));
        });
}

// The fuse and spark rise to about 1.5 r above the centre, so a caller needs more room above than
// below. The spark comes last and covers the fuse's tip.
void BombIcon(Canvas& c, float cx, float cy, float r) {
    Ball(c, cx, cy, r, Rgb(60, 60, 80));
    c.Shape(
        {cx, cy - r * 1.6f, cx + r * 1.2f, cy - r * 0.5f},
        [=](float x, float y) {
            return SdSegment(x, y, cx + r * 0.4f, cy - r * 0.8f, cx + r * 0.8f, cy - r * 1.2f, r * 0.12f);
        },
        Flat(Rgb(220, 200, 150)));
    c.Shape(
        {cx + r * 0.6f, cy - r * 1.6f, cx + r * 1.2f, cy - r},
        [=](float x, float y) { return SdCircle(x, y, cx + r * 0.85f, cy - r * 1.25f, r * 0.22f); },
        Flat(Rgb(255, 200, 40)));
}

// --- each image ----------------------------------------------------------------------------

Image Hud() {
    Canvas c(256, 256);
    auto win = [&](const char* what) { return c.Window(*FindWindow(kHud, what)); };
    // Corners: an L of metal that frames the screen's corner.
    Rect top = win("corner top");
    // The smaller of two distances joins the shapes, so bar and post merge into one L without a
    // seam. One gradient runs over the whole window and shades both alike.
    c.Shape(
        top,
        [&](float x, float y) {
            float bar = SdRoundBox(x, y, {top.x0, top.y0, top.x1, top.y0 + 22}, 6);
            float post = SdRoundBox(x, y, {top.x0, top.y0, top.x0 + 22, top.y1}, 6);
            return std::min(bar, post);
        },
        Metal(top, kFrameTop, kFrameBottom));
    // The middle of the L's elbow, as both limbs are 22 pixels thick; drawn after the metal so it
    // lies on top.
    Ball(c, top.x0 + 11, top.y0 + 11, 7, pal::kGold);
    Rect bottom = win("corner bottom");
    c.Shape(
        bottom,
        [&](float x, float y) {
            float bar = SdRoundBox(x, y, {bottom.x0, bottom.y1 - 18, bottom.x1, bottom.y1}, 6);
            float post = SdRoundBox(x, y, {bottom.x0, bottom.y0, bottom.x0 + 20, bottom.y1}, 6);
            return std::min(bar, post);
        },
        Metal(bottom, kFrameTop, kFrameBottom));
    Rect bar = win("top bar");
    c.Shape(
        bar,
        [&](float x, float y) {
            // Radius 0 keeps the ends square, so the strip runs to the window's sides. Only the
            // top 18 of about 30 rows are painted; the rest stay clear.
            return SdRoundBox(x, y, {bar.x0, bar.y0, bar.x1, bar.y0 + 18}, 0);
        },
        Metal(bar, kFrameTop, kFrameBottom));
    // Knock-out frame: a tall tube that the gauge fills.
    Rect ko = win("knock-out frame");
    Panel(c, Inset(ko, 2), 6, 12);
    for (int i = 1; i < 10; ++i) {
        // Nine marks cut the span between two 20-pixel margins into ten equal parts. In this
        // 180-pixel window the first is at 34 and the fifth at 90, halfway down.
        float y = ko.y0 + 20 + (ko.h() - 40) * i / 10.0f;
        // Starts at 8, where the inset of 2 and the rim of 6 end.
        c.Fill({ko.x0 + 8, y, ko.x0 + 14, y + 1}, Rgb(200, 210, 255));
    }
    Rect score = win("score panel");
    Panel(c, Inset(score, 1), 5, 14);
    Rect balls = win("ball panel");
    Panel(c, Inset(balls, 1), 4, 8);
    Rect bombs = win("bomb panel");
    // This window meets the ball panel's at column 212; the one-pixel inset on both sides keeps
    // the two rims apart.
    Panel(c, Inset(bombs, 1), 4, 8);
    BombIcon(c, bombs.cx(), bombs.y1 - 16, 8);
    Rect holder = win("ball holder");
    // Taking the absolute distance to a circle and subtracting 3 gives a ring 6 pixels thick. Its
    // outer radius, 11.4 + 3, just fits the 15 pixels from the centre to the window's side.
    c.Shape(
        holder,
        [&](float x, float y) { return std::fabs(SdCircle(x, y, holder.cx(), holder.cy(), holder.w() * 0.38f)) - 3; },
        Metal(holder, kFrameTop, kFrameBottom));
    for (int i = 0; i < 6; ++i) {
        Rect r = win(("ball icon " + std::to_string(i)).c_str());
        // The icon windows are 10 pixels wide and touch one another. A radius of 4.2 plus the
        // half-pixel soft edge stays within 5, so no colour spills into the next icon.
        Ball(c, r.cx(), r.cy(), r.w() * 0.42f, kBallColours[i]);
    }
    // The flash patch: opaque white, with a margin so filtering never reaches its neighbours.
    Rect flash = win("flash");
    // Fill rather than Shape, so no pixel gets a soft edge: columns 89 to 95 and rows 0 to 4 are
    // solid. The window touches the top of the page, so there is no margin above it.
    c.Fill({flash.x0 - 2, 0, flash.x1 + 2, flash.y1 + 2}, {1, 1, 1, 1});
    return c.ToImage();
}

Image Hud2p() {
    Canvas c(256, 256);
    auto win = [&](const char* what) { return c.Window(*FindWindow(kHud2p, what)); };
    Panel(c, Inset(win("score panel"), 1), 5, 16);
    Rect bombs = win("bomb panel");
    Panel(c, Inset(bombs, 2), 5, 12);
    BombIcon(c, bombs.cx(), bombs.cy() + 6, 14);
    // The knock-out frame is drawn turned a quarter: its long side runs along u here.
    Rect ko = win("knock-out frame");
    Panel(c, Inset(ko, 2), 6, 14);
    for (int i = 1; i < 10; ++i) {
        // The same ten parts as the one-player gauge, measured along x: the window is 240 wide, so
        // the marks are 20 pixels apart, from 40 to 220.
        float x = ko.x0 + 20 + (ko.w() - 40) * i / 10.0f;
        c.Fill({x, ko.y0 + 8, x + 1, ko.y0 + 14}, Rgb(200, 210, 255));
    }
    // Frame strips: bars are constant along u, dividers and posts constant along v.
    Rect bars = win("bar wide");
    // A constant distance of -1 covers the whole window fully, so the paint alone makes the
    // picture.
    c.Shape(
        bars, [](float, float) { return -1.0f; },
        [&](float, float y) {
            // t is 0 on the middle row and 1 at both edges, so the strip is bright along its
            // centre line.
            float t = std::fabs((y - bars.y0) / bars.h() * 2 - 1);
            return Mix(kFrameTop, kFrameBottom, t);
        });
    // Both post windows lie inside this one and are filled with it.
    Rect divider = win("divider");
    c.Shape(
        divider, [](float, float) { return -1.0f; },
        [&](float x, float) {
            float t = std::fabs((x - divider.x0) / divider.w() * 2 - 1);
            return Mix(kFrameTop, kFrameBottom, t);
        });
    Rect joint = win("joint wide");
    c.Fill(joint, kFrameBottom);
    c.Shape(
        joint, [&](float x, float y) { return SdCircle(x, y, joint.cx(), joint.cy(), 9); },
        Metal(joint, pal::kWhite, pal::kGold));
    // Both corner windows lie inside "joint wide", whose Fill would wipe these discs out if it
    // came after them.
    for (const char* corner : {"corner left", "corner right"}) {
        Rect r = win(corner);
        c.Shape(
            r, [&](float x, float y) { return SdCircle(x, y, r.cx(), r.cy(), 5); }, Metal(r, pal::kWhite, pal::kGold));
    }
    return c.ToImage();
}

Image BeamUp() {
    Canvas c(256, 256);
    for (int n = 0; n < 16; ++n) {
        Rect f = c.Window(*FindWindow(kBeam, ("frame " + std::to_string(n)).c_str()));
        float t = n / 15.0f;
        // A column of light that widens and brightens, with rings rising through it.
        c.Shape(
            f, [](float, float) { return -1.0f; },
            [&](float x, float y) {
                float u = (x - f.cx()) / (f.w() * 0.5f), v = (y - f.y0) / f.h();
                // Narrow at both ends of the sequence (0.25) and widest midway, near 0.6 of the
                // half frame.
                float width = 0.25f + 0.35f * std::sin(t * kPi);
                float core = std::exp(-(u * u) / (width * width));
                // Four rings fit in a frame's height. As t grows the pattern moves up, and from t
                // = 0 to 1 it shifts by four whole rings, so the last frame has the rings where
                // the first had them.
                float rings = 0.5f + 0.5f * std::sin((v + t) * 4 * 2 * kPi);
                float a = std::clamp(core * (0.55f + 0.45f * rings) * (0.3f + 0.7f * v), 0.0f, 1.0f);
                return Col{0.7f + 0.3f * core, 0.9f, 1.0f, a};
            });
        Rng rng(100 + n);
        for (int s = 0; s < 6; ++s) {
            // The 64 * (1 - t) term shrinks from frame to frame, which lifts the sparks, and fmod
            // wraps their centres back into the 64-pixel frame. Seeding by frame gives each frame
            // its own set.
            float sx = f.cx() + rng.Range(-16, 16), sy = f.y0 + std::fmod(rng.Range(0, 64) + 64 * (1 - t), 64.0f);
            c.Shape(
                {sx - 4, sy - 4, sx + 4, sy + 4},
                [=](float x, float y) {
                    // Not a true distance: it grows by 0.2 a pixel along an axis but by 1.2 along
                    // a diagonal, which makes a four-armed star. The clip ends the arms at 4
                    // pixels.
                    return std::min(std::fabs(x - sx), std::fabs(y - sy)) - 0.6f +
                           std::max(std::fabs(x - sx), std::fabs(y - sy)) * 0.2f - 0.8f;
                },
                Flat({1, 1, 1, 0.9f}));
        }
    }
    return c.ToImage();
}

// Each light is its button (or lamp) lit, drawn in its window where the screen quad puts it
// over the menu movie's unlit pad: the shapes come from the table both read.
Image Lights() {
    Canvas c(256, 256);
    auto glow = [&](const Rect& r, const Col& col, const std::function<float(float, float)>& sdf) {
        // The halo reaches 5 pixels past the shape and fades from alpha 0.5 at its outline to
        // about 0.08 at 5 pixels. The body is drawn over it afterwards.
        c.Shape(
            r, [&](float x, float y) { return sdf(x, y) - 5; },
            [&](float x, float y) {
                float d = std::max(0.0f, sdf(x, y));
                return Col{col.r, col.g, col.b, 0.5f * (1 - d / 6)};
            });
        c.Shape(r, sdf, [&](float x, float y) {
            // The colour turns whiter with depth, up to 70 percent white 12 pixels inside the
            // outline.
            float d = std::clamp(-sdf(x, y) / 12, 0.0f, 1.0f);
            return Mix(col, Mix(col, pal::kWhite, 0.7f), d);
        });
    };
    // Button colours by row: A green, Y and X white, B red, START white, the D-pad gold, the
    // lamps amber.
    const Col colours[kMenuLightCount] = {Rgb(40, 230, 90),   Rgb(230, 230, 240), Rgb(230, 230, 240), Rgb(250, 50, 40),
                                          Rgb(220, 220, 230), Rgb(255, 230, 80),  Rgb(255, 230, 80),  Rgb(255, 230, 80),
                                          Rgb(255, 230, 80),  Rgb(255, 180, 40),  Rgb(255, 180, 40),  Rgb(255, 180, 40),
                                          Rgb(255, 180, 40),  Rgb(255, 180, 40),  Rgb(255, 180, 40)};
    for (int i = 0; i < kMenuLightCount; ++i) {
        // Row i picks the entry in the data, name, shape and colour tables alike, so a new light
        // needs its place in all four.
        const MenuLightRow& row = kMenuLightData[i];
        const Rect r = c.Window(*FindWindow(kLights, kMenuLightNames[i]));
        // Window pixels to screen pixels: the window has the quad's size.
        const float ox = row.x - r.x0, oy = row.y - r.y0;
        const MenuLightShape& shape = kMenuLightShapes[i];
        if (shape.kind == MenuLightShape::kArm)  // the rest of the cross shows faintly around the held arm
            c.Shape(
                r, [&](float x, float y) { return MenuPadCrossDistance(x + ox, y + oy); },
                Flat({0.8f, 0.8f, 0.85f, 0.35f}));
        glow(r, colours[i], [&](float x, float y) { return MenuLightShapeDistance(shape, x + ox, y + oy); });
    }
    return c.ToImage();
}

Image Chrome() {
    // A sphere-map picture of a bright studio: sky above, a white horizon band, dark floor.
    const int n = 256;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            // Corners outside the sphere are held at its rim. There nz is 0 and so is ry, which
            // gives them the horizon's white.
            float r = std::min(1.0f, std::hypot(u, v));
            float nz = std::sqrt(std::max(0.0f, 1 - r * r));
            float ny = -v;  // up on the picture
            // The reflected direction's height for a viewer looking down -Z.
            float ry = 2 * nz * ny;
            Col sky = Mix(Rgb(200, 220, 255), Rgb(70, 110, 200), std::clamp(ry, 0.0f, 1.0f));
            Col floor = Mix(Rgb(120, 110, 100), Rgb(30, 28, 30), std::clamp(-ry, 0.0f, 1.0f));
            Col col = ry >= 0 ? sky : floor;
            // ry is 0 across the middle and again at the rim, and near 1 halfway up, so the white
            // band shows at both places. It is down to about 0.55 at ry = 0.1 and 0.09 at 0.2.
            float band = std::exp(-ry * ry * 60);
            col = Mix(col, Rgb(255, 255, 255), band * 0.9f);
            float lamp = std::exp(-((u + 0.45f) * (u + 0.45f) + (v + 0.45f) * (v + 0.45f)) * 40);
            col = Mix(col, Rgb(255, 255, 255), lamp);
            c.Set(x, y, col);
        }
    return c.ToImage();
}

Image Diffuse(const Col& tint) {
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The grain depends on the pixel and not on the tint, so the seven textures share one
            // pattern.
            float k = 0.92f + 0.08f * Hash3(x, y, 0, 77);
            c.Set(x, y, Shade(tint, k));
        }
    return c.ToImage();
}

// Particle sprites: white shapes with soft alpha (the game tints them).
Image Sprite(const std::function<float(float, float)>& alpha) {
    const int n = 64;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            // The colour is white even where alpha is 0, so filtering at a sprite's edge does not
            // pull in black.
            c.Set(x, y, {1, 1, 1, std::clamp(alpha(u, v), 0.0f, 1.0f)});
        }
    return c.ToImage();
}

float StarAlpha(float u, float v, int points, float sharp) {
    float r = std::hypot(u, v), a = std::atan2(v, u);
    // The absolute cosine peaks `points` times around the circle, the first time to the right. A
    // higher `sharp` makes the arms narrower. Below, a ray ends at radius 0.25 between arms and at
    // 1 along an arm.
    float arms = std::pow(std::fabs(std::cos(a * points * 0.5f)), sharp);
    float glow = std::exp(-r * r * 18);
    float ray = std::max(0.0f, 1 - r / (0.25f + 0.75f * arms));
    return std::max(glow, ray * ray);
}

Image Dust() {
    return Sprite([](float u, float v) {
        float a = 0;
        // Seeded afresh for each pixel on purpose of the picture: all pixels must see the same
        // nine puffs.
        Rng rng(5);
        for (int i = 0; i < 9; ++i) {
            float cx = rng.Range(-0.4f, 0.4f), cy = rng.Range(-0.4f, 0.4f), r = rng.Range(0.25f, 0.45f);
            a = std::max(a, 1 - std::hypot(u - cx, v - cy) / r);
        }
        // The noise is sampled on 24 by 24 cells, coarser than the 64 pixels, so it mottles the
        // cloud in small blocks. Outside the puffs a is 0 and so is the result.
        return a * (0.55f + 0.15f * Hash3(static_cast<int>((u + 1) * 12), static_cast<int>((v + 1) * 12), 0, 9));
    });
}

Image Pop() {
    return Sprite([](float u, float v) {
        float r = std::hypot(u, v), a = std::atan2(v, u);
        float ring = std::exp(-std::pow((r - 0.7f) / 0.08f, 2));
        // cos(a * 8) gives eight lobes around the circle; max drops the negative halves between
        // them, leaving eight separate bursts inside the ring.
        float bursts = std::max(0.0f, std::cos(a * 8)) * std::exp(-std::pow((r - 0.45f) / 0.12f, 2));
        return std::max(ring, bursts);
    });
}

// One table serves both the name list and BuildImage, so a listed name can be built. Adding an
// image here is enough to get it written to the disc.
const std::map<std::string, std::function<Image()>>& Builders() {
    static const std::map<std::string, std::function<Image()>> table = [] {
        std::map<std::string, std::function<Image()>> t;
        // The images with a painter of their own.
        const std::pair<const char*, Image (*)()> own[] = {
            {"igb/chrome.png", Chrome}, {"igb/pop01.png", Pop},   {"igb/dustcloud01.png", Dust},
            {"igb/hud.png", Hud},       {"igb/hud2p.png", Hud2p}, {"igb/beammeup.png", BeamUp},
            {"igb/lights.png", Lights},
        };
        for (const auto& [name, make] : own) t[name] = make;
        const std::pair<const char*, Col> diffuse[] = {
            {"igb/diffuse.png", Rgb(170, 170, 176)},        {"igb/diffuse_blue.png", Rgb(60, 110, 255)},
            {"igb/diffuse_red.png", Rgb(255, 60, 50)},      {"igb/diffuse_green.png", Rgb(60, 220, 80)},
            {"igb/diffuse_yellow.png", Rgb(255, 225, 50)},  {"igb/diffuse_purple.png", Rgb(150, 70, 230)},
            {"igb/diffuse_magenta.png", Rgb(240, 60, 200)},
        };
        // The colour is copied into the lambda, because the array it comes from is gone once the
        // table is built.
        for (const auto& [name, colour] : diffuse) t[name] = [c = colour] { return Diffuse(c); };
        t["igb/star01.png"] = [] { return Sprite([](float u, float v) { return StarAlpha(u, v, 4, 8); }); };
        t["igb/star02.png"] = [] { return Sprite([](float u, float v) { return StarAlpha(u, v, 5, 3); }); };
        t["igb/star03.png"] = [] { return Sprite([](float u, float v) { return std::exp(-(u * u + v * v) * 5); }); };
        t["igb/star04.png"] = [] { return Sprite([](float u, float v) { return StarAlpha(u, v, 8, 12); }); };
        return t;
    }();
    return table;
}

}  // namespace

const std::vector<TextureWindow>& TextureWindows() {
    // Built on first use and not changed afterwards, which is what keeps FindWindow's pointers
    // valid.
    static const std::vector<TextureWindow> windows = MakeWindows();
    return windows;
}

TextureWindow FlashWindow() { return *FindWindow(kHud, "flash"); }

const std::vector<std::string>& ImageNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // The map iterates in name order, so the list is sorted and does not follow the order of
        // the entries above.
        for (const auto& [name, fn] : Builders()) n.push_back(name);
        return n;
    }();
    return names;
}

// Paints the image anew on each call, with no cache. An unknown name leaves out untouched.
bool BuildImage(const std::string& name, Image& out) {
    auto it = Builders().find(name);
    if (it == Builders().end()) return false;
    out = it->second();
    return true;
}

}  // namespace discgen
