/*
 * Builds the table of movies: each entry holds a name, length, quality, loop settings and a paint
 * callback that draws one frame. A callback turns its frame number into a camera view, fades and
 * positions, usually paints the sea first, then lays glows, the cube, animals and text over it
 * from back to front. Motion is a formula of the frame number instead of stored state, so frames
 * need not be painted in order. Looping movies take their phases from their position in the loop,
 * so that the end leads back to the loop frame. The table is built on first use and then only
 * read.
 */
#include "tools/moviegen/Scenes.h"

#include <algorithm>
#include <array>

#include "tools/moviegen/MenuPad.h"
#include "tools/moviegen/Seas.h"

namespace moviegen {
namespace {

const Rect kFull{0, 0, 640, 480};

// Clamped at both ends, so callers pass times before the start or past the end without a test:
// Ease((f - 330) / 300) stays 0 up to frame 330 and 1 from frame 630.
float Ease(float t) { return Smooth(0, 1, t); }

// ---- The cube, as a sheet of its faces in perspective.
struct Vec {
    float x, y, z;
};
// Turns about the y axis first and then about x, so the tilt stays the same toward the viewer
// whatever the yaw. Swapping the steps would make a spinning cube wobble.
Vec Rotate(Vec v, float yaw, float pitch) {
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    Vec a{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
    return {a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
}

// The cube spans -1 to 1 on each axis, so size is half an edge in pixels at the depth of its
// centre. light scales the colours, letting the cube fade along with the sea behind it.
void Cube(Canvas& c, float cx, float cy, float size, float yaw, float pitch, float light) {
    static const std::array<Vec, 6> normals = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    static const std::array<uint32_t, 6> tints = {0x2f7fe0, 0x2fb0e0, 0x5fd0ff, 0x1f5fb0, 0x3f9ff0, 0x2a70d0};
    const Vec lightDir{-0.4f, -0.7f, -0.6f};
    struct Face {
        float depth;
        int index;
    };
    std::vector<Face> faces;
    for (int i = 0; i < 6; ++i) {
        const Vec n = Rotate(normals[i], yaw, pitch);
        // z grows away from the viewer, so a negative z means the face is turned this way.
        // Opposite faces have opposite signs, so at most three are kept.
        if (n.z < 0) faces.push_back({n.z, i});
    }
    // Draws the face nearest to edge-on first and the one turned most toward the viewer last. This
    // order matters: in perspective a nearly edge-on face can really point away, and the later
    // faces then cover it.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    auto project = [&](Vec p) {
        const Vec q = Rotate(p, yaw, pitch);
        // The eye is 4 units from the centre: a point at z = -1 is enlarged by 4 / 3 and one at z
        // = 1 shrunk to 0.8. No corner is farther than 1.74 from the centre, so the divisor stays
        // positive.
        const float k = 4.0f / (4.0f + q.z);
        // y is subtracted because the cube's y points up while canvas rows count down.
        return std::make_pair(cx + q.x * size * k, cy - q.y * size * k);
    };
    for (const Face& f : faces) {
        const Vec n = normals[f.index];
        // Two axes across the face.
        Vec a = std::abs(n.x) > 0 ? Vec{0, 1, 0} : Vec{1, 0, 0};
        // The pairs come out as y and z for the x faces, x and z for the y faces, and x and y for
        // the z faces. Both are square to n, so n plus or minus each gives the corners.
        Vec b = std::abs(n.z) > 0 ? Vec{0, 1, 0} : (std::abs(n.x) > 0 ? Vec{0, 0, 1} : Vec{0, 0, 1});
        if (std::abs(n.z) > 0) a = {1, 0, 0};
        const Vec rn = Rotate(n, yaw, pitch);
        const float lit = Clamp01(-(rn.x * lightDir.x + rn.y * lightDir.y + rn.z * lightDir.z));
        const Rgb base = Hex(tints[f.index]) * ((0.35f + 0.75f * lit) * light);
        auto corner = [&](float u, float v) {
            return project({n.x + a.x * u + b.x * v, n.y + a.y * u + b.y * v, n.z + a.z * u + b.z * v});
        };
        // The dark backing shows through between the tiles as the grid lines, so it has to be
        // drawn before them.
        FillPolygon(c, {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)}, Hex(0x0a1830) * light);
        // Nine tiles with a chrome sheen.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // The first tile runs from -0.94 to -0.393 and the next starts at -0.273: a gap of
                // 0.12 between tiles and 0.06 at the rim.
                const float u0 = -1 + float(i) * 2 / 3 + 0.06f, u1 = -1 + float(i + 1) * 2 / 3 - 0.06f;
                const float v0 = -1 + float(j) * 2 / 3 + 0.06f, v1 = -1 + float(j + 1) * 2 / 3 - 0.06f;
                // i + 2j modulo 3 puts the sheens 0, 0.15 and 0.3 once in every row and column of
                // the face.
                const float sheen = 0.15f * float((i + 2 * j) % 3);
                FillPolygon(c, {corner(u0, v0), corner(u1, v0), corner(u1, v1), corner(u0, v1)},
                            Mix(base, Hex(0xe8f6ff) * light, sheen + 0.25f * lit * lit));
            }
    }
}

// A little animal: a round body of its colour with ears and eyes.
void Animal(Canvas& c, float x, float y, float r, Rgb body, float blink) {
    // The ears come first so that the body covers their lower halves.
    FillCircle(c, x - r * 0.6f, y - r * 0.8f, r * 0.38f, body * 0.8f);
    FillCircle(c, x + r * 0.6f, y - r * 0.8f, r * 0.38f, body * 0.8f);
    FillCircle(c, x, y, r, body);
    FillCircle(c, x - r * 0.25f, y - r * 0.3f, r * 0.55f, Mix(body, Hex(0xffffff), 0.3f), 0.5f);
    // blink = 1 shrinks the pupil to nothing, and the test below then drops the whites as well,
    // leaving plain body colour as a closed eye. At r = 16 an open pupil is 2.56 pixels.
    const float eye = r * 0.16f * (1 - blink);
    if (eye > 0.3f) {
        FillCircle(c, x - r * 0.35f, y - r * 0.1f, r * 0.2f, Hex(0xffffff));
        FillCircle(c, x + r * 0.35f, y - r * 0.1f, r * 0.2f, Hex(0xffffff));
        FillCircle(c, x - r * 0.32f, y - r * 0.08f, eye, Hex(0x101010));
        FillCircle(c, x + r * 0.38f, y - r * 0.08f, eye, Hex(0x101010));
    }
    FillCircle(c, x, y + r * 0.3f, r * 0.12f, Hex(0x301010));
}
// Also used for sparks, beams, floor tiles and lights. There are six entries, so a caller counting
// past six has to take its index modulo 6.
const std::array<uint32_t, 6> kAnimalColours = {0xf2a03a, 0xe8e0d0, 0x8a5a3a, 0xf06a8a, 0x9ad04a, 0x6a9af0};

void Title(Canvas& c, float cx, float baseline, int px, float alpha) {
    static const TextMask shadowMask = RenderText("MOXOLAR", 96, 323, 0);
    static const TextMask mask = RenderText("MOXOLAR", 96, 320, 0);
    // The masks are copied because the static ones are shared by all painting threads and must
    // stay at their reference place, x 320 and baseline 0.
    TextMask s = shadowMask, m = mask;
    const float k = float(px) / 96.0f;
    // Scaled copies are cheap to redo at the size asked.
    if (px != 96) {
        // Other sizes are rendered anew on each call, with the shadow's offset scaled too: px = 48
        // shifts it by 1.5 pixels instead of 3.
        s = RenderText("MOXOLAR", px, cx + 3 * k, baseline + 3 * k);
        m = RenderText("MOXOLAR", px, cx, baseline);
    } else {
        // The shadow mask was already rendered 3 pixels to the right, so the same sideways shift
        // as the title's keeps that offset; down the screen the 3 is added here.
        s.left += int(cx - 320);
        s.top += int(baseline + 3);
        m.left += int(cx - 320);
        m.top += int(baseline);
    }
    DrawMask(c, s, Hex(0x000000), alpha * 0.6f);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float a = m.a[static_cast<size_t>(y) * m.w + x] * alpha;
            const float t = float(y) / float(m.h);
            c.Blend(m.left + x, m.top + y, Mix(Hex(0xfff4c0), Hex(0xff8a20), t), a);
        }
}

