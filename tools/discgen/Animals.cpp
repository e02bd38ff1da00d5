// The 36 animals. Each is built in the stacked frame: it faces +Z (out of the cube face), its
// head's top is +Y, and its back rests on the face at z = 0, about one object size across.
#include "tools/discgen/Builders.h"

#include <algorithm>
#include <array>

#include "tools/discgen/Kit.h"

namespace discgen {

using namespace pal;

namespace {

// Indexed by animal id, in the same order as kBuilders in BuildAnimal: an animal added or moved
// here must change place there too, or name and shape part company. For example, id 18 is
// polarbear here and PolarBear there.
constexpr std::array<const char*, 36> kAnimals = {
    "tiger",     "giraffe", "cow",     "crocodile", "elephant", "penguin", "coyote", "lion",  "beaver",
    "parrot",    "horse",   "monkey",  "pig",       "leopard",  "hippo",   "camel",  "panda", "zebra",
    "polarbear", "rhino",   "grizzly", "peacock",   "koala",    "hyena",   "frog",   "snake", "mandrill",
    "moose",     "bunny",   "bat",     "lizard",    "walrus",   "ostrich", "skunk",  "deer",  "goat"};

const Vec3 kFwd{0, 0, 1};

Paint S(const Col& c) { return Solid(c); }

void Nose(Mesh& m, const Vec3& c, const Vec3& r, const Col& col = kBlack) {
    AddEllipsoid(m, c, r, S(col), Xf{}, 14, 10);
}

// A round-eared mammal face used by several animals: head, muzzle, nose, eyes and ears.
struct Face {
    // Centres and radii are in the stacked frame and give the +x side for paired parts. Each
    // animal overrides only what differs, so changing a default moves every face that leaves that
    // field alone. An unset furPaint means plain fur.
    Col fur, muzzle, ear, earInner, iris = Rgb(60, 40, 20);
    Vec3 head{0, 0.02f, 0.44f}, headR{0.33f, 0.31f, 0.31f};
    Vec3 muzzleC{0, -0.09f, 0.7f}, muzzleR{0.15f, 0.12f, 0.14f};
    Vec3 noseC{0, -0.03f, 0.83f}, noseR{0.065f, 0.045f, 0.04f};
    // Only x and y are read by AddFace, which works out the depth itself from the head's surface.
    Vec3 eye{0.13f, 0.1f, 0.68f};
    float eyeR = 0.045f;
    Vec3 earC{0.24f, 0.26f, 0.38f}, earR{0.085f, 0.085f, 0.045f};
    Paint furPaint;
};

// The z at which a point (x, y) lies on the front of an ellipsoid.
float FrontZ(const Vec3& c, const Vec3& r, float x, float y) {
    // Solves the ellipsoid's equation for the front z. With the default head, the point (0.13,
    // 0.1) gives k = 0.78 and z = 0.44 + 0.31 * 0.88 = 0.71. Outside the outline k would be
    // negative; clamping it to 0 returns the centre's z instead of a NaN.
    float k = 1 - (x - c.x) * (x - c.x) / (r.x * r.x) - (y - c.y) * (y - c.y) / (r.y * r.y);
    return c.z + r.z * std::sqrt(std::max(0.0f, k));
}

void AddFace(Mesh& m, const Face& f) {
    // A patterned coat doubles the head's two counts, from 24 and 18 to 48 and 36; a plain one has
    // no pattern to carry.
    int detail = f.furPaint ? 2 : 1;
    AddEllipsoid(m, f.head, f.headR, f.furPaint ? f.furPaint : S(f.fur), Xf{}, 24 * detail, 18 * detail);
    AddEllipsoid(m, f.muzzleC, f.muzzleR, S(f.muzzle));
    Nose(m, f.noseC, f.noseR);
    // Eyes sit on the head's surface, bulging a little out of it.
    Vec3 eye{f.eye.x, f.eye.y, FrontZ(f.head, f.headR, f.eye.x, f.eye.y) - 0.35f * f.eyeR};
    AddEyes(m, eye, f.eyeR, f.iris);
    // s is the side: multiplying x by 1 and then by -1 mirrors a part across the centre plane. The
    // builders below use the same loop for parts that come in pairs.
    for (float s : {1.0f, -1.0f}) {
        Vec3 c{f.earC.x * s, f.earC.y, f.earC.z};
        AddEar(m, c, f.earR, f.ear, f.earInner, {0.2f * s, 0.1f, 1}, {0.3f * s, 1, 0});
    }
}

// A long equine head: forehead, muzzle, nostrils, pointed ears and eyes at the sides.
void AddHorseHead(Mesh& m, const Paint& coat, const Col& muzzle, const Col& ear) {
    // Shared by Horse and Zebra, which pass their own coat paint; the coat covers the long head
    // only, while muzzle and ears are plain.
    AddEllipsoid(m, {0, 0.06f, 0.46f}, {0.2f, 0.36f, 0.24f}, coat, Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.26f, 0.6f}, {0.16f, 0.16f, 0.2f}, S(muzzle));
    for (float s : {1.0f, -1.0f}) {
        // The nostril sits across the muzzle's surface: at this x and y the muzzle's front is at z
        // 0.77, and the nostril reaches from 0.76 to 0.80. Moving the muzzle means moving this
        // too.
        Nose(m, {0.07f * s, -0.3f, 0.78f}, {0.03f, 0.04f, 0.02f});
        AddCone(m, {0.1f * s, 0.34f, 0.44f}, {0.15f * s, 0.6f, 0.44f}, 0.065f, 0.0f, S(ear));
        AddEye(m, {0.18f * s, 0.14f, 0.58f}, 0.05f, {0.8f * s, 0.1f, 0.6f}, Rgb(50, 30, 20));
    }
}

Mesh Tiger() {
    Mesh m;
    Col orange = Rgb(242, 128, 26);
    Face f;
    f.fur = orange;
    f.furPaint = Stripes(orange, kBlack, {0, 0, 0.44f}, 9, 0.2f, 0.8f);
    f.muzzle = kWhite;
    f.ear = orange;
    f.earInner = kWhite;
    f.iris = Rgb(200, 170, 40);
    f.headR = {0.4f, 0.36f, 0.34f};
    f.earC = {0.27f, 0.3f, 0.4f};
    f.earR = {0.11f, 0.11f, 0.05f};
    f.eye = {0.14f, 0.09f, 0.72f};
    f.noseC = {0, -0.02f, 0.86f};
    f.noseR = {0.06f, 0.04f, 0.04f};
    f.muzzleC = {0, -0.14f, 0.7f};
    f.muzzleR = {0.1f, 0.08f, 0.1f};
    AddFace(m, f);
    for (float s : {1.0f, -1.0f}) {
        // Each cheek extends 0.13 to either side of x = 0.1, so the two cross the centre plane by
        // 0.03 and leave no gap; they reach z 0.86, ahead of the muzzle's 0.80.
        AddEllipsoid(m, {0.1f * s, -0.08f, 0.76f}, {0.13f, 0.1f, 0.1f}, S(kWhite));
        AddEllipsoid(m, {0.15f * s, 0.17f, 0.68f}, {0.07f, 0.035f, 0.04f}, S(kWhite));
    }
    Nose(m, {0, -0.02f, 0.86f}, {0.06f, 0.04f, 0.04f}, Rgb(200, 90, 100));
    return m;
}

Mesh Giraffe() {
    Mesh m;
    Col cream = Rgb(246, 220, 150), brown = Rgb(186, 100, 30);
    Paint coat = Patches(brown, cream, 0.09f, 0.22f, 7);
    // The neck has one radius per point, four of each, and its last point lies inside the head so
    // that the two join without a gap. Neck and head share one coat paint.
    AddTube(m, {{0, -0.5f, 0.3f}, {0, -0.3f, 0.34f}, {0, -0.1f, 0.38f}, {0, 0.08f, 0.42f}},
            {0.14f, 0.13f, 0.12f, 0.11f}, coat, 28);
    AddEllipsoid(m, {0, 0.14f, 0.5f}, {0.19f, 0.19f, 0.23f}, coat, Xf{}, 40, 28);
    AddEllipsoid(m, {0, 0.04f, 0.74f}, {0.14f, 0.12f, 0.16f}, S(Rgb(226, 190, 130)));
    for (float s : {1.0f, -1.0f}) {
        AddCapsule(m, {0.07f * s, 0.28f, 0.46f}, {0.1f * s, 0.46f, 0.44f}, 0.032f, 0.03f, S(Rgb(200, 140, 60)));
        AddEllipsoid(m, {0.1f * s, 0.48f, 0.44f}, {0.05f, 0.05f, 0.05f}, S(Rgb(70, 40, 20)));
        AddEar(m, {0.23f * s, 0.25f, 0.45f}, {0.1f, 0.045f, 0.04f}, cream, kPink, {0.3f * s, 0.3f, 1},
               {1.0f * s, 0.3f, 0});
        AddEye(m, {0.14f * s, 0.2f, 0.62f}, 0.05f, {0.6f * s, 0.1f, 0.8f}, Rgb(60, 30, 10));
        Nose(m, {0.06f * s, 0.07f, 0.88f}, {0.025f, 0.02f, 0.02f}, Rgb(90, 50, 30));
    }
    // A short brown mane down the back of the neck.
    for (int i = 0; i < 5; ++i)
        AddEllipsoid(m, {0, 0.16f - 0.14f * i, 0.3f - 0.01f * i}, {0.035f, 0.07f, 0.05f}, S(Rgb(150, 80, 30)));
    return m;
}

Mesh Cow() {
    Mesh m;
    AddEllipsoid(m, {0, 0.06f, 0.44f}, {0.33f, 0.35f, 0.31f}, Spots(kWhite, kBlack, 0.22f, 0.42f, 3), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.18f, 0.7f}, {0.24f, 0.15f, 0.16f}, S(Rgb(244, 166, 176)));
    for (float s : {1.0f, -1.0f}) {
        // The nostrils straddle the muzzle's front, which is at z 0.85 here; set 0.02 or more
        // deeper, they would vanish inside it.
        AddEllipsoid(m, {0.09f * s, -0.16f, 0.85f}, {0.04f, 0.05f, 0.02f}, S(Rgb(150, 60, 80)));
        AddCone(m, {0.2f * s, 0.32f, 0.42f}, {0.42f * s, 0.46f, 0.44f}, 0.055f, 0.01f, S(kIvory));
        AddEar(m, {0.38f * s, 0.16f, 0.42f}, {0.14f, 0.06f, 0.08f}, kWhite, kPink, {0.2f * s, 0, 1},
               {1.0f * s, -0.2f, 0});
        AddEye(m, {0.15f * s, 0.14f, 0.72f}, 0.055f, {0.4f * s, 0.1f, 1}, Rgb(40, 25, 15));
    }
    AddEllipsoid(m, {0, 0.36f, 0.5f}, {0.1f, 0.06f, 0.08f}, S(Rgb(60, 40, 30)));  // tuft
    return m;
}

