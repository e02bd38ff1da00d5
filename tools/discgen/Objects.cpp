// Bombs, power-ups, stack affectors, goodies, blocker, expanders, juggle balls, the drop-bonus
// star, the steering marker, the cube bodies and lights, the analogue sticks and the dummy.
// Stack objects rest on z = 0 and face +Z like the animals; floating things are centred.
#include <map>

#include "screens/MenuLightTable.h"
#include "tools/discgen/Builders.h"
#include "tools/discgen/Kit.h"

namespace discgen {

using namespace pal;

namespace {

Paint S(const Col& c) { return Solid(c); }

// CubeBody passes this as a half extent, so the body runs from -1.2 to 1.2 on each axis. The
// distances in Panels and the cut line in CubeBody are absolute numbers chosen for this size and
// do not follow a change here.
constexpr float kCube = 1.2f;  // RotaCube::CUBESIZE

// --- bombs -------------------------------------------------------------------------------

Col BombColour(char c) {
    // Yellow has no case of its own: the 'y' names reach the default, and so would an unknown
    // letter.
    switch (c) {
        case 'g': return Rgb(40, 180, 50);
        case 'b': return Rgb(40, 90, 230);
        case 'r': return Rgb(220, 30, 30);
        case 'o': return Rgb(250, 130, 20);
        default: return Rgb(250, 214, 30);
    }
}

// `top` should lie close to the body's surface, because the collar starts 0.04 below it to sink
// its lower rim. For Bomb that is y = 0.32, while the sphere at the collar's radius of 0.1 is
// still at about 0.326, so no gap shows.
void Fuse(Mesh& m, const Vec3& top) {
    AddCone(m, top - Vec3{0, 0.04f, 0}, top + Vec3{0, 0.06f, 0}, 0.1f, 0.1f, S(Rgb(120, 120, 130)));
    AddTube(m, {top + Vec3{0, 0.06f, 0}, top + Vec3{0.05f, 0.16f, 0.02f}, top + Vec3{0.11f, 0.2f, 0.05f}},
            {0.025f, 0.025f, 0.022f}, S(Rgb(220, 200, 150)), 8);
    // The spark sits just past the cord's last point, and its radius of 0.05 swallows the cord's
    // end.
    Vec3 spark = top + Vec3{0.12f, 0.22f, 0.06f};
    AddEllipsoid(m, spark, {0.05f, 0.05f, 0.05f}, S(Rgb(255, 240, 120)), Xf{}, 10, 8);
    for (int i = 0; i < 6; ++i) {
        float a = kPi * i / 3;
        // Six rays at 60 degree steps, tilted in turn towards -Z and +Z so that the spark has
        // depth from the side. d is about 1.04 long, not 1, so the rays reach about 0.104.
        Vec3 d{std::cos(a), std::sin(a), 0.3f * ((i % 2) ? 1.0f : -1.0f)};
        AddCone(m, spark, spark + d * 0.1f, 0.022f, 0.0f, S(Rgb(255, 150, 30)), 6);
    }
}

// c is the middle of the dial and its front is at c.z + 0.03. The marks, the upright hand and the
// red hand are centred at 0.035, 0.045 and 0.05, each a little further forward, so that they do
// not share a plane and flicker.
void ClockFace(Mesh& m, const Vec3& c, float r) {
    AddCone(m, c - Vec3{0, 0, 0.03f}, c + Vec3{0, 0, 0.03f}, r, r, S(kWhite), 24);
    AddTorus(m, Translate(c + Vec3{0, 0, 0.03f}), r, 0.025f, S(Rgb(60, 60, 70)), 360, 28, 8);
    for (int i = 0; i < 12; ++i) {
        float a = kPi * i / 6;
        Vec3 p = c + Vec3{std::cos(a) * r * 0.8f, std::sin(a) * r * 0.8f, 0.035f};
        // The mark is longest along its local X, so turning it by its own angle makes it point out
        // from the middle. It must be turned in place before it is moved to p. The sines take
        // radians while Rotate takes degrees.
        AddBox(m, Translate(p) * Rotate({0, 0, 1}, a * 180 / kPi), {0.025f, 0.008f, 0.01f}, 0, S(kBlack));
    }
    // Each hand's half length is 0.02 r more than its centre offset, so both start just behind the
    // middle and cross there: this one runs from -0.02 r to 0.52 r, the red one from -0.02 r to
    // 0.38 r.
    AddBox(m, Translate(c + Vec3{0.0f, r * 0.25f, 0.045f}), {0.012f, r * 0.27f, 0.01f}, 0, S(kBlack));
    AddBox(m, Translate(c + Vec3{r * 0.18f, 0, 0.05f}), {r * 0.2f, 0.012f, 0.01f}, 0, S(kRed));
}

Mesh Bomb(char colour) {
    Mesh m;
    Col c = BombColour(colour);
    // The body is centred at z = 0.45, the height that NextObject subtracts to centre a queued
    // object in its ring.
    AddEllipsoid(m, {0, -0.02f, 0.45f}, {0.36f, 0.36f, 0.36f},
                 Gradient(Shade(c, 0.55f), c, {0.2f, 0.5f, 0.6f}, -0.1f, 0.5f), Xf{}, 28, 20);
    // The highlight is a flat pale ellipsoid whose centre lies about 0.344 from the body's centre,
    // just under the 0.36 surface, so a shallow patch of it shows.
    AddEllipsoid(m, {-0.12f, 0.12f, 0.74f}, {0.07f, 0.05f, 0.03f}, S(Mix(c, kWhite, 0.7f)));
    Fuse(m, {0, 0.36f, 0.45f});
    return m;
}

Mesh TimeBomb(char colour) {
    Mesh m;
    Col c = BombColour(colour);
    AddEllipsoid(m, {0, -0.02f, 0.45f}, {0.36f, 0.36f, 0.36f},
                 Gradient(Shade(c, 0.55f), c, {0.2f, 0.5f, 0.6f}, -0.1f, 0.5f), Xf{}, 28, 20);
    // The body's front is at 0.45 + 0.36 = 0.81 and the dial's front at 0.83, so the sphere does
    // not bulge through the white disc. A larger body needs the dial moved forward with it.
    ClockFace(m, {0, -0.02f, 0.8f}, 0.2f);
    // The sign s mirrors the bell's place, its tilt and the lean of its stem together, so one set
    // of numbers serves both sides.
    for (float s : {1.0f, -1.0f}) {  // alarm bells
        Vec3 b{0.2f * s, 0.32f, 0.5f};
        AddEllipsoid(m, b, {0.1f, 0.08f, 0.1f}, S(Rgb(210, 210, 220)), Rotate({0, 0, 1}, -30 * s));
        AddCapsule(m, b, b + Vec3{0.03f * s, 0.1f, 0}, 0.015f, 0.02f, S(Rgb(90, 90, 100)), 6, 2);
    }
    AddCapsule(m, {0, 0.34f, 0.5f}, {0, 0.44f, 0.5f}, 0.02f, 0.03f, S(Rgb(90, 90, 100)), 6, 2);
    return m;
}

Mesh AllBomb(int variant) {
    Mesh m;
    // Variant 1 is grey with red tips; another value gives purple with yellow tips.
    Col body = variant == 1 ? Rgb(90, 90, 104) : Rgb(120, 40, 150);
    Col tip = variant == 1 ? Rgb(250, 60, 30) : Rgb(250, 220, 40);
    Vec3 c{0, 0, 0.45f};
    AddEllipsoid(m, c, {0.3f, 0.3f, 0.3f}, S(body), Xf{}, 24, 18);
    // Spikes on every side, from the vertices of an icosahedron and the face axes.
    float g = 1.618f;
    std::vector<Vec3> dirs = {{0, 1, g},  {0, -1, g},  {0, 1, -g}, {0, -1, -g}, {1, g, 0},  {-1, g, 0},
                              {1, -g, 0}, {-1, -g, 0}, {g, 0, 1},  {-g, 0, 1},  {g, 0, -1}, {-g, 0, -1}};
    for (const Vec3& dIn : dirs) {
        // The listed vectors are about 1.9 long. At unit length, the factors below are plain
        // distances from the body's centre: a spike starts at 0.25, hidden inside the 0.3 body,
        // and ends at 0.46, within the bead centred at 0.47.
        Vec3 d = Normalize(dIn);
        AddCone(m, c + d * 0.25f, c + d * 0.46f, 0.07f, 0.02f, S(Rgb(200, 200, 210)), 10);
        AddEllipsoid(m, c + d * 0.47f, {0.045f, 0.045f, 0.045f}, S(tip), Xf{}, 8, 6);
    }
    AddEllipsoid(m, c + Vec3{0, 0, 0.28f}, {0.1f, 0.1f, 0.04f}, S(tip));
    return m;
}

Mesh BipolarBomb(int variant) {
    Mesh m;
    // Variant 1 is red over blue; another value gives blue over yellow.
    Col a = variant == 1 ? Rgb(226, 36, 36) : Rgb(40, 90, 230);
    Col b = variant == 1 ? Rgb(40, 90, 230) : Rgb(250, 214, 30);
    // The colours part at y = -0.02, the height of the body's centre. Paint is taken per vertex,
    // so the boundary is blurred across a row of triangles, and the white ring below covers it.
    // Body centre, split height and ring must move together.
    AddEllipsoid(m, {0, -0.02f, 0.45f}, {0.36f, 0.36f, 0.36f},
                 Where([](const Vec3& p) { return p.y > -0.02f; }, S(a), S(b)), Xf{}, 28, 20);
    // A torus lies around its local Z, so the quarter turn about X lays it level. Its major radius
    // equals the body's, which leaves half the tube outside the surface.
    AddTorus(m, Translate({0, -0.02f, 0.45f}) * Rotate({1, 0, 0}, 90), 0.36f, 0.03f, S(kWhite));
    ClockFace(m, {0, -0.02f, 0.8f}, 0.17f);
    // A plus on the top half and a minus on the bottom half.
    AddBox(m, Translate({0.24f, 0.18f, 0.72f}), {0.06f, 0.018f, 0.02f}, 0, S(kWhite));
    AddBox(m, Translate({0.24f, 0.18f, 0.72f}), {0.018f, 0.06f, 0.02f}, 0, S(kWhite));
    // The minus mirrors the plus about the split at y = -0.02: the signs are centred 0.2 above it
    // at 0.18 and 0.2 below it at -0.22.
    AddBox(m, Translate({0.24f, -0.22f, 0.72f}), {0.06f, 0.018f, 0.02f}, 0, S(kWhite));
    return m;
}

// --- power-ups and stack affectors: a rounded badge with an icon on its front --------------

void Badge(Mesh& m, const Col& c) {
    // The box spans z = 0.02 to 0.5. The icon makers place their parts by that front face, with
    // centres from 0.52 to 0.66, so changing the depth here means moving the icons too.
    AddBox(m, Translate({0, 0, 0.26f}), {0.38f, 0.38f, 0.24f}, 0.12f,
           Gradient(Shade(c, 0.6f), c, {0, 0.6f, 0.8f}, -0.2f, 0.5f), 6);
    AddTorus(m, Translate({0, 0, 0.5f}), 0.3f, 0.03f, S(kGold), 360, 32, 8);
}

// The tip lands exactly on `to`; the head takes the last 3 r of the length and the shaft the rest.
// The points must differ, and be more than 3 r apart, or the shaft would run backwards. For
// GravityUp, r = 0.035 and the length is 0.44, which gives a head of 0.105 and a shaft of 0.335.
void Arrow(Mesh& m, const Vec3& from, const Vec3& to, float r, const Col& c) {
    Vec3 d = Normalize(to - from);
    Vec3 neck = to - d * (r * 3.0f);
    AddCone(m, from, neck, r, r, S(c), 12);
    AddCone(m, neck, to, r * 2.4f, 0.0f, S(c), 12);
}

Mesh GravityUp() {  // "fasgrv": a heavy weight and a down arrow
    Mesh m;
    Badge(m, Rgb(240, 120, 20));
    // Four slices turn the cone into a square block that narrows upwards, the shape of a weight.
    AddCone(m, {0, -0.2f, 0.6f}, {0, 0.06f, 0.6f}, 0.17f, 0.11f, S(Rgb(60, 60, 70)), 4);
    AddTorus(m, Translate({0, 0.12f, 0.6f}) * Rotate({1, 0, 0}, 90), 0.07f, 0.025f, S(Rgb(60, 60, 70)));
    Arrow(m, {0.24f, 0.2f, 0.58f}, {0.24f, -0.24f, 0.58f}, 0.035f, kWhite);
    return m;
}

Mesh FireBullets() {  // "firbul": a bullet with a flame
    Mesh m;
    Badge(m, Rgb(210, 30, 30));
    AddCapsule(m, {0, -0.12f, 0.62f}, {0, 0.14f, 0.62f}, 0.08f, 0.07f, S(Rgb(240, 200, 60)));
    // The bullet's rounded lower end reaches -0.12 - 0.08 = -0.2, so this slightly wider rim
    // covers it, and the flame starts where the rim stops.
    AddCone(m, {0, -0.16f, 0.62f}, {0, -0.2f, 0.62f}, 0.085f, 0.085f, S(Rgb(200, 140, 40)));
    AddCone(m, {0, -0.2f, 0.62f}, {0, -0.36f, 0.62f}, 0.08f, 0.0f, S(Rgb(255, 160, 20)));
    AddCone(m, {0, -0.2f, 0.64f}, {0, -0.3f, 0.64f}, 0.045f, 0.0f, S(Rgb(255, 240, 120)));
    return m;
}

Mesh RotationUp() {  // "rotfas": a circular arrow
    Mesh m;
    Badge(m, Rgb(40, 170, 60));
    AddTorus(m, Translate({0, 0, 0.58f}), 0.2f, 0.04f, S(kWhite), 290, 30, 10);
    // This must be the same angle as the arc above, since the arrowhead is placed from it. At 290
    // degrees the arc ends at about (0.07, -0.19).
    float a = 290 * kPi / 180;
    Vec3 end{0.2f * std::cos(a), 0.2f * std::sin(a), 0.58f};
    // The derivative of (cos a, sin a) gives the direction in which the arc was travelling at its
    // end. The head starts 0.02 back along it to overlap the tube.
    Vec3 tangent{-std::sin(a), std::cos(a), 0};
    AddCone(m, end - tangent * 0.02f, end + tangent * 0.14f, 0.1f, 0.0f, S(kWhite), 12);
    return m;
}

Mesh JuggleUp() {  // "stackjug": three juggled balls on an arc
    Mesh m;
    Badge(m, Rgb(240, 200, 30));
    AddTorus(m, Translate({0, -0.06f, 0.56f}), 0.2f, 0.012f, S(Rgb(120, 90, 20)), 180, 20, 6);
    Col balls[3] = {kRed, kBlue, kGreen};
    for (int i = 0; i < 3; ++i) {
        // The balls stand at 27, 90 and 153 degrees, even about the top. They share the arc's
        // centre and radius but sit 0.04 further forward, so they cover it.
        float a = kPi * (0.15f + 0.35f * i);
        AddEllipsoid(m, {0.2f * std::cos(a), -0.06f + 0.2f * std::sin(a), 0.6f}, {0.08f, 0.08f, 0.08f}, S(balls[i]));
    }
    return m;
}

Mesh SmartBomb() {  // "sbomb": a little black bomb under a star
    Mesh m;
    Badge(m, Rgb(130, 50, 200));
    AddEllipsoid(m, {0, -0.06f, 0.62f}, {0.15f, 0.15f, 0.12f}, S(Rgb(30, 30, 40)));
    AddCone(m, {0, 0.08f, 0.62f}, {0, 0.14f, 0.62f}, 0.04f, 0.04f, S(Rgb(150, 150, 160)));
    AddPrism(m, Translate({0.16f, 0.18f, 0.66f}), StarOutline(5, 0.11f, 0.045f), 0.04f, S(Rgb(255, 230, 60)));
    return m;
}

Mesh BalanceAffector() {  // "stackbal": a balance scale
    Mesh m;
    Badge(m, Rgb(30, 190, 210));
    Col metal = kWhite;
    AddCone(m, {0, -0.24f, 0.58f}, {0, 0.16f, 0.58f}, 0.025f, 0.025f, S(metal));
    AddCone(m, {0, -0.24f, 0.58f}, {0, -0.2f, 0.58f}, 0.1f, 0.1f, S(metal));
    AddCone(m, {-0.24f, 0.14f, 0.58f}, {0.24f, 0.14f, 0.58f}, 0.02f, 0.02f, S(metal));
    // The hangers drop from the ends of the beam at x = 0.24 and -0.24. They stop at y = 0, inside
    // the pans, whose tops reach 0.01.
    for (float s : {1.0f, -1.0f}) {
        AddCone(m, {0.24f * s, 0.14f, 0.58f}, {0.24f * s, 0.0f, 0.58f}, 0.008f, 0.008f, S(metal), 6);
        AddEllipsoid(m, {0.24f * s, -0.02f, 0.58f}, {0.1f, 0.03f, 0.1f}, S(kGold));
    }
    AddEllipsoid(m, {0, 0.18f, 0.58f}, {0.04f, 0.04f, 0.04f}, S(kGold));
    return m;
}

Mesh ObfuscateAffector() {  // "stackobf": a grey cloud with a question mark
    Mesh m;
    Badge(m, Rgb(120, 120, 130));
    for (int i = 0; i < 5; ++i) {
        // Five puffs from 0 to 180 degrees on a very flat arch: the middle one is 0.06 higher than
        // the outer two, which gives the cloud a level underside.
        float a = kPi * i / 4;
        AddEllipsoid(m, {0.2f * std::cos(a), -0.02f + 0.06f * std::sin(a), 0.52f}, {0.12f, 0.1f, 0.06f},
                     S(Rgb(200, 200, 210)));
    }
    // The 250 degree arc is turned back by 60, so it runs from -60 to 190 degrees and opens at the
    // lower left. Its lower end comes out near (0.05, 0.01), close enough to overlap the stem that
    // starts at (0, 0).
    AddTorus(m, Translate({0, 0.1f, 0.62f}) * Rotate({0, 0, 1}, -60), 0.1f, 0.035f, S(kYellow), 250, 24, 8);
    AddCapsule(m, {0.0f, 0.0f, 0.62f}, {0.0f, -0.08f, 0.62f}, 0.035f, 0.035f, S(kYellow), 8, 3);
    AddEllipsoid(m, {0, -0.19f, 0.62f}, {0.04f, 0.04f, 0.04f}, S(kYellow));
    return m;
}

// --- blocker, expanders ------------------------------------------------------------------

Mesh Blocker() {
    Mesh m;
    Paint bricks = [](const Vec3& p, const Vec3& n) {
        // Brick courses on each side; the mortar lines run across the face the normal picks.
        float a, b;
        // a runs along a course and b across the courses. The limit is just under 0.707, so a
        // normal halfway between two axes still picks a side; rounded corners, where no component
        // reaches 0.7, fall through to the last case with the Y faces.
        if (std::fabs(n.z) > 0.7f) {
            a = p.x;
            b = p.y;
        } else if (std::fabs(n.x) > 0.7f) {
            a = p.z;
            b = p.y;
        } else {
            a = p.x;
            b = p.z;
        }
        float row = std::floor(b / 0.2f);
        // Odd courses are shifted by half of a 0.3 brick. For a negative odd row std::fmod gives
        // -1, which is also not 0, so the alternation carries on below zero.
        float off = std::fmod(row, 2.0f) == 0 ? 0.0f : 0.15f;
        // std::fmod keeps the sign of its first argument, so the added constants keep both sums
        // positive over this box. 10 is fifty courses of 0.2 and leaves the level lines where they
        // were: b = 0.41 leaves 0.01 and is mortar, b = 0.5 leaves 0.1 and is brick.
        bool mortar =
            std::fabs(std::fmod(b + 10.0f, 0.2f)) < 0.025f || std::fabs(std::fmod(a + off + 10.3f, 0.3f)) < 0.025f;
        // The hash is fed whole-number cell and course indices, so neighbouring vertices in one
        // cell give it the same input and the tone does not vary within the cell.
        float shade =
            0.85f + 0.3f * Hash3(static_cast<int>(std::floor((a + off) / 0.3f)), static_cast<int>(row), 0, 41);
        return mortar ? Rgb(90, 86, 80) : Shade(Rgb(176, 70, 50), shade);
    };
    // The pattern is sampled at the vertices, so the grid of 10 decides how much of the brickwork
    // can show.
    AddBox(m, Translate({0, 0, 0.48f}), {0.42f, 0.42f, 0.46f}, 0.04f, bricks, 10);
    // The sign is stacked in thin layers whose fronts are at 0.97, 0.98 and 1.005. The steps keep
    // the faces from coinciding, and the smaller red disc leaves a white rim 0.04 wide.
    AddCone(m, {0, 0, 0.93f}, {0, 0, 0.97f}, 0.24f, 0.24f, S(kWhite), 24);
    AddCone(m, {0, 0, 0.94f}, {0, 0, 0.98f}, 0.2f, 0.2f, S(kRed), 24);
    AddBox(m, Translate({0, 0, 0.99f}), {0.14f, 0.04f, 0.015f}, 0, S(kWhite));
    return m;
}

Col ExpanderColour(const std::string& c) {
    if (c == "blue") return kBlue;
    if (c == "cyan") return kCyan;
    if (c == "green") return kGreen;
    if (c == "magenta") return kMagenta;
    if (c == "red") return kRed;
    // Serves "yellow" and also a name that matches none of the above.
    return kYellow;
}

Mesh Expander(const Col& c) {
    Mesh m;
    AddBox(m, Translate({0, 0, 0.5f}), {0.43f, 0.43f, 0.46f}, 0.1f, Gradient(Shade(c, 0.55f), c, {0, 0, 1}, 0.1f, 0.9f),
           8);
    // One arrow per quarter turn, lying at z = 0.98 on a top face at 0.96, so the shafts are
    // partly sunk into the box.
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 2 * i;
        Vec3 d{std::cos(a), std::sin(a), 0};
        Arrow(m, Vec3{0, 0, 0.98f} + d * 0.08f, Vec3{0, 0, 0.98f} + d * 0.38f, 0.035f, kWhite);
    }
    AddEllipsoid(m, {0, 0, 0.98f}, {0.07f, 0.07f, 0.03f}, S(kWhite));
    return m;
}

// --- goodies (centred) -------------------------------------------------------------------

Mesh Coin(const Col& c) {
    Mesh m;
    AddCone(m, {0, 0, -0.045f}, {0, 0, 0.045f}, 0.28f, 0.28f, S(Shade(c, 0.85f)), 28);
    AddTorus(m, Translate({0, 0, 0.04f}), 0.25f, 0.025f, S(c), 360, 28, 8);
    AddTorus(m, Translate({0, 0, -0.04f}), 0.25f, 0.025f, S(c), 360, 28, 8);
    // A star on both faces, so the coin reads the same from behind. Each is centred at 0.05 with a
    // half depth of 0.015: its back is buried in the disc, which ends at 0.045, and its front
    // stands at 0.065.
    for (float z : {0.05f, -0.05f})
        AddPrism(m, Translate({0, 0, z}), StarOutline(5, 0.15f, 0.065f), 0.03f, S(Mix(c, kWhite, 0.4f)));
    return m;
}

Mesh OrangeSlice() {
    Mesh m;
    std::vector<float> half;
    // Seventeen points from +X over the top to -X, counter-clockwise as AddPrism requires. The
    // outline closes along the straight edge at y = -0.12.
    for (int i = 0; i <= 16; ++i) {
        float a = kPi * i / 16;
        half.push_back(0.3f * std::cos(a));
        half.push_back(0.3f * std::sin(a) - 0.12f);
    }
    AddPrism(m, Xf{}, half, 0.1f, S(Rgb(250, 140, 20)));
    // The flesh is a smaller half disc raised by 0.02, which leaves rind all round: 0.02 along the
    // straight edge, 0.03 at the top and 0.05 at the sides. Its depth of 0.12 against 0.1 makes it
    // stand out on both faces.
    std::vector<float> inner;
    for (int i = 0; i <= 16; ++i) {
        float a = kPi * i / 16;
        inner.push_back(0.25f * std::cos(a));
        inner.push_back(0.25f * std::sin(a) - 0.1f);
    }
    Paint segs = [](const Vec3& p, const Vec3&) {
        // The angle is taken about (0, -0.1), the centre of the inner outline. sin(4a) is zero
        // every 45 degrees, so the pale lines divide the half disc into four segments.
        float a = std::atan2(p.y + 0.1f, p.x);
        return std::fabs(std::sin(a * 4)) < 0.12f ? Rgb(255, 240, 200) : Rgb(255, 180, 50);
    };
    AddPrism(m, Xf{}, inner, 0.12f, segs);
    return m;
}

Mesh IceCream(bool ninetyNine) {
    Mesh m;
    Paint waffle = [](const Vec3& p, const Vec3&) {
        bool line = std::fabs(std::sin((p.x + p.y) * 40)) > 0.9f || std::fabs(std::sin((p.x - p.y) * 40)) > 0.9f;
        return line ? Rgb(150, 90, 40) : Rgb(220, 160, 80);
    };
    AddCone(m, {0, -0.02f, 0}, {0, -0.36f, 0}, 0.14f, 0.0f, waffle, 20);
    if (ninetyNine) {
        // The rings rise by 0.07 while their tubes are 0.1 thick, so they merge into one swirl.
        // The major radius falls from 0.12 to 0.06, and the small peak fills the top.
        for (int i = 0; i < 3; ++i)
            AddTorus(m, Translate({0, 0.02f + 0.07f * i, 0}) * Rotate({1, 0, 0}, 90), 0.12f - 0.03f * i, 0.05f,
                     S(kWhite), 360, 24, 10);
        AddEllipsoid(m, {0, 0.22f, 0}, {0.04f, 0.05f, 0.04f}, S(kWhite));
        AddBox(m, Translate({0.07f, 0.2f, 0.02f}) * Rotate({0, 0, 1}, -25), {0.025f, 0.13f, 0.025f}, 0.01f,
               S(Rgb(100, 60, 30)));
    } else {
        AddEllipsoid(m, {0, 0.08f, 0}, {0.17f, 0.15f, 0.17f}, S(Rgb(250, 230, 120)));
        AddEllipsoid(m, {0, 0.22f, 0.02f}, {0.05f, 0.05f, 0.05f}, S(kRed));
    }
    return m;
}

Mesh JellyBean(const Col& c) {
    Mesh m;
    // The halves tilt 25 degrees in opposite directions and overlap at the middle, which bends the
    // bean.
    AddEllipsoid(m, {-0.1f, 0.02f, 0}, {0.16f, 0.13f, 0.13f}, S(c), Rotate({0, 0, 1}, 25));
    AddEllipsoid(m, {0.1f, 0.02f, 0}, {0.16f, 0.13f, 0.13f}, S(c), Rotate({0, 0, 1}, -25));
    AddEllipsoid(m, {-0.08f, 0.08f, 0.1f}, {0.05f, 0.03f, 0.03f}, S(Mix(c, kWhite, 0.6f)));
    return m;
}

Mesh Humbug() {
    Mesh m;
    Paint stripes = [](const Vec3& p, const Vec3&) {
        return std::sin(p.x * 30 + p.y * 10) > 0 ? Rgb(60, 30, 20) : Rgb(240, 230, 210);
    };
    AddEllipsoid(m, {0, 0, 0}, {0.2f, 0.18f, 0.16f}, stripes, Xf{}, 24, 16);
    // The wrapper ends start at 0.16, inside the body's 0.2, and widen outwards. Paint works in
    // model space, so the same stripes run on from the sweet across the joint.
    for (float s : {1.0f, -1.0f}) AddCone(m, {0.16f * s, 0, 0}, {0.34f * s, 0, 0}, 0.05f, 0.1f, stripes, 12);
    return m;
}

Mesh Pill() {
    Mesh m;
    // Both halves have the same radius and meet at x = 0. Each one's round inner end lies within
    // the other half, so the colour changes cleanly at the middle.
    AddCapsule(m, {-0.14f, 0, 0}, {0, 0, 0}, 0.12f, 0.12f, S(kRed), 20, 6);
    AddCapsule(m, {0, 0, 0}, {0.14f, 0, 0}, 0.12f, 0.12f, S(kWhite), 20, 6);
    return m;
}

Mesh Lolly(const Col& c) {
    Mesh m;
    Paint swirl = [c](const Vec3& p, const Vec3&) {
        // Radius and angle are taken about (0, 0.08), the disc's centre. Below, the angle is
        // multiplied by a whole number, so the jump of atan2 from pi to -pi shifts the sine by
        // full turns and leaves no seam.
        float r = std::sqrt(p.x * p.x + (p.y - 0.08f) * (p.y - 0.08f)), a = std::atan2(p.y - 0.08f, p.x);
        return std::sin(a * 2 + r * 40) > 0 ? c : kWhite;
    };
    AddCone(m, {0, 0.08f, -0.05f}, {0, 0.08f, 0.05f}, 0.24f, 0.24f, swirl, 32);
    AddCapsule(m, {0, -0.14f, 0}, {0, -0.4f, 0}, 0.025f, 0.025f, S(kWhite), 8, 3);
    return m;
}

Mesh BallLolly(const Col& c) {
    Mesh m;
    AddEllipsoid(m, {0, 0.1f, 0}, {0.2f, 0.2f, 0.2f}, S(c), Xf{}, 24, 16);
    AddEllipsoid(m, {-0.07f, 0.17f, 0.14f}, {0.05f, 0.04f, 0.03f}, S(Mix(c, kWhite, 0.6f)));
    AddCapsule(m, {0, -0.08f, 0}, {0, -0.4f, 0}, 0.025f, 0.025f, S(kWhite), 8, 3);
    return m;
}

Mesh Pineapple() {
    Mesh m;
    Paint diamonds = [](const Vec3& p, const Vec3&) {
        // The angle goes round the upright Y axis. Adding and subtracting the height gives two
        // sets of lines that wind in opposite directions, and their crossings form the diamonds.
        float a = std::atan2(p.x, p.z);
        bool line = std::fabs(std::sin(a * 6 + p.y * 30)) > 0.9f || std::fabs(std::sin(a * 6 - p.y * 30)) > 0.9f;
        return line ? Rgb(140, 90, 20) : Rgb(240, 190, 40);
    };
    AddEllipsoid(m, {0, -0.06f, 0}, {0.18f, 0.24f, 0.18f}, diamonds, Xf{}, 24, 18);
    // The leaves start at y = 0.14, below the fruit's top at 0.18. Their tips alternate between
    // 0.4 and 0.35; with seven leaves the first and last, which are neighbours, are both tall.
    for (int i = 0; i < 7; ++i) {
        float a = 2 * kPi * i / 7;
        AddCone(m, {0.03f * std::cos(a), 0.14f, 0.03f * std::sin(a)},
                {0.12f * std::cos(a), 0.4f - 0.05f * (i % 2), 0.12f * std::sin(a)}, 0.04f, 0.0f, S(Rgb(40, 150, 50)),
                8);
    }
    return m;
}

Mesh Burst() {  // "thisexpd": the collector explodes
    Mesh m;
    // The three stars have fronts at 0.04, 0.07 and 0.09, so each smaller one stands before the
    // last. Their backs lie at -0.04, -0.03 and -0.01, so from behind the largest covers the
    // others.
    AddPrism(m, Xf{}, StarOutline(8, 0.34f, 0.16f), 0.08f, S(Rgb(230, 40, 20)));
    AddPrism(m, Translate({0, 0, 0.02f}), StarOutline(8, 0.22f, 0.1f), 0.1f, S(Rgb(255, 170, 30)));
    AddPrism(m, Translate({0, 0, 0.04f}), StarOutline(8, 0.1f, 0.05f), 0.1f, S(Rgb(255, 250, 160)));
    return m;
}

void Chevron(Mesh& m, float y, const Col& c) {
    for (float s : {1.0f, -1.0f})
        AddBox(m, Translate({0.1f * s, y, 0}) * Rotate({0, 0, 1}, 40 * s), {0.15f, 0.045f, 0.05f}, 0.02f, S(c));
}

Mesh Faster() {  // "thisfast": green double chevron, upwards
    Mesh m;
    Chevron(m, -0.1f, Rgb(40, 200, 60));
    Chevron(m, 0.1f, Rgb(40, 200, 60));
    return m;
}

Mesh Snail(const Col& shell) {  // "thisslow": a snail
    Mesh m;
    AddEllipsoid(m, {0, -0.16f, 0}, {0.3f, 0.07f, 0.1f}, S(Rgb(200, 190, 120)));
    AddEllipsoid(
        m, {0, 0.02f, 0}, {0.2f, 0.2f, 0.11f},
        [shell](const Vec3& p, const Vec3&) {
            // Both measures are about the shell's centre at y = 0.02. A full turn of the angle
            // moves the band outwards by 2 pi / 45, about 0.14, which makes a spiral; the 0.3
            // limit keeps the dark band narrower than the light one.
            float r = std::sqrt(p.x * p.x + (p.y - 0.02f) * (p.y - 0.02f));
            float a = std::atan2(p.y - 0.02f, p.x);
            return std::sin(r * 45 - a) > 0.3f ? Shade(shell, 0.6f) : shell;
        },
        Xf{}, 24, 16);
    // The feelers' feet are only 0.01 apart and their tips 0.05, so they spread. The eyes use the
    // same dx to stay on the tips.
    for (float dx : {0.0f, 0.05f}) {
        AddCapsule(m, {0.24f + dx * 0.2f, -0.14f, 0}, {0.28f + dx, 0.04f, 0.0f}, 0.015f, 0.012f, S(Rgb(200, 190, 120)),
                   6, 3);
        AddEllipsoid(m, {0.28f + dx, 0.05f, 0}, {0.025f, 0.025f, 0.025f}, S(kBlack), Xf{}, 8, 6);
    }
    return m;
}

Mesh Hourglass() {  // "thiswait"
    Mesh m;
    Col wood = Rgb(150, 90, 40), glass = Rgb(200, 230, 250), sand = Rgb(240, 200, 90);
    AddCone(m, {0, 0.26f, 0}, {0, 0.02f, 0}, 0.15f, 0.02f, S(glass), 16);
    AddCone(m, {0, -0.02f, 0}, {0, -0.26f, 0}, 0.02f, 0.15f, S(glass), 16);
    // The glass is opaque, so the sand is moved 0.02 forward to break through its front. At y =
    // -0.08 the sand reaches z = 0.07, while the glass there is only about 0.053 in radius.
    AddCone(m, {0, -0.08f, 0.02f}, {0, -0.25f, 0.02f}, 0.05f, 0.13f, S(sand), 16);
    for (float y : {0.3f, -0.3f}) AddCone(m, {0, y - 0.03f, 0}, {0, y + 0.03f, 0}, 0.2f, 0.2f, S(wood), 16);
    // The posts run to 0.28 both ways and so end inside the wooden plates, which start at 0.27.
    for (int i = 0; i < 3; ++i) {
        float a = 2 * kPi * i / 3 + 0.5f;
        AddCone(m, {0.17f * std::cos(a), -0.28f, 0.17f * std::sin(a)},
                {0.17f * std::cos(a), 0.28f, 0.17f * std::sin(a)}, 0.02f, 0.02f, S(wood), 6);
    }
    return m;
}

Mesh JellySnake() {  // "snakey"
    Mesh m;
    std::vector<Vec3> pts;
    std::vector<float> radii;
    // AddTube takes one radius per point, so both lists grow together. The body runs from x =
    // -0.34 to 0.34 and makes one and a half waves.
    for (int i = 0; i <= 24; ++i) {
        float t = i / 24.0f;
        pts.push_back({-0.34f + 0.68f * t, 0.1f * std::sin(t * 3 * kPi), 0});
        radii.push_back(0.06f);
    }
    Paint bands = [](const Vec3& p, const Vec3&) {
        // Undoes the x formula of the points to get the fraction along the body. The round ends
        // give values a little below 0 and above 1, which still fall in the red and green bands.
        float t = (p.x + 0.34f) / 0.68f;
        if (t < 0.33f) return kRed;
        if (t < 0.66f) return kYellow;
        return kGreen;
    };
    AddTube(m, pts, radii, bands, 10);
    AddEye(m, {0.36f, 0.03f, 0.05f}, 0.025f, {0.3f, 0, 1}, kBlack);
    return m;
}

Mesh CandyStick() {  // "candystk": a striped cane
    Mesh m;
    std::vector<Vec3> pts;
    std::vector<float> radii;
    for (int i = 0; i <= 10; ++i) {
        pts.push_back({0.06f, -0.36f + 0.05f * i, 0});
        radii.push_back(0.045f);
    }
    // Starts at 1 because angle 0 is (0.06, 0.14), already the shaft's last point; a repeated
    // point would leave a segment with no direction. The hook turns about (-0.06, 0.14) and ends
    // at (-0.18, 0.14).
    for (int i = 1; i <= 10; ++i) {
        float a = kPi * i / 10;
        pts.push_back({-0.06f + 0.12f * std::cos(a), 0.14f + 0.12f * std::sin(a), 0});
        radii.push_back(0.045f);
    }
    Paint stripes = [](const Vec3& p, const Vec3&) { return std::sin((p.x + p.y) * 40) > 0 ? kRed : kWhite; };
    AddTube(m, pts, radii, stripes, 10);
    return m;
}

Mesh Strawberry() {
    Mesh m;
    // The berry is a ball with a cone sunk into it. Both get the same spot settings so that they
    // look like one skin; change them together.
    AddEllipsoid(m, {0, 0.02f, 0}, {0.2f, 0.2f, 0.2f}, Spots(Rgb(220, 30, 40), Rgb(250, 220, 80), 0.05f, 0.18f, 31),
                 Xf{}, 24, 16);
    AddCone(m, {0, -0.05f, 0}, {0, -0.32f, 0}, 0.17f, 0.02f,
            Spots(Rgb(220, 30, 40), Rgb(250, 220, 80), 0.05f, 0.18f, 31), 20);
    for (int i = 0; i < 5; ++i) {
        float a = 2 * kPi * i / 5;
        // The leaf is long in local X and must point away from the stem. A positive turn about Y
        // carries +X towards -Z, while the leaf is placed at +sin(a) in Z, hence the minus sign.
        AddEllipsoid(m, {0.09f * std::cos(a), 0.2f, 0.09f * std::sin(a)}, {0.08f, 0.02f, 0.035f}, S(kGreen),
                     Rotate({0, 1, 0}, -a * 180 / kPi));
    }
    AddCapsule(m, {0, 0.2f, 0}, {0.02f, 0.3f, 0}, 0.015f, 0.012f, S(Rgb(40, 120, 40)), 6, 2);
    return m;
}

// Attack goodies: a red ring of spikes around an icon.
void AttackRing(Mesh& m) {
    // The tube's inner edge is at 0.32 - 0.035 = 0.285, which bounds the room for the icon. The
    // spikes start at 0.33, inside the tube.
    AddTorus(m, Xf{}, 0.32f, 0.035f, S(kRed), 360, 32, 8);
    for (int i = 0; i < 8; ++i) {
        float a = kPi * i / 4;
        Vec3 d{std::cos(a), std::sin(a), 0};
        AddCone(m, d * 0.33f, d * 0.43f, 0.04f, 0.0f, S(Rgb(255, 120, 40)), 8);
    }
}

Mesh SlowCue() {  // "nxslocue": send a slow-down: a blue down arrow
    Mesh m;
    AttackRing(m);
    Arrow(m, {0, 0.2f, 0}, {0, -0.22f, 0}, 0.05f, Rgb(60, 120, 250));
    return m;
}

Mesh SpeedCue() {  // "nxspdcue": send a speed-up: a lightning bolt
    Mesh m;
    AttackRing(m);
    // A zig-zag bolt from two triangles.
    AddPrism(m, Xf{}, {0.06f, 0.26f, -0.12f, -0.03f, 0.02f, -0.03f}, 0.06f, S(kYellow));
    // Points are x, y pairs in counter-clockwise order. The two triangles overlap between y =
    // -0.03 and 0.05 at equal depth, which does not show because they have the same colour.
    AddPrism(m, Xf{}, {-0.02f, 0.05f, -0.06f, -0.26f, 0.12f, 0.05f}, 0.06f, S(kYellow));
    return m;
}

Mesh MoreAxes() {  // "incaxes": three axis arrows
    Mesh m;
    AttackRing(m);
    Arrow(m, {-0.2f, 0, 0}, {0.22f, 0, 0}, 0.03f, kRed);
    Arrow(m, {0, -0.2f, 0}, {0, 0.22f, 0}, 0.03f, kGreen);
    // The third axis is drawn on a diagonal that also comes forward in Z, so it can be told from
    // the other two when seen from the front.
    Arrow(m, {0.1f, 0.1f, -0.1f}, {-0.14f, -0.14f, 0.14f}, 0.03f, kBlue);
    return m;
}

Mesh MoreObjects() {  // "incobt": one more object in flight: "+1"
    Mesh m;
    AttackRing(m);
    AddBox(m, Translate({-0.1f, 0, 0}), {0.09f, 0.025f, 0.03f}, 0.01f, S(kWhite));
    AddBox(m, Translate({-0.1f, 0, 0}), {0.025f, 0.09f, 0.03f}, 0.01f, S(kWhite));
    AddBox(m, Translate({0.12f, 0, 0}), {0.03f, 0.14f, 0.03f}, 0.01f, S(kWhite));
    AddBox(m, Translate({0.09f, 0.11f, 0}) * Rotate({0, 0, 1}, -40), {0.05f, 0.022f, 0.03f}, 0.01f, S(kWhite));
    return m;
}

// A "next object" goodie: a gold ring around a small copy of the stack object it queues.
Mesh NextObject(const std::string& object) {
    Mesh m, inner;
    AddTorus(m, Xf{}, 0.34f, 0.03f, S(kGold), 360, 32, 8);
    // This goes back through the name table, which works because makers run only after the table
    // is complete. Calling a maker while the table is being filled would enter its initialisation
    // again. An unknown name leaves just the ring.
    if (BuildObject(object, inner)) {
        // The shift applies first and brings the object's middle from z = 0.45 to the origin, then
        // the scale shrinks it about that point. A bomb of radius 0.36 becomes 0.198 and fits the
        // ring's 0.31 opening. In the other order it would end up behind the ring.
        inner.Transform(Scale(0.55f) * Translate({0, 0, -0.45f}));
        m.Append(inner);
    }
    return m;
}

// --- juggle balls, star, marker ------------------------------------------------------------

Mesh JuggleBall(const Col& c) {
    Mesh m;
    AddEllipsoid(m, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, Gradient(Shade(c, 0.6f), c, {0.3f, 0.5f, 0.8f}, -0.3f, 0.3f), Xf{},
                 28, 20);
    // The band reaches 0.29 + 0.035 = 0.325, so it stands out from the 0.3 ball all round.
    AddTorus(m, Rotate({1, 0, 0}, 90), 0.29f, 0.035f, S(kWhite), 360, 40, 8);
    AddPrism(m, Translate({0, 0, 0.29f}), StarOutline(5, 0.1f, 0.04f), 0.04f, S(kWhite));
    return m;
}

Mesh StarX2() {
    Mesh m;
    AddPrism(m, Xf{}, StarOutline(5, 0.5f, 0.23f), 0.12f, S(kGold));
    // The lighter star is smaller but its front is at 0.075 against 0.06, so the darker one shows
    // as a border. The figures are centred at 0.08 to stand out in front of both.
    AddPrism(m, Translate({0, 0, 0.01f}), StarOutline(5, 0.42f, 0.19f), 0.13f, S(Rgb(255, 220, 80)));
    Col red = Rgb(200, 20, 20);
    for (float s : {1.0f, -1.0f})  // the "x"
        AddBox(m, Translate({-0.1f, -0.02f, 0.08f}) * Rotate({0, 0, 1}, 40 * s), {0.08f, 0.02f, 0.02f}, 0.005f, S(red));
    // The "2": an arc, a diagonal and a base.
    AddTorus(m, Translate({0.1f, 0.04f, 0.08f}) * Rotate({0, 0, 1}, -40), 0.05f, 0.018f, S(red), 220, 16, 6);
    // The arc above runs from -40 to 180 degrees, so its lower right end near (0.14, 0.01) meets
    // the top of this diagonal, whose foot near (0.06, -0.08) meets the base.
    AddBox(m, Translate({0.1f, -0.04f, 0.08f}) * Rotate({0, 0, 1}, 45), {0.06f, 0.018f, 0.02f}, 0.005f, S(red));
    AddBox(m, Translate({0.11f, -0.085f, 0.08f}), {0.055f, 0.018f, 0.02f}, 0.005f, S(red));
    return m;
}

Mesh Marker() {  // "currobj": a ring with four pointers, spun about Z
    Mesh m;
    AddTorus(m, Xf{}, 0.62f, 0.035f, S(Rgb(255, 240, 80)), 360, 48, 8);
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 2 * i;
        Vec3 d{std::cos(a), std::sin(a), 0};
        // The wide end is outside at 0.78 and the point at 0.6, so the pointers aim inwards, with
        // their tips just through the ring at 0.62.
        AddCone(m, d * 0.78f, d * 0.6f, 0.09f, 0.0f, S(Rgb(255, 120, 40)), 12);
    }
    return m;
}