// ---- Timelines.

// A flight in over the sea that settles into a calm hover at the loop frame; the loop sways
// whole turns, so it joins up.
View Flight(int f, int loopFrame, int frames, int swayTurns) {
    View v;
    const float loopLen = float(frames - loopFrame);
    // Counts loops from the loop frame: with 300 frames looping from 240, frame 0 is -4, frame 240
    // is 0 and frame 300 would be 1, which is frame 240 again. It is negative during the approach,
    // so sway and drift run on through the loop frame without a break. loopFrame must be below
    // frames.
    const float tau = (float(f) - float(loopFrame)) / loopLen;
    v.sway = tau * float(swayTurns);
    v.drift = 0.4f * std::sin(tau * 2 * kPi);
    if (f < loopFrame) {
        const float rest = 1 - float(f) / float(loopFrame);  // 1 at the start, 0 at the loop
        // Falls from 4 to 1, quickly at first: halfway it is already 1.375. From the loop frame
        // on, height, scroll, pan and light keep a new View's own values, so these formulas have
        // to end on those values or the picture would jump.
        v.height = 1 + 3.0f * rest * rest * rest;
        v.scroll = -90.0f * rest * rest;  // stops with no jolt: its speed is 0 at the loop frame
        v.pan = -160.0f * rest * rest;
        v.light = 0.35f + 0.65f * Ease(float(f) / 30.0f);
    }
    return v;
}