Mesh Crocodile() {
    Mesh m;
    Col green = Rgb(56, 122, 48), belly = Rgb(196, 206, 120);
    // Picks the colour by height: below y = -0.1 the belly colour, above it the spotted green. The
    // body reaches down to y -0.2, so its underside is pale.
    Paint skin =
        Where([](const Vec3& p) { return p.y < -0.1f; }, S(belly), Spots(green, Rgb(36, 86, 30), 0.08f, 0.3f, 11));
    AddEllipsoid(m, {0, 0, 0.28f}, {0.3f, 0.2f, 0.3f}, skin, Xf{}, 24, 16);
    AddBox(m, Translate({0, -0.04f, 0.68f}), {0.19f, 0.1f, 0.32f}, 0.08f, skin, 6);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.13f * s, 0.16f, 0.36f}, {0.1f, 0.09f, 0.1f}, S(green));
        AddEye(m, {0.13f * s, 0.2f, 0.42f}, 0.06f, {0.3f * s, 0.6f, 0.8f}, Rgb(230, 200, 30), true);
        AddEllipsoid(m, {0.06f * s, 0.06f, 0.98f}, {0.03f, 0.025f, 0.03f}, S(Rgb(30, 60, 25)));
        for (int i = 0; i < 6; ++i) {
            float z = 0.48f + 0.09f * i;
            AddCone(m, {0.18f * s, -0.08f, z}, {0.19f * s, -0.2f, z}, 0.025f, 0.0f, S(kWhite), 8);
        }
    }
    // The bases stay at y 0.16 while the back curves: it is 0.16 high at z 0.1 and 0.2 at z 0.28,
    // so each cone starts on or just under the skin.
    for (int i = 0; i < 4; ++i)  // scutes along the back
        AddCone(m, {0, 0.16f, 0.1f + 0.08f * i}, {0, 0.26f, 0.1f + 0.08f * i}, 0.04f, 0.0f, S(Rgb(40, 90, 35)), 8);
    return m;
}

Mesh Elephant() {
    Mesh m;
    Col grey = Rgb(142, 142, 156);
    AddEllipsoid(m, {0, 0.08f, 0.42f}, {0.31f, 0.31f, 0.29f}, S(grey), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        AddEar(m, {0.42f * s, 0.06f, 0.32f}, {0.25f, 0.3f, 0.05f}, grey, Rgb(226, 160, 170), {0.3f * s, 0, 1},
               {0, 1, 0});
        AddCone(m, {0.1f * s, -0.12f, 0.62f}, {0.17f * s, -0.34f, 0.86f}, 0.042f, 0.01f, S(kIvory));
        AddEye(m, {0.16f * s, 0.15f, 0.67f}, 0.045f, {0.4f * s, 0.1f, 1}, Rgb(40, 30, 20));
    }
    // The trunk starts inside the head, whose front is at z 0.69 at this height, and bends forward
    // at its tip. Points and radii pair up, five of each; a point added to one list needs its
    // radius in the other.
    AddTube(m, {{0, -0.02f, 0.64f}, {0, -0.17f, 0.76f}, {0, -0.34f, 0.82f}, {0, -0.48f, 0.88f}, {0, -0.55f, 0.98f}},
            {0.12f, 0.1f, 0.085f, 0.07f, 0.06f}, S(Shade(grey, 0.95f)), 14);
    return m;
}

Mesh Penguin() {
    Mesh m;
    Col black = Rgb(30, 32, 44);
    AddEllipsoid(m, {0, 0, 0.4f}, {0.32f, 0.42f, 0.32f}, S(black), Xf{}, 24, 18);
    // The white front shows because it reaches z 0.74 while the black body stops at 0.71 at this
    // height; towards the sides it sinks into the body, and that line is the edge of the bib.
    AddEllipsoid(m, {0, -0.1f, 0.54f}, {0.25f, 0.3f, 0.2f}, S(kWhite), Xf{}, 20, 14);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.2f * s, 0.16f, 0.6f}, {0.08f, 0.05f, 0.05f}, S(Rgb(250, 190, 40)));
        AddEye(m, {0.11f * s, 0.2f, 0.68f}, 0.05f, {0.3f * s, 0.1f, 1}, Rgb(20, 20, 20));
        AddEllipsoid(m, {0.33f * s, -0.08f, 0.38f}, {0.06f, 0.24f, 0.11f}, S(black), Rotate({0, 0, 1}, 14 * s));
        AddEllipsoid(m, {0.11f * s, -0.42f, 0.56f}, {0.09f, 0.035f, 0.12f}, S(kOrange));
    }
    AddCone(m, {0, 0.08f, 0.7f}, {0, 0.03f, 0.96f}, 0.07f, 0.0f, S(kOrange));
    return m;
}

Mesh Coyote() {
    Mesh m;
    Col fur = Rgb(182, 150, 112), light = Rgb(232, 218, 196);
    AddEllipsoid(m, {0, 0.04f, 0.42f}, {0.29f, 0.27f, 0.29f}, S(fur), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.07f, 0.72f}, {0.12f, 0.1f, 0.22f}, S(light));
    Nose(m, {0, -0.03f, 0.93f}, {0.045f, 0.035f, 0.035f});
    for (float s : {1.0f, -1.0f}) {
        AddCone(m, {0.15f * s, 0.22f, 0.38f}, {0.24f * s, 0.6f, 0.36f}, 0.1f, 0.0f, S(fur));
        AddCone(m, {0.15f * s, 0.24f, 0.41f}, {0.23f * s, 0.54f, 0.39f}, 0.06f, 0.0f, S(Rgb(90, 70, 55)));
        AddEllipsoid(m, {0.18f * s, -0.14f, 0.55f}, {0.12f, 0.1f, 0.1f}, S(light));
        AddEye(m, {0.12f * s, 0.12f, 0.66f}, 0.045f, {0.4f * s, 0.1f, 1}, Rgb(230, 180, 40));
    }
    return m;
}