// --- the cube ------------------------------------------------------------------------------

Paint Panels(const Col& c) {
    // The colour is captured by value because the returned paint outlives the call's argument.
    return [c](const Vec3& p, const Vec3& n) {
        Vec3 a{std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
        Vec3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        float u, v;
        // The largest normal component picks the face, and u and v are the distances from the
        // middle along the other two axes. Ties go to X, then Y, so rounded edges and corners also
        // get a definite face.
        if (an.x >= an.y && an.x >= an.z) {
            u = a.y;
            v = a.z;
        } else if (an.y >= an.z) {
            u = a.x;
            v = a.z;
        } else {
            u = a.x;
            v = a.y;
        }
        // The larger of the two distances makes the zones square. With the limits below, 0 takes
        // 12% white, 0.43 takes 6%, 0.9 falls in the dark zone and 1.0 takes the 0.9 shade.
        float e = std::max(u, v);
        if (e > 0.86f && e < 0.93f) return Shade(c, 0.62f);
        if (e <= 0.86f) return Mix(c, Col{1, 1, 1, 1}, 0.12f * (1 - e / 0.86f));
        return Shade(c, 0.9f);
    };
}

// The panels' paint changes linearly out from each face's middle to 0.85 and again from there
// to the flat part's edge (1.02), so the face is cut only there: it looks as on a fine grid.
Mesh CubeBody(const Col& c) {
    Mesh m;
    // The flat half-width is 1.2 - 0.18 = 1.02, so the first line falls at 0.85, just inside the
    // paint's 0.86 limit, where almost no white is left. The second falls at 1.02 and takes the
    // outer shade. Moving the first line past 0.86 would change the colour of the whole face,
    // since colours are blended between vertices.
    AddPanelBox(m, Xf{}, {kCube, kCube, kCube}, 0.18f, Panels(c), {10.0f / 12, 1});
    return m;
}

Mesh CubeLights() {
    Mesh m;
    Col colours[3] = {kCyan, kMagenta, kYellow};
    float k = kCube - 0.09f;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the signs, so i = 5 is the corner at +X, -Y, +Z. At 1.11 the
        // centre lies just under the rounded corner, whose surface is at about 1.124 on each axis,
        // so roughly half the lamp shows.
        Vec3 c{(i & 1) ? k : -k, (i & 2) ? k : -k, (i & 4) ? k : -k};
        AddEllipsoid(m, c, {0.13f, 0.13f, 0.13f}, S(Rgb(255, 250, 220)), Xf{}, 14, 10);
    }
    float e = kCube - 0.03f;
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 4; ++corner)
            for (int t = 0; t < 3; ++t) {
                // axis is the direction in which an edge runs and corner chooses which of its four
                // parallel edges: 12 edges with lamps at -0.5, 0 and 0.5, so 36 in all.
                float s1 = (corner & 1) ? e : -e, s2 = (corner & 2) ? e : -e, along = -0.5f + 0.5f * t;
                Vec3 p = axis == 0 ? Vec3{along, s1, s2} : axis == 1 ? Vec3{s1, along, s2} : Vec3{s1, s2, along};
                // t steps the colour index by one, so the three lamps of an edge have three
                // different colours.
                AddEllipsoid(m, p, {0.07f, 0.07f, 0.07f}, S(colours[(axis + corner + t) % 3]), Xf{}, 10, 8);
            }
    return m;
}