// A steady cruise over the sea for a movie that plays once, fading in and out over fade frames.
View Cruise(int f, int frames, float scroll, float swayFrames, float pan, int fade) {
    View v;
    v.scroll = float(f) * scroll;
    v.sway = float(f) / swayFrames;
    v.pan = float(f) * pan;
    // The product of a fade in and a fade out. With 360 frames and fade = 30 the light starts
    // falling at frame 330 and is about 0.003 on the last frame.
    v.light = Ease(float(f) / float(fade)) * (1 - Ease((float(f) - float(frames - fade)) / float(fade)));
    return v;
}

// Leaves the loop frame and frame rate at MovieSpec's own defaults; the caller still has to set
// paint.
MovieSpec Once(const std::string& name, int frames, int quality) {
    MovieSpec m;
    m.name = name;
    m.frames = frames;
    m.quality = quality;
    return m;
}

// Frames before loopFrame are the lead-in and the rest repeat: 300 frames with loopFrame 240 loop
// over the last 60.
MovieSpec Looping(const std::string& name, int frames, int loopFrame, float frameRate, int quality) {
    MovieSpec m = Once(name, frames, quality);
    m.loopFrame = loopFrame;
    m.frameRate = frameRate;
    return m;
}

// Handles 2 to 4 players; any other count gets the dark background without viewports. Two sit side
// by side at mid height, and the third of three is centred below the others.
void Panels(Canvas& c, int players, const std::function<void(Canvas&, const Rect&, int)>& paint) {
    std::vector<Rect> rects;
    if (players == 2) rects = {{0, 120, 320, 240}, {320, 120, 320, 240}};
    if (players == 3) rects = {{0, 0, 320, 240}, {320, 0, 320, 240}, {160, 240, 320, 240}};
    if (players == 4) rects = {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}};
    // Between the viewports a dark frame.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.At(x, y) = Mix(Hex(0x06101c), Hex(0x0c2030), float(y) / 480.0f);
    // Each viewport is painted on a canvas of its own and only its rectangle kept, so that a
    // sun's glow or a landmark near its edge stays inside it.
    thread_local Canvas scratch(640, 480);
    for (size_t i = 0; i < rects.size(); ++i) {
        // The painter uses the same coordinates on scratch as on the final canvas, so the copy
        // needs no offset. scratch is not cleared between panels or frames, so paint has to cover
        // its whole rectangle.
        paint(scratch, rects[i], static_cast<int>(i));
        const Rect& r = rects[i];
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) c.At(x, y) = scratch.At(x, y);
    }
    for (const Rect& r : rects) {  // a thin edge so the viewports read as panels
        for (int x = r.x; x < r.x + r.w; ++x) {
            c.Blend(x, r.y, Hex(0x000000), 0.6f);
            c.Blend(x, r.y + r.h - 1, Hex(0x000000), 0.6f);
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            c.Blend(r.x, y, Hex(0x000000), 0.6f);
            c.Blend(r.x + r.w - 1, y, Hex(0x000000), 0.6f);
        }
    }
}

// Slide i of 32 across a region's panorama: a whole turn of the panorama over the 32 slides.
View Slide(int i, int panel) {
    View v;
    const float t = float(i) / 32.0f;
    // Slide 32 would be a full kPanorama on, back at slide 0. Each panel starts 320 farther along,
    // the width of a viewport, so the players look at different stretches of the region.
    v.pan = kPanorama * t + float(panel) * 320.0f;
    v.sway = t * 4;
    v.drift = 0.5f * std::sin(t * 2 * kPi);
    return v;
}

// One player gives the bare region name and more add the number, such as China and China3.
MovieSpec RegionSlides(const std::string& region, int players) {
    MovieSpec m = Looping(region + (players > 1 ? std::to_string(players) : ""), 32, 0, 4, 82);
    const Region r = RegionNamed(region);
    // Captures by value because paint is called long after this function has returned. The inner
    // lambda may capture by reference, since Panels is done with it before it returns.
    m.paint = [r, players](Canvas& c, int f) {
        if (players == 1) {
            PaintSea(c, kFull, r, Slide(f, 0));
        } else {
            Panels(c, players,
                   [&](Canvas& into, const Rect& rect, int panel) { PaintSea(into, rect, r, Slide(f, panel)); });
        }
    };
    return m;
}