Mesh Lion() {
    Mesh m;
    Col mane = Rgb(176, 92, 26), gold = Rgb(232, 180, 80);
    AddEllipsoid(m, {0, 0.02f, 0.3f}, {0.5f, 0.5f, 0.22f}, S(mane), Xf{}, 24, 16);
    // Fourteen tufts stand 25.7 degrees apart on a ring of radius 0.44. Neighbouring centres are
    // 0.2 apart and each tuft is 0.26 across, so they overlap into a full ruff. An even number
    // keeps the two colours alternating where the ring closes.
    for (int i = 0; i < 14; ++i) {
        float a = 2 * kPi * i / 14;
        Col c = (i % 2) ? Rgb(150, 70, 20) : Rgb(200, 110, 36);
        AddEllipsoid(m, {0.44f * std::cos(a), 0.02f + 0.44f * std::sin(a), 0.34f}, {0.13f, 0.13f, 0.12f}, S(c), Xf{},
                     12, 8);
    }
    AddEllipsoid(m, {0, 0, 0.5f}, {0.3f, 0.3f, 0.28f}, S(gold), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.08f * s, -0.1f, 0.74f}, {0.1f, 0.08f, 0.08f}, S(Rgb(250, 230, 190)));
        AddEar(m, {0.22f * s, 0.26f, 0.5f}, {0.08f, 0.08f, 0.04f}, gold, Rgb(120, 70, 30), {0.2f * s, 0.1f, 1},
               {0, 1, 0});
        AddEye(m, {0.11f * s, 0.08f, 0.74f}, 0.045f, {0.3f * s, 0.1f, 1}, Rgb(200, 140, 30));
    }
    Nose(m, {0, -0.03f, 0.8f}, {0.06f, 0.045f, 0.04f}, Rgb(100, 50, 40));
    AddEllipsoid(m, {0, -0.2f, 0.68f}, {0.07f, 0.05f, 0.06f}, S(Rgb(250, 230, 190)));
    return m;
}

Mesh Beaver() {
    Mesh m;
    Col fur = Rgb(128, 80, 40);
    Face f;
    f.fur = fur;
    f.muzzle = Rgb(176, 126, 80);
    f.ear = Rgb(90, 56, 28);
    f.earInner = Rgb(70, 40, 20);
    f.earC = {0.24f, 0.22f, 0.4f};
    f.earR = {0.065f, 0.065f, 0.04f};
    f.muzzleC = {0, -0.1f, 0.7f};
    f.muzzleR = {0.17f, 0.12f, 0.13f};
    AddFace(m, f);
    for (float s : {1.0f, -1.0f})
        AddBox(m, Translate({0.03f * s, -0.24f, 0.79f}), {0.026f, 0.065f, 0.016f}, 0.01f, S(Rgb(250, 200, 120)), 2);
    // Flat tail with a scale pattern, hanging below.
    Paint scales = [](const Vec3& p, const Vec3&) {
        // The lines fall where either sine is near a peak, about every 0.052 (pi / 60) in x and z,
        // which draws a grid over the flat tail.
        bool line = std::fabs(std::sin(p.x * 60)) > 0.92f || std::fabs(std::sin(p.z * 60)) > 0.92f;
        return line ? Rgb(40, 30, 25) : Rgb(78, 60, 50);
    };
    // Built lying flat in a mesh of its own, because Transform moves a whole mesh: applied to m it
    // would tilt the head as well. The tail is turned first and then moved below the head, and
    // Append joins the two.
    Mesh tail;
    AddBox(tail, Xf{}, {0.15f, 0.035f, 0.22f}, 0.035f, scales, 4);
    tail.Transform(Translate({0, -0.42f, 0.3f}) * Rotate({1, 0, 0}, -40));
    m.Append(tail);
    return m;
}

Mesh Parrot() {
    Mesh m;
    Col red = Rgb(226, 30, 30);
    AddEllipsoid(m, {0, 0.04f, 0.44f}, {0.29f, 0.33f, 0.3f}, S(red), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.36f, 0.36f}, {0.3f, 0.15f, 0.24f}, S(kBlue));
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.15f * s, 0.1f, 0.64f}, {0.1f, 0.08f, 0.06f}, S(kWhite));
        AddEye(m, {0.16f * s, 0.11f, 0.68f}, 0.04f, {0.4f * s, 0.1f, 1}, Rgb(240, 210, 40));
        AddEllipsoid(m, {0.31f * s, -0.22f, 0.3f}, {0.07f, 0.22f, 0.14f}, S(kYellow), Rotate({0, 0, 1}, 12 * s));
        AddEllipsoid(m, {0.33f * s, -0.3f, 0.26f}, {0.06f, 0.16f, 0.12f}, S(kBlue), Rotate({0, 0, 1}, 12 * s));
    }
    AddEllipsoid(m, {0, -0.04f, 0.74f}, {0.1f, 0.13f, 0.13f}, S(kIvory));
    // The tip ends slightly behind its base, z 0.82 against 0.84, which gives the beak its
    // downward hook.
    AddCone(m, {0, -0.1f, 0.84f}, {0, -0.26f, 0.82f}, 0.05f, 0.0f, S(kIvory));
    AddEllipsoid(m, {0, -0.16f, 0.7f}, {0.075f, 0.06f, 0.08f}, S(kBlack));
    // A few crest feathers.
    for (int i = -1; i <= 1; ++i)
        AddEllipsoid(m, {0.06f * i, 0.38f, 0.42f}, {0.04f, 0.1f, 0.04f}, S(Rgb(250, 80, 30)),
                     Rotate({0, 0, 1}, -18.0f * i));
    return m;
}

Mesh Horse() {
    Mesh m;
    Col coat = Rgb(140, 74, 30);
    // A white stripe 0.09 wide down the middle; the z limit keeps it on the front of the head, so
    // it does not run over the back.
    Paint blaze = Where([](const Vec3& p) { return std::fabs(p.x) < 0.045f && p.z > 0.6f; }, S(kWhite), S(coat));
    AddHorseHead(m, blaze, Rgb(90, 60, 50), coat);
    AddEllipsoid(m, {0, 0.36f, 0.6f}, {0.08f, 0.1f, 0.06f}, S(Rgb(40, 25, 15)));
    // Six tufts run down from y 0.38 to -0.32. They are 0.24 tall and 0.14 apart, so they overlap
    // into one mane.
    for (int i = 0; i < 6; ++i)
        AddEllipsoid(m, {0, 0.38f - 0.14f * i, 0.24f}, {0.06f, 0.12f, 0.1f}, S(Rgb(40, 25, 15)));
    return m;
}

Mesh Monkey() {
    Mesh m;
    Col fur = Rgb(110, 68, 38), face = Rgb(236, 200, 160);
    AddEllipsoid(m, {0, 0.03f, 0.42f}, {0.31f, 0.31f, 0.29f}, S(fur), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        // The two eye patches cross the centre plane by 0.04 each and merge into one pale face
        // with a dip at the top.
        AddEllipsoid(m, {0.09f * s, 0.08f, 0.62f}, {0.13f, 0.12f, 0.1f}, S(face));
        AddEar(m, {0.35f * s, 0.04f, 0.42f}, {0.11f, 0.12f, 0.05f}, fur, face, {0.6f * s, 0, 1}, {0, 1, 0});
        AddEye(m, {0.085f * s, 0.1f, 0.71f}, 0.045f, {0.2f * s, 0.1f, 1}, Rgb(60, 30, 10));
        Nose(m, {0.025f * s, -0.05f, 0.78f}, {0.016f, 0.012f, 0.01f});
    }
    AddEllipsoid(m, {0, -0.1f, 0.66f}, {0.18f, 0.14f, 0.12f}, S(face));
    AddEllipsoid(m, {0, -0.15f, 0.77f}, {0.07f, 0.015f, 0.02f}, S(Rgb(120, 50, 40)));
    for (int i = -1; i <= 1; ++i)
        AddCone(m, {0.05f * i, 0.3f, 0.44f}, {0.08f * i, 0.42f, 0.46f}, 0.04f, 0.0f, S(fur), 8);
    return m;
}