// --- menu sticks ---------------------------------------------------------------------------

// An analogue stick pointing along -Y from its pivot at the origin (the menu turns it to face
// the viewer), capped with a ridged top.
Mesh Stick(const Col& c, float capR) {
    Mesh m;
    AddEllipsoid(m, {0, 0, 0}, {0.55f, 0.3f, 0.55f}, S(Shade(c, 0.6f)), Xf{}, 20, 12);
    AddCone(m, {0, 0, 0}, {0, -0.85f, 0}, 0.2f, 0.18f, S(Shade(c, 0.75f)), 16);
    // The head starts at -0.8, before the shaft's end at -0.85, so the two overlap. Its length
    // comes from the menu's constant, which ties the model to what the menu expects.
    AddCone(m, {0, -0.8f, 0}, {0, -kMenuStickLength, 0}, capR, capR, S(c), 32);
    AddTorus(m, Translate({0, -kMenuStickLength, 0}) * Rotate({1, 0, 0}, 90), capR * 0.85f, 0.07f, S(Shade(c, 1.1f)),
             360, 32, 8);
    for (int i = 0; i < 12; ++i) {
        float a = kPi * i / 6;
        // The ridges are centred on the head's rim, so half of each stands out. The minus sign is
        // needed for the same reason as on the strawberry's leaves.
        AddBox(m, Translate({capR * std::cos(a), -0.92f, capR * std::sin(a)}) * Rotate({0, 1, 0}, -a * 180 / kPi),
               {0.03f, 0.1f, 0.05f}, 0.01f, S(Shade(c, 0.8f)));
    }
    return m;
}