MovieSpec RegionIntro(const std::string& region, int frames, int loopFrame) {
    MovieSpec m = Looping(region + "Intro", frames, loopFrame, 30, 62);
    m.darkRows = {{200, 250}};  // the level's name, drawn from the loop frame on
    const Region r = RegionNamed(region);
    m.paint = [r, frames, loopFrame](Canvas& c, int f) {
        PaintSea(c, kFull, r, Flight(f, loopFrame, frames, 1));
        // Darkens the band over the 45 frames before the loop frame, so it is at full strength
        // once the name appears and holds still through the loop. With loopFrame 150 it runs from
        // frame 105, taking the factor from 1 to 0.38.
        const float settle = Ease(Clamp01((float(f) - float(loopFrame - 45)) / 45.0f));
        // Four rows wider than darkRows on either side, so the soft edges fall outside the name.
        c.DarkBand(kFull, 196, 254, 1 - 0.62f * settle, 22);
    };
    return m;
}

// Fireworks: bursts at fixed moments, each a ring of sparks that falls and fades.
void Fireworks(Canvas& c, float time, uint32_t seed) {
    // The moments, places and colours come from the burst's number and the seed, so a burst is the
    // same in each frame that shows it. Starts are about 0.9 seconds apart and a burst lives 1.8,
    // so they overlap. Forty last past 35 seconds, longer than the 32 that GameWin gives them.
    for (int b = 0; b < 40; ++b) {
        const float start = float(b) * 0.9f + HashUnit(b, 1, seed) * 0.5f;
        const float age = time - start;
        if (age < 0 || age > 1.8f) continue;
        const float bx = 80 + HashUnit(b, 2, seed) * 480, by = 60 + HashUnit(b, 3, seed) * 140;
        const Rgb col = Mix(Hex(0xffd040), Hex(kAnimalColours[b % 6]), 0.6f);
        const float fade = 1 - age / 1.8f;
        for (int s = 0; s < 28; ++s) {
            const float a = float(s) / 28 * 2 * kPi;
            // The ring opens fast and then slows: 64 pixels after half a second and 89 at the end,
            // while the age squared term drops the sparks 4.5 and then 58 pixels.
            const float rr = 90 * (1 - std::exp(-age * 2.5f));
            Glow(c, bx + std::cos(a) * rr, by + std::sin(a) * rr + age * age * 18, 2.5f, col * (fade * 0.9f));
        }
    }
}