Mesh Pig() {
    Mesh m;
    Col pink = Rgb(246, 168, 184);
    AddEllipsoid(m, {0, 0, 0.44f}, {0.34f, 0.32f, 0.32f}, S(pink), Xf{}, 24, 18);
    // Equal radii at both ends make the cone a cylinder, the flat snout. Its front is at z 0.84,
    // and the nostrils span 0.836 to 0.848, just enough to stand out from it; moving the snout
    // alone would leave them buried or floating.
    AddCone(m, {0, -0.06f, 0.68f}, {0, -0.06f, 0.84f}, 0.12f, 0.12f, S(Rgb(250, 190, 200)), 20);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.045f * s, -0.06f, 0.842f}, {0.025f, 0.035f, 0.006f}, S(Rgb(160, 60, 90)));
        AddEar(m, {0.22f * s, 0.3f, 0.5f}, {0.11f, 0.12f, 0.04f}, pink, Rgb(230, 120, 150), {0.2f * s, 0.7f, 0.7f},
               {0.3f * s, 0.3f, 1});
        AddEye(m, {0.15f * s, 0.13f, 0.71f}, 0.04f, {0.4f * s, 0.1f, 1}, Rgb(40, 90, 160));
        AddEllipsoid(m, {0.22f * s, -0.1f, 0.64f}, {0.07f, 0.05f, 0.04f}, S(Rgb(250, 130, 150)));
    }
    return m;
}

Mesh Leopard() {
    Mesh m;
    Col fur = Rgb(232, 184, 84);
    Face f;
    f.fur = fur;
    f.furPaint = Rosettes(fur, Rgb(40, 28, 20), Rgb(200, 128, 40), 0.09f, 0.2f, 0.4f, 5);
    f.muzzle = kWhite;
    f.ear = fur;
    f.earInner = kWhite;
    f.iris = Rgb(120, 170, 60);
    f.earC = {0.22f, 0.27f, 0.4f};
    f.earR = {0.075f, 0.075f, 0.04f};
    f.eye = {0.13f, 0.09f, 0.7f};
    f.muzzleC = {0, -0.1f, 0.72f};
    f.muzzleR = {0.14f, 0.1f, 0.11f};
    f.noseC = {0, -0.03f, 0.82f};
    AddFace(m, f);
    return m;
}

Mesh Hippo() {
    Mesh m;
    Col skin = Rgb(156, 126, 168), pinkish = Rgb(226, 160, 180);
    AddEllipsoid(m, {0, 0.04f, 0.42f}, {0.34f, 0.31f, 0.31f}, S(skin), Xf{}, 24, 18);
    // The blend along y runs from pink at the lips to skin colour at y 0, so the wide muzzle,
    // which reaches up to 0.15, meets the head in the head's own colour.
    AddEllipsoid(m, {0, -0.07f, 0.62f}, {0.34f, 0.22f, 0.26f}, Gradient(pinkish, skin, {0, 1, 0}, -0.25f, 0.0f), Xf{},
                 24, 16);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.13f * s, 0.06f, 0.8f}, {0.07f, 0.05f, 0.06f}, S(skin));
        AddEllipsoid(m, {0.13f * s, 0.1f, 0.82f}, {0.03f, 0.012f, 0.025f}, S(kBlack));
        AddEllipsoid(m, {0.15f * s, 0.27f, 0.5f}, {0.08f, 0.07f, 0.07f}, S(skin));
        AddEye(m, {0.15f * s, 0.3f, 0.54f}, 0.045f, {0.3f * s, 0.5f, 0.8f}, Rgb(60, 40, 30));
        AddEar(m, {0.24f * s, 0.33f, 0.34f}, {0.06f, 0.06f, 0.03f}, skin, pinkish, {0.2f * s, 0.2f, 1}, {0, 1, 0});
        // The teeth grow upward from the lower jaw: the wide end is at y -0.26 and the point at
        // -0.12.
        AddCone(m, {0.2f * s, -0.26f, 0.78f}, {0.21f * s, -0.12f, 0.82f}, 0.04f, 0.0f, S(kWhite), 8);
    }
    AddEllipsoid(m, {0, -0.21f, 0.82f}, {0.26f, 0.02f, 0.06f}, S(Rgb(90, 50, 70)));
    return m;
}

Mesh Camel() {
    Mesh m;
    Col tan = Rgb(204, 162, 96), dark = Rgb(170, 126, 70);
    // This one is a whole animal rather than a head: the body lies along z from 0 to 0.56, and the
    // humps at z 0.14 and 0.36 and the legs at 0.1 and 0.42 are placed on it by fixed numbers.
    // Moving or shortening it means moving them too.
    AddEllipsoid(m, {0, -0.36f, 0.28f}, {0.2f, 0.15f, 0.28f}, S(tan));
    AddEllipsoid(m, {0, -0.17f, 0.36f}, {0.14f, 0.14f, 0.1f}, S(dark));
    AddEllipsoid(m, {0, -0.18f, 0.14f}, {0.13f, 0.13f, 0.09f}, S(dark));
    AddCapsule(m, {0, -0.3f, 0.5f}, {0, 0.06f, 0.58f}, 0.09f, 0.08f, S(tan));
    AddEllipsoid(m, {0, 0.12f, 0.62f}, {0.14f, 0.13f, 0.18f}, S(tan));
    AddEllipsoid(m, {0, 0.05f, 0.8f}, {0.12f, 0.1f, 0.12f}, S(Rgb(220, 186, 130)));
    AddEllipsoid(m, {0, -0.02f, 0.84f}, {0.09f, 0.04f, 0.08f}, S(Rgb(180, 130, 90)));
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.11f * s, 0.22f, 0.52f}, {0.035f, 0.05f, 0.025f}, S(dark));
        AddEye(m, {0.11f * s, 0.17f, 0.7f}, 0.04f, {0.6f * s, 0.1f, 0.8f}, Rgb(50, 30, 20));
        Nose(m, {0.05f * s, 0.07f, 0.91f}, {0.02f, 0.01f, 0.015f}, Rgb(80, 50, 30));
        for (float z : {0.1f, 0.42f})
            AddCapsule(m, {0.1f * s, -0.46f, z}, {0.1f * s, -0.62f, z}, 0.04f, 0.035f, S(dark), 10, 4);
    }
    return m;
}

Mesh Panda() {
    Mesh m;
    Face f;
    f.fur = kWhite;
    f.muzzle = kWhite;
    f.ear = kBlack;
    f.earInner = kBlack;
    f.headR = {0.35f, 0.32f, 0.31f};
    f.earC = {0.25f, 0.27f, 0.38f};
    f.earR = {0.11f, 0.11f, 0.07f};
    f.muzzleC = {0, -0.1f, 0.7f};
    f.muzzleR = {0.13f, 0.1f, 0.1f};
    f.noseC = {0, -0.06f, 0.79f};
    f.eye = {0.13f, 0.07f, 0.775f};
    f.eyeR = 0.028f;
    AddEllipsoid(m, {0, -0.38f, 0.3f}, {0.34f, 0.12f, 0.26f}, S(kBlack));
    for (float s : {1.0f, -1.0f})
        AddEllipsoid(m, {0.13f * s, 0.06f, 0.71f}, {0.09f, 0.07f, 0.05f}, S(kBlack), Rotate({0, 0, 1}, -30 * s));
    AddFace(m, f);
    return m;
}

Mesh Zebra() {
    Mesh m;
    Paint coat = [](const Vec3& p, const Vec3&) {
        // Bands repeat about every 0.185 in y. Using |x| makes both sides match and slopes the
        // bands down from the middle, and the sine of z makes them wavy. The threshold of 0.25
        // leaves about 42 % of each repeat black.
        float s = std::sin(p.y * 34 + std::fabs(p.x) * 18 + 2 * std::sin(p.z * 6));
        return s > 0.25f ? kBlack : kWhite;
    };
    AddHorseHead(m, coat, Rgb(40, 36, 36), kWhite);
    for (int i = 0; i < 7; ++i) {
        Col c = (i % 2) ? kBlack : kWhite;
        AddEllipsoid(m, {0, 0.42f - 0.12f * i, 0.26f}, {0.05f, 0.08f, 0.1f}, S(c));
    }
    return m;
}

Mesh PolarBear() {
    Mesh m;
    Col fur = Rgb(242, 240, 230);
    Face f;
    f.fur = fur;
    f.muzzle = Rgb(236, 232, 220);
    f.ear = fur;
    f.earInner = Rgb(200, 196, 190);
    f.muzzleC = {0, -0.06f, 0.68f};
    f.muzzleR = {0.14f, 0.12f, 0.2f};
    f.noseC = {0, -0.02f, 0.88f};
    f.noseR = {0.06f, 0.045f, 0.04f};
    f.eye = {0.12f, 0.1f, 0.66f};
    f.eyeR = 0.035f;
    f.earC = {0.22f, 0.24f, 0.38f};
    f.earR = {0.065f, 0.065f, 0.04f};
    f.iris = kBlack;
    AddFace(m, f);
    return m;
}