using Builder = Mesh (*)();

// The table is filled once, on the first call, and then shared. It holds makers rather than
// meshes, so nothing is modelled until a name is asked for.
const std::map<std::string, std::function<Mesh()>>& Table() {
    static const std::map<std::string, std::function<Mesh()>> table = [] {
        std::map<std::string, std::function<Mesh()>> t;
        for (char c : std::string("gbroy")) {
            // The makers outlive this loop, so they capture the letter by value; a reference would
            // dangle.
            t[std::string("bomb") + c] = [c] { return Bomb(c); };
            t[std::string("tbomb") + c] = [c] { return TimeBomb(c); };
            t[std::string("nxbomb") + c] = [c] { return NextObject(std::string("bomb") + c); };
            t[std::string("nxtbomb") + c] = [c] { return NextObject(std::string("tbomb") + c); };
        }
        for (int v : {1, 2}) {
            std::string n = std::to_string(v);
            t["allbomb" + n] = [v] { return AllBomb(v); };
            t["tbombbp" + n] = [v] { return BipolarBomb(v); };
            t["nxallbomb" + n] = [n] { return NextObject("allbomb" + n); };
            t["nxtbombbp" + n] = [n] { return NextObject("tbombbp" + n); };
        }
        // The objects with a maker of their own.
        const std::pair<const char*, Mesh (*)()> own[] = {
            {"fasgrv", GravityUp},
            {"firbul", FireBullets},
            {"rotfas", RotationUp},
            {"stackjug", JuggleUp},
            {"sbomb", SmartBomb},
            {"stackbal", BalanceAffector},
            {"stackobf", ObfuscateAffector},
            {"sliceor", OrangeSlice},
            {"humbug", Humbug},
            {"pill", Pill},
            {"pineapple", Pineapple},
            {"thisexpd", Burst},
            {"thisfast", Faster},
            {"thiswait", Hourglass},
            {"snakey", JellySnake},
            {"candystk", CandyStick},
            {"strawb", Strawberry},
            {"nxslocue", SlowCue},
            {"nxspdcue", SpeedCue},
            {"incaxes", MoreAxes},
            {"incobt", MoreObjects},
            {"blocker", Blocker},
            {"x2", StarX2},
            {"currobj", Marker},
            {"cubelights", CubeLights},
        };
        // Names and function pointers are copied into the map, so the local array may go.
        // Assigning to an existing name replaces its maker without notice, so names must be unique
        // across the whole table.
        for (const auto& [name, make] : own) t[name] = make;
        // Here n is a pointer, and copying just the pointer is enough because string literals last
        // for the whole run.
        for (const char* n : {"fasgrv", "firbul", "rotfas", "sbomb", "stackbal", "stackjug"})
            t[std::string("nx") + n] = [n] { return NextObject(n); };
        // Kept out of the loop above because this name lacks the final f of the object it queues.
        t["nxstackob"] = [] { return NextObject("stackobf"); };
        // The sweets made in several colours, and the juggle balls: one maker, a colour each.
        using Coloured = Mesh (*)(const Col&);
        const std::pair<const char*, std::pair<Coloured, Col>> colouredSweets[] = {
            {"coing", {Coin, Rgb(60, 200, 90)}},
            {"coiny", {Coin, Rgb(250, 200, 40)}},
            {"jellybc", {JellyBean, Rgb(40, 210, 220)}},
            {"jellybp", {JellyBean, Rgb(240, 90, 170)}},
            {"lollyy", {Lolly, kYellow}},
            {"lollyb", {Lolly, kBlue}},
            {"lollyo", {Lolly, kOrange}},
            {"lolpopg", {BallLolly, kGreen}},
            {"jugbblu", {JuggleBall, kBlue}},
            {"jugbred", {JuggleBall, kRed}},
            {"jugbgre", {JuggleBall, kGreen}},
            {"jugbcyn", {JuggleBall, kCyan}},
            {"jugbmag", {JuggleBall, kMagenta}},
            {"jugbyel", {JuggleBall, kYellow}},
        };
        // The pair is copied under a new name because the maker runs long after colouredSweets is
        // gone; first is the maker and second its colour.
        for (const auto& [name, made] : colouredSweets) t[name] = [m = made] { return m.first(m.second); };
        t["icreamy"] = [] { return IceCream(false); };
        t["icream99"] = [] { return IceCream(true); };
        t["thisslow"] = [] { return Snail(Rgb(200, 110, 40)); };
        for (const char* c : {"blue", "cyan", "green", "magenta", "red", "yellow"})
            t[std::string("expander") + c] = [c] { return Expander(ExpanderColour(c)); };
        t["cubesilver"] = [] { return CubeBody(Rgb(196, 200, 212)); };
        t["cubegold"] = [] { return CubeBody(Rgb(226, 178, 60)); };
        // The cap radius is read from the menu's own stick settings, so a change there reaches the
        // model when it is next built.
        t["analoggray"] = [] { return Stick(Rgb(150, 150, 158), kMenuGreyStick.capRadius); };
        t["analogyellow"] = [] { return Stick(Rgb(250, 206, 30), kMenuYellowStick.capRadius); };
        return t;
    }();
    return table;
}

}  // namespace

// An unknown name returns false and leaves `out` as it was. A known one replaces the contents of
// `out` with a newly built mesh; nothing is cached, so repeated calls repeat the work.
bool BuildObject(const std::string& name, Mesh& out) {
    const auto& t = Table();
    auto it = t.find(name);
    if (it == t.end()) return false;
    out = it->second();
    // This runs last because it overwrites the UVs of the separate parts, including those of an
    // inner object in a ring, with one projection about the origin. For stack objects the origin
    // is where they rest, not their middle.
    out.SphereUV({0, 0, 0});
    return true;
}

}  // namespace discgen