// FindMovie returns the first match, so names have to differ. The callbacks outlive this function
// and so may not hold references to its locals.
std::vector<MovieSpec> Build() {
    std::vector<MovieSpec> all;
    // ---- Logos.
    {
        MovieSpec m = Once("Vorlane", 255, 80);
        m.paint = [](Canvas& c, int f) {
            // Rendered by whichever thread paints the first frame and then only read; the language
            // makes the other threads wait for it.
            static const TextMask word = RenderText("VORLANE", 76, 320, 300, 10);
            // The fade out ends at frame 255, one past the last, so these numbers have to change
            // together with the movie's length.
            const float in = Ease(float(f) / 50.0f), out = 1 - Ease((float(f) - 205) / 50.0f);
            const float a = in * out;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const float d = std::hypot(float(x) - 320, float(y) - 250) / 420;
                    c.At(x, y) = Mix(Hex(0x0c1a3a), Hex(0x020408), Clamp01(d)) * a;
                }
            // The emblem: three waves in a ring.
            FillCircle(c, 320, 170, 70, Hex(0xd8e4f0), a);
            // Covers all but the outer 8 pixels of the pale disc, which leaves the ring.
            FillCircle(c, 320, 170, 62, Hex(0x0c2450), a);
            for (int w = 0; w < 3; ++w) {
                std::vector<std::pair<float, float>> pts;
                for (int i = 0; i <= 30; ++i) {
                    const float t = float(i) / 30, x = 268 + t * 104;
                    pts.push_back({x, 150 + float(w) * 20 + 7 * std::sin(t * 2 * kPi + float(f) * 0.05f + float(w))});
                }
                // Walks the same 31 points back from right to left, 8 pixels lower, which closes
                // the wave into a strip. It reads only the first 31 entries, and the pushes leave
                // their values alone.
                for (int i = 30; i >= 0; --i)
                    pts.push_back({pts[static_cast<size_t>(i)].first, pts[static_cast<size_t>(i)].second + 8});
                FillPolygon(c, pts, Mix(Hex(0x60b0ff), Hex(0xe8f4ff), float(w) / 2), a);
            }
            DrawMask(c, word, Hex(0xdfe8f4), a);
            // A light sweeps across the word once.
            const float sweep = -200 + (float(f) - 60) * 7;
            // sweep is the canvas column of the light's centre: -200 at frame 60, 320 near frame
            // 134 and 640 at frame 180, so it has left the word before the fade out starts at 205.
            for (int y = word.top; y < word.top + word.h; ++y)
                for (int x = 0; x < word.w; ++x) {
                    // A gaussian streak 18 pixels wide, leaning 0.4 pixels to the right per row
                    // down.
                    const float k =
                        std::exp(-std::pow((float(word.left + x) - sweep - float(y - word.top) * 0.4f) / 18, 2.0f));
                    // Multiplied by the letters' own coverage, so the light falls on the word and
                    // not on the background.
                    c.Blend(word.left + x, y, Hex(0xffffff),
                            word.a[static_cast<size_t>(y - word.top) * word.w + x] * k * a);
                }
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Once("GlimmerDusk", 150, 80);
        m.paint = [](Canvas& c, int f) {
            static const TextMask word = RenderText("GlimmerDusk", 72, 320, 270, 2);
            static const TextMask sub = RenderText("S T U D I O S", 20, 320, 310, 2);
            const float a = Ease(float(f) / 30.0f) * (1 - Ease((float(f) - 120) / 30.0f));
            for (int y = 0; y < 480; ++y) {
                const Rgb row = Mix(Hex(0x1a1040), Hex(0xc0608a), Smooth(0, 1, float(y) / 480));
                for (int x = 0; x < 640; ++x)
                    c.At(x, y) = Mix(row, Hex(0xffa060), Smooth(300, 480, float(y)) * 0.5f) * a;
            }
            FillCircle(c, 320, 420, 120, Hex(0xffc080), 0.25f * a);
            DrawMask(c, word, Hex(0xfff0f8), a);
            DrawMask(c, sub, Hex(0xffd8b0), a * 0.9f);
            for (int s = 0; s < 14; ++s) {  // glimmers twinkling over the word
                // Each glimmer runs a 40-frame cycle from its own starting phase. Its brightness
                // below is a half sine, 0 at both ends, so the wrap from 1 to 0 does not show.
                const float phase = std::fmod(float(f) / 40.0f + HashUnit(s, 4, 7), 1.0f);
                const float k = std::sin(phase * kPi);
                const float x = float(word.left) + HashUnit(s, 5, 7) * float(word.w),
                            y = float(word.top) + HashUnit(s, 6, 7) * float(word.h);
                Glow(c, x, y, 4 + 5 * k, Hex(0xfff4e0) * (k * a));
                // Two thin diamonds, one lying and one standing, make a four-pointed star whose
                // arms grow to 14 pixels and shrink with k.
                FillPolygon(c, {{x - 14 * k, y}, {x, y - 1.2f}, {x + 14 * k, y}, {x, y + 1.2f}}, Hex(0xffffff), k * a);
                FillPolygon(c, {{x, y - 14 * k}, {x + 1.2f, y}, {x, y + 14 * k}, {x - 1.2f, y}}, Hex(0xffffff), k * a);
            }
        };
        all.push_back(m);
    }
    // ---- The introduction: a dusk flight, the cube descends, the animals fly in, the title.
    {
        MovieSpec m = Once("FullIntro", 1263, 58);
        m.paint = [](Canvas& c, int f) {
            View v = Cruise(f, 1263, 0.12f, 120, 0.25f, 30);
            v.height = 1 + 2.0f * (1 - Ease(float(f) / 400.0f));
            // Multiplies the fade already in v, so the opening is slower than Cruise's 30 frames:
            // half light at frame 30, full at 60. The cube, animals and title are scaled by
            // v.light too and fade with the sea.
            v.light *= Ease(float(f) / 60.0f);
            PaintSea(c, kFull, Region::Dusk, v);
            const float descend = Ease((float(f) - 330) / 300.0f);
            if (f > 330) {
                // Comes down from above the frame to 210 by frame 630. The animals circle the
                // point (320, 210), so the two have to stay equal.
                const float cy = -120 + descend * 330;
                Glow(c, 320, cy, 90, Hex(0x4080ff) * (0.35f * v.light));
                Cube(c, 320, cy, 70 + 10 * descend, float(f) * 0.012f, 0.45f, v.light);
            }
            for (int i = 0; i < 12; ++i) {  // the animals fly in from the edges and circle the cube
                // They set off 28 frames apart and fly for 90: the first arrives at frame 750 and
                // the last at 1058, just as the title begins to appear.
                const float start = 660 + float(i) * 28;
                const float t = Ease((float(f) - start) / 90.0f);
                if (t <= 0) continue;
                const float a = float(i) / 12 * 2 * kPi + float(f) * 0.01f;
                // This outer ellipse lies beyond the frame at every angle, so an animal enters
                // from outside wherever it starts. The angle goes on turning during the flight,
                // which bends the path into the circle.
                const float fromX = 320 + std::cos(a) * 520, fromY = 210 + std::sin(a) * 400;
                const float toX = 320 + std::cos(a) * 170, toY = 210 + std::sin(a) * 120;
                // The last argument closes the eyes for 4 frames in every 90, staggered by 7
                // frames from one animal to the next so that they do not blink together.
                Animal(c, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t, 16,
                       Hex(kAnimalColours[static_cast<size_t>(i) % 6]) * v.light, (f + i * 7) % 90 < 4 ? 1.0f : 0.0f);
            }
            if (f > 1050) Title(c, 320, 420, 96, Ease((float(f) - 1050) / 60.0f) * v.light);
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Once("GameIntro", 825, 62);
        m.paint = [](Canvas& c, int f) {
            const View v = Cruise(f, 825, 0.15f, 100, 0.4f, 30);
            PaintSea(c, kFull, Region::China, v);
            // The cube grows from 12 to 92 over 800 frames, so it is still coming nearer when the
            // fade out begins at frame 795.
            const float near = Ease(float(f) / 800.0f);
            Glow(c, 320, 150, 40 + 60 * near, Hex(0xfff0c0) * (0.3f * v.light));
            Cube(c, 320, 150 + 30 * near, 12 + 80 * near, float(f) * 0.01f, 0.4f, v.light);
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Once("GameLose", 360, 62);
        m.paint = [](Canvas& c, int f) {
            View v = Cruise(f, 360, 0, 90, 0, 30);
            // Lightning on frames 61 to 65 of every 120, falling from 0.83 to 0.17; in 360 frames
            // it strikes three times.
            v.flash = (f % 120 > 60 && f % 120 < 66) ? 1.0f - float(f % 120 - 60) / 6 : 0;
            PaintSea(c, kFull, Region::Storm, v);
            // The cube sinks: the sea is painted again over what lies below the waterline.
            const float sink = Ease(float(f) / 330.0f);
            const float cy = 230 + sink * 140;
            Cube(c, 320, cy, 70, 0.5f + float(f) * 0.003f, 0.4f + sink * 0.3f, 0.6f * v.light);
            const float water = HorizonY(kFull) + 62;
            thread_local Canvas sea(640, 480);
            // Painted with the same view as the first sea, so the two match outside the cube and
            // no seam shows. The canvas is kept per thread to save allocating one for each frame.
            PaintSea(sea, kFull, Region::Storm, v);
            for (int y = int(water); y < 480; ++y)
                for (int x = 200; x < 440; ++x) {
                    const float edge = water + 3 * std::sin(float(x) * 0.08f + float(f) * 0.2f);
                    // Leaves 15 percent of the sunken cube visible, as if through water, below an
                    // edge that ripples by 3 pixels.
                    if (float(y) > edge) c.At(x, y) = Mix(c.At(x, y), sea.At(x, y), 0.85f);
                }
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Once("GameWin", 1260, 56);
        m.paint = [](Canvas& c, int f) {
            const View v = Cruise(f, 1260, 0.08f, 120, 0.2f, 30);
            PaintSea(c, kFull, Region::Dawn, v);
            const float rise = Ease(float(f) / 400.0f);
            Glow(c, 320, 250 - 120 * rise, 80, Hex(0xffe0a0) * (0.4f * v.light));
            Cube(c, 320, 250 - 120 * rise, 70, float(f) * 0.015f, 0.5f, v.light);
            for (int i = 0; i < 6; ++i) {
                const float a = float(i) / 6 * 2 * kPi + float(f) * 0.02f;
                // The constants add up to a centre of 250 - 120 * rise, the cube's own height, so
                // the ring rises with it.
                Animal(c, 320 + std::cos(a) * 160, 130 + std::sin(a) * 50 - 120 * rise + 120, 15,
                       Hex(kAnimalColours[static_cast<size_t>(i)]) * v.light, 0);
            }
            // Turns frames into seconds at 30 a second, starting from 0 at frame 300.
            if (f > 300) Fireworks(c, (float(f) - 300) / 30.0f, 5);
        };
        all.push_back(m);
    }
    // ---- Looping backdrops.
    {
        MovieSpec m = Looping("Splash", 300, 0, 30, 60);
        m.darkRows = {{370, 410}};  // "PRESS START"
        m.paint = [](Canvas& c, int f) {
            View v;
            const float t = float(f) / 300.0f;
            // Two whole turns, and the sine below makes one, so frame 300 would match frame 0.
            v.sway = t * 2;
            v.drift = 0.4f * std::sin(t * 2 * kPi);
            PaintSea(c, kFull, Region::Night, v);
            Glow(c, 320, 230, 80, Hex(0x3070ff) * 0.3f);
            // A quarter turn over the loop: the cube looks the same again.
            Cube(c, 320, 235 + 6 * std::sin(t * 2 * kPi), 62, kPi / 4 + t * kPi / 2, 0.5f, 1);
            Title(c, 320, 130, 96, 1);
            // Has to come after the sea, glow and cube, since it darkens what is already on the
            // canvas.
            c.DarkBand(kFull, 366, 414, 0.4f, 18);
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Looping("DiscoA", 300, 0, 30, 58);
        m.paint = [](Canvas& c, int f) {
            const float t = float(f) / 300.0f;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) c.At(x, y) = Mix(Hex(0x0a0420), Hex(0x1a0830), float(y) / 480);
            // Six beams turning a sixth of a turn over the loop.
            for (int b = 0; b < 6; ++b) {
                const float a = float(b) / 6 * 2 * kPi + t * 2 * kPi / 6;
                const Rgb col = Hex(kAnimalColours[static_cast<size_t>(b)]);
                // A thin wedge from the mirror ball, 0.08 radians to either side. Its 800 pixels
                // reach past the farthest corner, about 504 away, so the far end stays out of
                // sight.
                FillPolygon(c,
                            {{320, 90},
                             {320 + std::cos(a - 0.08f) * 800, 90 + std::sin(a - 0.08f) * 800},
                             {320 + std::cos(a + 0.08f) * 800, 90 + std::sin(a + 0.08f) * 800}},
                            col, 0.22f);
            }
            // The floor: tiles whose colours pass round once a loop.
            for (int y = 330; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    // Perspective by row: 10 at the floor's far edge and about 1.7 at the bottom,
                    // which makes tiles 8 pixels wide at the back and nearly 48 in front. Starting
                    // at row 330 keeps the divisor positive.
                    const float depth = 300.0f / float(y - 300);
                    const int tx = int(std::floor((float(x) - 320) / 640 * depth * 8 + 100)),
                              tz = int(std::floor(depth * 4));
                    // C++ remainders can be negative, so 6 is added to keep k a valid colour
                    // index.
                    const int k = ((tx + tz) % 6 + 6) % 6;
                    // The six colours peak a sixth of a loop apart, each once per loop.
                    const float pulse = 0.5f + 0.5f * std::sin((t + float(k) / 6) * 2 * kPi);
                    c.At(x, y) =
                        Mix(c.At(x, y), Hex(kAnimalColours[static_cast<size_t>(k)]) * (0.2f + 0.6f * pulse), 0.7f);
                }
            FillCircle(c, 320, 90, 46, Hex(0x9aa0b0));
            for (int s = 0; s < 40; ++s) {  // the mirror ball's facets catch the light in turn
                // The facets sit at 10, 19, 28 and 37 pixels from the centre, inside the ball's
                // 46.
                const float a = float(s) / 40 * 2 * kPi, rr = 10 + float(s % 4) * 9;
                const float k = 0.5f + 0.5f * std::sin((t * 3 + float(s) / 40) * 2 * kPi);
                Glow(c, 320 + std::cos(a + t * 2 * kPi) * rr, 90 + std::sin(a) * rr * 0.9f, 2.5f, Hex(0xffffff) * k);
            }
        };
        all.push_back(m);
    }
    {
        MovieSpec m = Looping("Stats", 240, 120, 30, 72);
        m.darkRows = {{0, 480}};  // the statistics cover the screen
        m.paint = [](Canvas& c, int f) {
            // Runs from -1 at the start through 0 at the loop frame to 1 at frame 240, so the
            // lights make one turn in the lead-in and one in each loop.
            const float tau = (float(f) - 120) / 120.0f;
            // Spreads the lights out from the centre during the lead-in and stays at 1 from frame
            // 120 on, so nothing but the circling repeats.
            const float open = Ease(float(f) / 120.0f);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) c.At(x, y) = Mix(Hex(0x040a18), Hex(0x0a1a34), float(y) / 480);
            // Soft lights circling once a loop round the edge of the frame, outside the middle
            // (x 100-560, y 100-400) where the statistics stand.
            for (int g = 0; g < 6; ++g) {
                const float a = float(g) / 6 * 2 * kPi + tau * 2 * kPi;
                Glow(c, 320 + std::cos(a) * 310 * open, 240 + std::sin(a) * 270 * open, 70,
                     Hex(kAnimalColours[static_cast<size_t>(g)]) * 0.16f);
            }
        };
        all.push_back(m);
    }
    // Region name, then frame count and loop frame. China loops over its last 60 frames, the
    // others over 90.
    const std::vector<std::pair<std::string, std::pair<int, int>>> intros = {
        {"China", {300, 240}},  {"India", {240, 150}},    {"Egypt", {240, 150}},   {"Med", {240, 150}},
        {"Arctic", {240, 150}}, {"Atlantic", {240, 150}}, {"Pacific", {240, 150}}, {"Gulf", {270, 180}}};
    for (const auto& i : intros) all.push_back(RegionIntro(i.first, i.second.first, i.second.second));
    // ---- Slides.
    {
        MovieSpec m = Looping("Menu", 32, 0, 4, 80);
        m.darkRows = {{100, 275}};  // the menu drum
        // PaintMenu divides its frame number by 32, so the count above has to stay at 32 for the
        // backdrop to close its turn.
        m.paint = PaintMenu;
        all.push_back(m);
    }
    {
        MovieSpec m = Looping("Stars", 32, 0, 4, 95);
        m.darkRows = {{0, 480}};
        // The clouds drift across the sky; the stars, far behind them, stay where they are and
        // twinkle. The player crossfades each slide into the next, so stars that moved with
        // the clouds would show twice, a slide's step apart.
        m.paint = [](Canvas& c, int f) {
            // The clouds move 20 pixels a slide and a whole screen width over the 32.
            const float pan = float(f) / 32 * 640;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const float px = std::fmod(float(x) + pan, 640.0f);
                    // Across the screen x runs from 0 to 8, exactly the noise's period, so the
                    // wrap at column 640 leaves no seam. y reaches only 6 of its 64 cells and does
                    // not repeat.
                    const float n = Fbm(px / 640 * 8, float(y) / 480 * 6, 8, 64, 4, 77);
                    Rgb col = Mix(Hex(0x02030a), Mix(Hex(0x2a1050), Hex(0x104060), float(y) / 480),
                                  Smooth(0.45f, 0.8f, n) * 0.8f);
                    const uint32_t sx = static_cast<uint32_t>(x), sy = static_cast<uint32_t>(y);
                    // Taken from the screen position without pan, which pins the stars in place.
                    // About 0.4 percent of pixels pass the test below, some 1200 stars.
                    const float h = HashUnit(sx, sy, 79);
                    if (h > 0.996f) {
                        // One to three twinkles a loop, each star at its own phase: the loop stays seamless.
                        const float cycles = float(1 + Hash(sx, sy, 80) % 3);
                        const float twinkle =
                            0.75f + 0.25f * std::sin(2 * kPi * (float(f) / 32 * cycles + HashUnit(sx, sy, 81)));
                        // Stretches the sliver of h above 0.996 to a brightness of 0 to 1, so
                        // stars vary: h = 0.998 gives half.
                        col = col + Hex(0xe0e8ff) * ((h - 0.996f) * 250 * twinkle);
                    }
                    c.At(x, y) = col;
                }
        };
        all.push_back(m);
    }
    for (int hot = 1; hot >= 0; --hot) {
        MovieSpec m = Looping(hot ? "ArkHot" : "ArkCold", 32, 0, 4, 82);
        // hot is captured by value, because the loop has moved on by the time a frame is painted.
        m.paint = [hot](Canvas& c, int f) {
            View v = Slide(f, 0);
            PaintSea(c, kFull, hot ? Region::Gulf : Region::Arctic, v);
            // The ark, rocking on the swell, its animals on deck.
            const float bob = std::sin(float(f) / 32 * 4 * 2 * kPi) * 3;
            // bob makes four whole swings of 3 pixels in 32 slides, the same count as the sway in
            // Slide, so the last slide leads back into the first.
            const float x = 320, y = HorizonY(kFull) + 60 + bob;
            const Rgb hull = hot ? Hex(0x3a2014) : Hex(0x2a3440);
            FillPolygon(c, {{x - 150, y - 30}, {x + 150, y - 30}, {x + 120, y + 10}, {x - 120, y + 10}}, hull);
            FillPolygon(c, {{x - 70, y - 30}, {x + 70, y - 30}, {x + 70, y - 70}, {x - 70, y - 70}}, hull * 1.4f);
            FillPolygon(c, {{x - 80, y - 70}, {x + 80, y - 70}, {x, y - 100}}, hull * 1.2f);
            for (int i = 0; i < 5; ++i)
                Animal(c, x - 110 + float(i) * 55, y - 42 + (i % 2 ? 0 : 4), 11,
                       Hex(kAnimalColours[static_cast<size_t>(i)]), 0);
            if (!hot) {
                for (int s = 0; s < 300; ++s) {  // snow
                    // Each flake keeps its column and falls 15 pixels a slide, one full screen
                    // height in 32, so the wrap at 480 brings it back to its start as the loop
                    // closes.
                    const float sx = HashUnit(s, 1, 3) * 640,
                                sy = std::fmod(HashUnit(s, 2, 3) * 480 + float(f) / 32 * 480, 480.0f);
                    FillCircle(c, sx, sy, 1.2f + HashUnit(s, 3, 3), Hex(0xffffff), 0.7f);
                }
            }
        };
        all.push_back(m);
    }
    for (const char* region : {"China", "India", "Egypt", "Med", "Arctic", "Atlantic", "Pacific", "Gulf"})
        for (int players = 1; players <= 4; ++players) all.push_back(RegionSlides(region, players));
    return all;
}

}  // namespace

// Built on the first call, which is safe from several threads, and not changed afterwards, so
// pointers from FindMovie stay valid until the program ends.
const std::vector<MovieSpec>& AllMovies() {
    static const std::vector<MovieSpec> all = Build();
    return all;
}

// Names are matched exactly, case included; an unknown one gives null, which the caller has to
// test for.
const MovieSpec* FindMovie(const std::string& name) {
    for (const auto& m : AllMovies())
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace moviegen