Mesh Rhino() {
    Mesh m;
    Col grey = Rgb(150, 150, 158);
    // Dark creases about 0.03 wide repeat every 0.157 along z, where the sine passes 0.85, and so
    // ring the head from front to back.
    Paint folds = [grey](const Vec3& p, const Vec3&) { return std::sin(p.z * 40) > 0.85f ? Shade(grey, 0.8f) : grey; };
    AddEllipsoid(m, {0, 0, 0.46f}, {0.27f, 0.25f, 0.38f}, folds, Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.1f, 0.74f}, {0.2f, 0.16f, 0.18f}, S(grey));
    // The base lies at y 0, under the snout's surface at 0.04, so the horn grows out of the skin;
    // it leans forward as it rises, from z 0.82 to 0.98.
    AddCone(m, {0, 0.0f, 0.82f}, {0, 0.34f, 0.98f}, 0.085f, 0.006f, S(Rgb(220, 210, 190)));
    AddCone(m, {0, 0.12f, 0.64f}, {0, 0.3f, 0.68f}, 0.06f, 0.005f, S(Rgb(210, 200, 180)));
    for (float s : {1.0f, -1.0f}) {
        AddCone(m, {0.17f * s, 0.2f, 0.28f}, {0.24f * s, 0.4f, 0.26f}, 0.065f, 0.02f, S(grey));
        AddEye(m, {0.21f * s, 0.08f, 0.66f}, 0.042f, {0.9f * s, 0.1f, 0.5f}, Rgb(40, 30, 20));
    }
    return m;
}

Mesh Grizzly() {
    Mesh m;
    Col fur = Rgb(110, 70, 36);
    Face f;
    f.fur = fur;
    f.furPaint = Speckle(fur, 0.12f, 0.04f, 21);
    f.muzzle = Rgb(180, 136, 88);
    f.ear = fur;
    f.earInner = Rgb(170, 120, 80);
    f.headR = {0.34f, 0.32f, 0.3f};
    f.muzzleC = {0, -0.08f, 0.68f};
    f.muzzleR = {0.15f, 0.12f, 0.15f};
    f.noseC = {0, -0.04f, 0.82f};
    f.noseR = {0.07f, 0.05f, 0.04f};
    f.eyeR = 0.035f;
    f.iris = kBlack;
    // The shoulders: a darker mass behind the head that overlaps it from z 0.14 to 0.30, so the
    // two join up.
    AddEllipsoid(m, {0, 0.1f, 0.16f}, {0.36f, 0.3f, 0.14f}, S(Shade(fur, 0.85f)));
    AddFace(m, f);
    return m;
}

Mesh Peacock() {
    Mesh m;
    Col blue = Rgb(30, 82, 206), green = Rgb(30, 150, 80);
    // Eleven feathers fan out from one root, from -75 to 75 degrees in steps of 15. The angle is
    // measured from +Y, so i = 5 gives a = 0 and a feather straight up.
    for (int i = 0; i < 11; ++i) {
        float a = (-75.0f + 15.0f * i) * kPi / 180.0f;
        Vec3 dir{std::sin(a), std::cos(a), 0};
        Vec3 root{0, -0.35f, 0.08f};
        // A frame turned with the feather, so that the long second radius of its ellipsoids runs
        // along dir while the thin third one stays on Z. At a = 0 the three vectors are X, Y and
        // Z; the cross product keeps them at right angles for the other feathers.
        Xf f;
        f.cy = dir;
        f.cz = {0, 0, 1};
        f.cx = Cross(dir, f.cz);
        AddEllipsoid(m, root + dir * 0.4f, {0.075f, 0.36f, 0.02f}, S(green), f, 12, 10);
        // The feather's eye is layered towards the viewer: measured from the root, the green ends
        // at z 0.02, the gold at 0.035 and the blue at 0.047. Without the steps in z the smaller
        // shapes would be lost inside the larger.
        AddEllipsoid(m, root + dir * 0.66f + Vec3{0, 0, 0.02f}, {0.06f, 0.07f, 0.015f}, S(Rgb(240, 200, 40)), f, 10, 6);
        AddEllipsoid(m, root + dir * 0.66f + Vec3{0, 0, 0.035f}, {0.035f, 0.042f, 0.012f}, S(Rgb(20, 40, 140)), f, 10,
                     6);
    }
    AddEllipsoid(m, {0, -0.3f, 0.34f}, {0.16f, 0.2f, 0.16f}, S(blue));
    AddCapsule(m, {0, -0.2f, 0.42f}, {0, 0.12f, 0.56f}, 0.09f, 0.07f, S(blue));
    AddEllipsoid(m, {0, 0.18f, 0.58f}, {0.11f, 0.11f, 0.11f}, S(blue));
    AddCone(m, {0, 0.16f, 0.66f}, {0, 0.14f, 0.78f}, 0.035f, 0.0f, S(Rgb(150, 150, 150)));
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.08f * s, 0.2f, 0.63f}, {0.04f, 0.02f, 0.03f}, S(kWhite));
        AddEye(m, {0.07f * s, 0.21f, 0.65f}, 0.025f, {0.6f * s, 0.1f, 0.8f}, kBlack);
    }
    for (int i = -2; i <= 2; ++i) {
        Vec3 top{0.04f * i, 0.4f, 0.56f - 0.02f * std::abs(i)};
        AddCone(m, {0.01f * i, 0.27f, 0.57f}, top, 0.008f, 0.008f, S(blue), 6);
        AddEllipsoid(m, top, {0.025f, 0.025f, 0.025f}, S(Rgb(60, 120, 230)), Xf{}, 8, 6);
    }
    return m;
}

Mesh Koala() {
    Mesh m;
    Col grey = Rgb(160, 160, 170);
    AddEllipsoid(m, {0, -0.02f, 0.42f}, {0.33f, 0.3f, 0.29f}, S(grey), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.36f * s, 0.2f, 0.38f}, {0.17f, 0.17f, 0.09f}, S(grey));
        // The white fur shows because its front, at z 0.49, passes the grey ear's 0.47.
        AddEllipsoid(m, {0.36f * s, 0.2f, 0.44f}, {0.12f, 0.12f, 0.05f}, S(kWhite));
        AddEye(m, {0.13f * s, 0.08f, 0.66f}, 0.035f, {0.4f * s, 0.1f, 1}, kBlack);
    }
    AddEllipsoid(m, {0, -0.06f, 0.72f}, {0.085f, 0.12f, 0.07f}, S(Rgb(40, 36, 40)));
    AddEllipsoid(m, {0, -0.24f, 0.62f}, {0.12f, 0.07f, 0.08f}, S(Rgb(230, 226, 224)));
    return m;
}

Mesh Hyena() {
    Mesh m;
    Col fur = Rgb(196, 168, 120);
    AddEllipsoid(m, {0, 0.02f, 0.42f}, {0.29f, 0.27f, 0.29f}, Spots(fur, Rgb(90, 64, 40), 0.09f, 0.32f, 13), Xf{}, 24,
                 18);
    AddEllipsoid(m, {0, -0.08f, 0.7f}, {0.13f, 0.12f, 0.18f}, S(Rgb(80, 64, 52)));
    Nose(m, {0, -0.02f, 0.87f}, {0.05f, 0.04f, 0.035f});
    AddEllipsoid(m, {0, -0.17f, 0.76f}, {0.1f, 0.035f, 0.07f}, S(Rgb(120, 30, 40)));
    for (int i = -2; i <= 2; ++i)
        AddCone(m, {0.035f * i, -0.14f, 0.81f}, {0.035f * i, -0.19f, 0.81f}, 0.014f, 0.0f, S(kWhite), 6);
    for (float s : {1.0f, -1.0f}) {
        AddEar(m, {0.2f * s, 0.3f, 0.36f}, {0.09f, 0.1f, 0.04f}, Rgb(90, 64, 40), fur, {0.2f * s, 0.1f, 1},
               {0.2f * s, 1, 0});
        AddEye(m, {0.12f * s, 0.12f, 0.66f}, 0.04f, {0.4f * s, 0.1f, 1}, Rgb(150, 110, 30));
    }
    // A crest of five tufts running back from z 0.5 to 0.14; each is 0.12 deep and they are 0.09
    // apart, so they overlap.
    for (int i = 0; i < 5; ++i)
        AddEllipsoid(m, {0, 0.3f - 0.02f * i, 0.5f - 0.09f * i}, {0.04f, 0.06f, 0.06f}, S(Rgb(70, 50, 35)));
    return m;
}

Mesh Frog() {
    Mesh m;
    Col green = Rgb(60, 180, 60);
    AddEllipsoid(m, {0, -0.05f, 0.44f}, {0.4f, 0.24f, 0.35f}, Spots(green, Rgb(30, 120, 40), 0.1f, 0.25f, 17), Xf{}, 24,
                 16);
    AddEllipsoid(m, {0, -0.2f, 0.58f}, {0.27f, 0.1f, 0.2f}, S(Rgb(230, 230, 120)));
    AddEllipsoid(m, {0, -0.13f, 0.75f}, {0.3f, 0.018f, 0.05f}, S(Rgb(30, 80, 30)), Rotate({1, 0, 0}, 0));
    for (float s : {1.0f, -1.0f}) {
        AddEllipsoid(m, {0.18f * s, 0.14f, 0.56f}, {0.12f, 0.12f, 0.12f}, S(green));
        AddEye(m, {0.18f * s, 0.18f, 0.62f}, 0.085f, {0.2f * s, 0.4f, 1}, Rgb(240, 200, 20));
        AddEllipsoid(m, {0.3f * s, -0.27f, 0.62f}, {0.08f, 0.05f, 0.12f}, S(green));
        // The toe offset is not multiplied by s: t runs from -1 to 1, so the set is the same on
        // both feet.
        for (int t = -1; t <= 1; ++t)
            AddEllipsoid(m, {0.3f * s + 0.05f * t, -0.3f, 0.74f}, {0.025f, 0.02f, 0.025f}, S(Rgb(240, 160, 60)), Xf{},
                         8, 6);
    }
    return m;
}

Mesh Snake() {
    Mesh m;
    Col green = Rgb(60, 160, 60), band = Rgb(250, 210, 40);
    Paint skin = [green, band](const Vec3& p, const Vec3&) {
        // The angle jumps from pi to -pi on the negative x side. Multiplying by a whole number, 9,
        // moves the sine by full turns there, so the bands meet with no seam; 9.5 would show one.
        float a = std::atan2(p.y, p.x);
        return std::sin(a * 9 + p.z * 12) > 0.6f ? band : green;
    };
    std::vector<Vec3> pts;
    std::vector<float> radii;
    const int n = 40;
    // Winds 2.6 turns inward and forward: at t = 0 the radius is 0.34 at z 0.08, at t = 1 it is
    // 0.14 at z 0.42. One turn shifts the coil by about 0.15 in all, close to its thickness, so
    // the coils lie against each other.
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        float a = t * 2.6f * 2 * kPi;
        float r = 0.34f - 0.2f * t;
        pts.push_back({r * std::cos(a), -0.1f + r * std::sin(a), 0.08f + 0.34f * t});
        radii.push_back(0.085f - 0.02f * t);
    }
    // Two more points lead from the end of the coil to the head, which covers the last one. Each
    // point pushed needs a radius pushed with it, 43 of both in the end.
    Vec3 last = pts.back();
    pts.push_back(last + Vec3{0, 0.08f, 0.12f});
    radii.push_back(0.065f);
    pts.push_back({0, 0.12f, 0.66f});
    radii.push_back(0.065f);
    AddTube(m, pts, radii, skin, 12);
    AddEllipsoid(m, {0, 0.12f, 0.76f}, {0.13f, 0.08f, 0.17f}, S(green));
    for (float s : {1.0f, -1.0f}) {
        AddEye(m, {0.08f * s, 0.18f, 0.8f}, 0.038f, {0.5f * s, 0.6f, 0.7f}, Rgb(240, 200, 30), true);
        AddCapsule(m, {0, 0.1f, 0.92f}, {0.035f * s, 0.1f, 1.03f}, 0.01f, 0.008f, S(kRed), 6, 3);
    }
    return m;
}

Mesh Mandrill() {
    Mesh m;
    Col fur = Rgb(120, 106, 56);
    AddEllipsoid(m, {0, 0.06f, 0.4f}, {0.32f, 0.33f, 0.29f}, S(fur), Xf{}, 24, 18);
    // The long muzzle: a red ridge down its middle between blue ridged cheeks.
    Paint muzzle = [](const Vec3& p, const Vec3&) {
        // Tested first, so the red ridge runs unbroken through the blue. Beside it the two blues
        // alternate, repeating about every 0.079 in y (2 pi / 80).
        if (std::fabs(p.x) < 0.045f) return Rgb(232, 30, 36);
        return std::sin(p.y * 80) > 0.2f ? Rgb(70, 130, 236) : Rgb(40, 80, 196);
    };
    AddEllipsoid(m, {0, -0.08f, 0.66f}, {0.16f, 0.22f, 0.16f}, muzzle, Xf{}, 32, 24);
    AddEllipsoid(m, {0, -0.27f, 0.76f}, {0.09f, 0.06f, 0.07f}, S(Rgb(240, 40, 50)));
    for (float s : {1.0f, -1.0f}) {
        Nose(m, {0.03f * s, -0.28f, 0.83f}, {0.02f, 0.014f, 0.012f});
        AddEllipsoid(m, {0.27f * s, -0.08f, 0.5f}, {0.09f, 0.14f, 0.1f}, S(Rgb(220, 214, 200)));
        AddEye(m, {0.1f * s, 0.16f, 0.66f}, 0.04f, {0.3f * s, 0.1f, 1}, Rgb(240, 130, 20));
    }
    AddEllipsoid(m, {0, 0.22f, 0.64f}, {0.2f, 0.04f, 0.07f}, S(Shade(fur, 0.7f)));
    AddEllipsoid(m, {0, -0.36f, 0.6f}, {0.15f, 0.09f, 0.1f}, S(Rgb(244, 200, 60)));
    return m;
}

Mesh Moose() {
    Mesh m;
    Col fur = Rgb(96, 62, 34), antler = Rgb(214, 180, 120);
    AddEllipsoid(m, {0, 0.0f, 0.48f}, {0.21f, 0.32f, 0.25f}, S(fur), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.28f, 0.7f}, {0.17f, 0.14f, 0.19f}, S(Shade(fur, 0.85f)));
    AddEllipsoid(m, {0, -0.42f, 0.52f}, {0.04f, 0.1f, 0.06f}, S(fur));
    for (float s : {1.0f, -1.0f}) {
        Nose(m, {0.07f * s, -0.3f, 0.87f}, {0.03f, 0.04f, 0.02f});
        AddCapsule(m, {0.09f * s, 0.26f, 0.42f}, {0.24f * s, 0.38f, 0.41f}, 0.035f, 0.03f, S(antler));
        AddEllipsoid(m, {0.4f * s, 0.44f, 0.4f}, {0.22f, 0.12f, 0.035f}, S(antler), Rotate({0, 0, 1}, 18 * s));
        for (int t = 0; t < 4; ++t) {
            // The tines step outward and up along the blade, from x 0.26 and y 0.5 to x 0.53 and y
            // 0.59. Their tips reach y 0.72 and the dewlap hangs to -0.52, a height of 1.24, so
            // BuildAnimal does not enlarge the moose.
            Vec3 base{(0.26f + 0.09f * t) * s, 0.5f + 0.03f * t, 0.4f};
            AddCone(m, base, base + Vec3{0.03f * s, 0.13f, 0}, 0.03f, 0.0f, S(antler), 8);
        }
        AddEar(m, {0.22f * s, 0.2f, 0.42f}, {0.1f, 0.045f, 0.04f}, fur, Rgb(150, 110, 80), {0.2f * s, 0.3f, 1},
               {1.0f * s, 0.2f, 0});
        AddEye(m, {0.17f * s, 0.1f, 0.6f}, 0.04f, {0.7f * s, 0.1f, 0.7f}, Rgb(40, 25, 15));
    }
    return m;
}

Mesh Bunny() {
    Mesh m;
    Col fur = Rgb(236, 232, 232), pink = Rgb(246, 160, 180);
    AddEllipsoid(m, {0, -0.06f, 0.44f}, {0.3f, 0.27f, 0.29f}, S(fur), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        // One tilt serves both layers of the ear, so the pink stays centred in the white as it
        // leans outward. It shows by 0.01: its front is at z 0.46, the white's at 0.45.
        Xf tilt = Rotate({0, 0, 1}, -10 * s);
        AddEllipsoid(m, {0.11f * s, 0.44f, 0.4f}, {0.085f, 0.28f, 0.05f}, S(fur), tilt);
        AddEllipsoid(m, {0.11f * s, 0.44f, 0.44f}, {0.05f, 0.22f, 0.02f}, S(pink), tilt);
        AddEllipsoid(m, {0.08f * s, -0.1f, 0.7f}, {0.085f, 0.07f, 0.07f}, S(kWhite));
        AddEye(m, {0.14f * s, 0.04f, 0.66f}, 0.05f, {0.4f * s, 0.1f, 1}, Rgb(30, 20, 30));
        for (float dy : {-0.02f, 0.02f})
            AddCapsule(m, {0.12f * s, -0.08f + dy, 0.74f}, {0.34f * s, -0.06f + 2 * dy, 0.72f}, 0.006f, 0.004f,
                       S(Rgb(120, 120, 120)), 5, 2);
    }
    Nose(m, {0, -0.04f, 0.76f}, {0.04f, 0.03f, 0.025f}, pink);
    AddBox(m, Translate({0, -0.18f, 0.73f}), {0.04f, 0.04f, 0.012f}, 0.01f, S(kWhite));
    return m;
}

Mesh Bat() {
    Mesh m;
    Col fur = Rgb(70, 50, 66), wing = Rgb(52, 36, 56);
    AddEllipsoid(m, {0, -0.02f, 0.45f}, {0.22f, 0.24f, 0.22f}, S(fur), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        AddCone(m, {0.1f * s, 0.14f, 0.45f}, {0.22f * s, 0.48f, 0.44f}, 0.1f, 0.0f, S(fur));
        AddCone(m, {0.1f * s, 0.16f, 0.5f}, {0.2f * s, 0.42f, 0.49f}, 0.055f, 0.0f, S(Rgb(220, 130, 150)));
        for (int l = 0; l < 3; ++l) {
            // Three blades a side, at 30, 2 and -26 degrees. Both the angle and the start vector
            // {s, 0, 0} change sign with the side, which mirrors the wing; changing only the
            // vector would turn one wing upside down.
            float a = (30.0f - 28.0f * l) * s;
            Xf f = Rotate({0, 0, 1}, a);
            Vec3 dir = f.Vector({s, 0, 0});
            // The blade's half length is 0.3 and its centre lies 0.3 along dir, so it begins at
            // the shoulder and ends 0.6 out; the bone beside it is 0.58 long.
            AddEllipsoid(m, Vec3{0.14f * s, 0.0f, 0.4f} + dir * 0.3f, {0.3f, 0.11f, 0.018f}, S(wing), f, 16, 8);
            AddCapsule(m, {0.16f * s, 0.02f, 0.41f}, Vec3{0.16f * s, 0.02f, 0.41f} + dir * 0.58f, 0.014f, 0.008f,
                       S(Rgb(30, 20, 30)), 6, 2);
        }
        AddEye(m, {0.08f * s, 0.06f, 0.63f}, 0.035f, {0.4f * s, 0.1f, 1}, Rgb(240, 60, 40));
        AddCone(m, {0.04f * s, -0.1f, 0.62f}, {0.04f * s, -0.17f, 0.62f}, 0.018f, 0.0f, S(kWhite), 6);
    }
    Nose(m, {0, -0.02f, 0.66f}, {0.05f, 0.035f, 0.03f}, Rgb(150, 90, 110));
    return m;
}

Mesh Lizard() {
    Mesh m;
    Col lime = Rgb(120, 210, 60);
    Paint skin = Spots(lime, Rgb(246, 130, 30), 0.07f, 0.25f, 23);
    AddEllipsoid(m, {0, -0.22f, 0.38f}, {0.15f, 0.09f, 0.28f}, skin);
    AddEllipsoid(m, {0, -0.16f, 0.76f}, {0.15f, 0.09f, 0.17f}, skin);
    for (float s : {1.0f, -1.0f}) {
        AddEye(m, {0.12f * s, -0.09f, 0.78f}, 0.055f, {0.9f * s, 0.3f, 0.3f}, Rgb(240, 200, 30), true);
        for (float z : {0.22f, 0.56f}) {
            AddCapsule(m, {0.1f * s, -0.24f, z}, {0.26f * s, -0.3f, z + 0.06f}, 0.03f, 0.025f, skin, 8, 3);
            AddEllipsoid(m, {0.28f * s, -0.31f, z + 0.08f}, {0.035f, 0.015f, 0.035f}, S(lime), Xf{}, 8, 6);
        }
    }
    AddEllipsoid(m, {0, -0.2f, 0.9f}, {0.08f, 0.012f, 0.03f}, S(Rgb(40, 90, 30)));
    // The tail leaves the body at its back, climbs behind it and curls forward over it, thinning
    // from 0.08 to 0.02. Seven points need seven radii.
    AddTube(m,
            {{0, -0.24f, 0.12f},
             {0, -0.14f, 0.04f},
             {0, 0.04f, 0.04f},
             {0, 0.2f, 0.1f},
             {0, 0.3f, 0.22f},
             {0, 0.26f, 0.33f},
             {0, 0.16f, 0.32f}},
            {0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.03f, 0.02f}, skin, 10);
    return m;
}

Mesh Walrus() {
    Mesh m;
    Col skin = Rgb(150, 104, 80);
    AddEllipsoid(m, {0, 0.05f, 0.42f}, {0.32f, 0.3f, 0.29f}, S(skin), Xf{}, 24, 18);
    for (float s : {1.0f, -1.0f}) {
        // The whisker pads cross the centre plane by 0.03 each, closing the muzzle without a
        // middle part.
        AddEllipsoid(m, {0.1f * s, -0.08f, 0.7f}, {0.13f, 0.11f, 0.11f},
                     Spots(Rgb(200, 160, 130), Rgb(90, 60, 45), 0.03f, 0.2f, 29));
        AddCone(m, {0.08f * s, -0.16f, 0.72f}, {0.1f * s, -0.58f, 0.78f}, 0.04f, 0.008f, S(kIvory));
        AddEye(m, {0.14f * s, 0.14f, 0.64f}, 0.03f, {0.4f * s, 0.1f, 1}, kBlack);
    }
    Nose(m, {0, 0.02f, 0.76f}, {0.05f, 0.03f, 0.03f}, Rgb(80, 50, 40));
    return m;
}

Mesh Ostrich() {
    Mesh m;
    Col skin = Rgb(220, 170, 170);
    AddEllipsoid(m, {0, -0.35f, 0.3f}, {0.28f, 0.18f, 0.28f}, S(Rgb(34, 30, 34)));
    for (float s : {1.0f, -1.0f}) AddEllipsoid(m, {0.25f * s, -0.33f, 0.3f}, {0.08f, 0.13f, 0.2f}, S(kWhite));
    // The neck starts inside the body and ends inside the head, which hides both joints; moving
    // either of those parts means moving the matching end point.
    AddTube(m, {{0, -0.26f, 0.42f}, {0, -0.05f, 0.5f}, {0, 0.15f, 0.52f}, {0, 0.3f, 0.56f}},
            {0.06f, 0.05f, 0.045f, 0.045f}, S(skin), 12);
    AddEllipsoid(m, {0, 0.36f, 0.6f}, {0.1f, 0.09f, 0.11f}, S(Rgb(200, 180, 180)));
    AddEllipsoid(m, {0, 0.33f, 0.73f}, {0.055f, 0.022f, 0.07f}, S(Rgb(236, 170, 110)));
    for (float s : {1.0f, -1.0f}) {
        AddEye(m, {0.06f * s, 0.39f, 0.66f}, 0.038f, {0.4f * s, 0.1f, 1}, Rgb(60, 40, 20));
        AddCapsule(m, {0.05f * s, 0.43f, 0.68f}, {0.08f * s, 0.45f, 0.7f}, 0.005f, 0.004f, S(kBlack), 4, 2);
    }
    for (int i = -1; i <= 1; ++i)
        AddEllipsoid(m, {0.03f * i, 0.46f, 0.58f}, {0.025f, 0.04f, 0.025f}, S(Rgb(120, 110, 110)), Xf{}, 8, 6);
    return m;
}

Mesh Skunk() {
    Mesh m;
    // Makes a coat with a white stripe of half width w; from y = -0.05 down it is black at any x.
    // The inner function copies w, because it is called after this one has returned. The widths
    // passed fall from 0.06 on the tail to 0.03 on the muzzle, so the stripe tapers towards the
    // nose.
    auto stripe = [](float w) {
        return Where([w](const Vec3& p) { return std::fabs(p.x) < w && p.y > -0.05f; }, S(kWhite), S(kBlack));
    };
    AddTube(m, {{0, -0.2f, 0.1f}, {0, 0.08f, 0.05f}, {0, 0.36f, 0.1f}, {0, 0.52f, 0.24f}, {0, 0.5f, 0.38f}},
            {0.12f, 0.15f, 0.15f, 0.13f, 0.1f}, stripe(0.06f), 14);
    AddEllipsoid(m, {0, 0.0f, 0.46f}, {0.29f, 0.27f, 0.29f}, stripe(0.055f), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.07f, 0.7f}, {0.12f, 0.1f, 0.15f}, stripe(0.03f));
    Nose(m, {0, -0.05f, 0.85f}, {0.04f, 0.03f, 0.03f}, Rgb(60, 40, 50));
    for (float s : {1.0f, -1.0f}) {
        AddEar(m, {0.2f * s, 0.22f, 0.42f}, {0.07f, 0.07f, 0.035f}, kBlack, Rgb(90, 80, 90), {0.2f * s, 0.1f, 1},
               {0, 1, 0});
        AddEye(m, {0.12f * s, 0.09f, 0.69f}, 0.04f, {0.4f * s, 0.1f, 1}, Rgb(40, 30, 20));
    }
    return m;
}

Mesh Deer() {
    Mesh m;
    Col fur = Rgb(184, 122, 62), antler = Rgb(120, 84, 50);
    AddEllipsoid(m, {0, 0.05f, 0.45f}, {0.22f, 0.25f, 0.25f}, S(fur), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.13f, 0.66f}, {0.13f, 0.14f, 0.18f}, S(fur));
    AddEllipsoid(m, {0, -0.22f, 0.62f}, {0.1f, 0.08f, 0.12f}, S(kWhite));
    Nose(m, {0, -0.12f, 0.83f}, {0.05f, 0.04f, 0.035f});
    for (float s : {1.0f, -1.0f}) {
        AddEar(m, {0.27f * s, 0.2f, 0.42f}, {0.15f, 0.07f, 0.05f}, fur, kWhite, {0.3f * s, 0.1f, 1},
               {1.0f * s, 0.4f, 0});
        AddEye(m, {0.14f * s, 0.11f, 0.63f}, 0.055f, {0.6f * s, 0.1f, 0.8f}, Rgb(30, 20, 10));
        AddCapsule(m, {0.08f * s, 0.26f, 0.42f}, {0.28f * s, 0.62f, 0.38f}, 0.03f, 0.02f, S(antler), 8, 3);
        // The branches start on the main beam: 0.3 of the way along it, 0.75 of the way, and at
        // its tip. A change of the beam's ends has to be carried into these start points, or the
        // branches float free.
        AddCapsule(m, {0.14f * s, 0.37f, 0.41f}, {0.1f * s, 0.6f, 0.44f}, 0.02f, 0.015f, S(antler), 8, 3);
        AddCapsule(m, {0.23f * s, 0.53f, 0.39f}, {0.33f * s, 0.74f, 0.4f}, 0.018f, 0.012f, S(antler), 8, 3);
        AddCapsule(m, {0.28f * s, 0.62f, 0.38f}, {0.44f * s, 0.7f, 0.38f}, 0.018f, 0.012f, S(antler), 8, 3);
    }
    for (int i = 0; i < 5; ++i)  // fawn spots on the neck
        AddEllipsoid(m, {0.1f * ((i % 3) - 1), -0.22f - 0.04f * (i / 3), 0.3f + 0.05f * (i % 2)}, {0.03f, 0.03f, 0.03f},
                     S(kWhite), Xf{}, 8, 6);
    AddEllipsoid(m, {0, -0.25f, 0.3f}, {0.18f, 0.12f, 0.2f}, S(fur));
    return m;
}

Mesh Goat() {
    Mesh m;
    Col fur = Rgb(238, 234, 222), horn = Rgb(130, 116, 100);
    AddEllipsoid(m, {0, 0.06f, 0.44f}, {0.23f, 0.26f, 0.25f}, S(fur), Xf{}, 24, 18);
    AddEllipsoid(m, {0, -0.1f, 0.66f}, {0.15f, 0.14f, 0.18f}, S(fur));
    AddEllipsoid(m, {0, -0.12f, 0.8f}, {0.1f, 0.08f, 0.06f}, S(Rgb(226, 190, 190)));
    AddCone(m, {0, -0.22f, 0.66f}, {0, -0.46f, 0.68f}, 0.07f, 0.01f, S(Rgb(200, 196, 186)));
    Paint ridged = [horn](const Vec3& p, const Vec3&) {
        // The shade depends on the distance from the origin and repeats about every 0.052 (2 pi /
        // 120), with a third of each repeat dark.
        return std::sin(Length(p) * 120) > 0.5f ? Shade(horn, 0.8f) : horn;
    };
    for (float s : {1.0f, -1.0f}) {
        AddTube(
            m,
            {{0.07f * s, 0.26f, 0.52f}, {0.12f * s, 0.44f, 0.44f}, {0.19f * s, 0.52f, 0.3f}, {0.26f * s, 0.46f, 0.18f}},
            {0.06f, 0.05f, 0.04f, 0.022f}, ridged, 10);
        AddEar(m, {0.3f * s, 0.14f, 0.42f}, {0.15f, 0.05f, 0.07f}, fur, kPink, {0.1f * s, 0.2f, 1},
               {1.0f * s, -0.3f, 0});
        AddEye(m, {0.15f * s, 0.14f, 0.63f}, 0.048f, {0.6f * s, 0.1f, 0.8f}, Rgb(220, 170, 40));
        Nose(m, {0.04f * s, -0.1f, 0.855f}, {0.022f, 0.016f, 0.01f});
    }
    AddEllipsoid(m, {0, -0.2f, 0.78f}, {0.05f, 0.012f, 0.02f}, S(Rgb(120, 80, 80)));
    return m;
}

}  // namespace

int AnimalCount() { return static_cast<int>(kAnimals.size()); }
// An id outside 0 to 35 gives a null pointer here and an empty mesh from BuildAnimal.
const char* AnimalName(int id) { return id >= 0 && id < AnimalCount() ? kAnimals[static_cast<size_t>(id)] : nullptr; }

Mesh BuildAnimal(int id) {
    using Fn = Mesh (*)();
    static const Fn kBuilders[36] = {Tiger,     Giraffe, Cow,     Crocodile, Elephant, Penguin, Coyote, Lion,  Beaver,
                                     Parrot,    Horse,   Monkey,  Pig,       Leopard,  Hippo,   Camel,  Panda, Zebra,
                                     PolarBear, Rhino,   Grizzly, Peacock,   Koala,    Hyena,   Frog,   Snake, Mandrill,
                                     Moose,     Bunny,   Bat,     Lizard,    Walrus,   Ostrich, Skunk,  Deer,  Goat};
    if (id < 0 || id >= 36) return {};
    Mesh m = kBuilders[id]();
    // Rest the animal's back on the face, and grow it towards one object size (the stack's
    // spacing) as far as its width allows.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi = -lo;
    // Bounds of all positions. lo and hi start far apart and the wrong way round, so that the
    // first point sets both.
    for (const Vec3& p : m.pos) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The smaller ratio wins: depth is fitted to 0.95, and the larger of width and height to 1.2.
    // The lion is about 0.76 deep and 1.14 wide, which gives 1.25 and 1.05, so it grows by 1.05.
    float grow = std::min(0.95f / (hi.z - lo.z), 1.2f / std::max(hi.x - lo.x, hi.y - lo.y));
    // Animals are never shrunk and never grown past 1.35. The peacock's tail is about 1.47 wide,
    // which would give 0.82, and is held at 1.
    grow = std::clamp(grow, 1.0f, 1.35f);
    // The right-hand factor acts first: the back is moved to z = 0, and scaling about the origin
    // then leaves it there. In the other order an enlarged animal would sit off the face whenever
    // lo.z is not 0.
    m.Transform(Scale(grow) * Translate({0, 0, -lo.z}));
    m.SphereUV({0, 0, 0.45f});
    return m;
}

Mesh BuildAnimalHead(int id) {
    // The bounds are measured again below, because BuildAnimal has moved and scaled the mesh. A
    // bad id gives an empty mesh: the loop does nothing, lo + hi is 0, and the mesh is returned
    // still empty.
    Mesh m = BuildAnimal(id);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi = -lo;
    for (const Vec3& p : m.pos) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The flying head's own frame: centred, facing -Y with its top +Z; the game turns it upright.
    m.Transform(Rotate({1, 0, 0}, 90) * Translate(-(lo + hi) * 0.5f));
    return m;
}

}  // namespace discgen
