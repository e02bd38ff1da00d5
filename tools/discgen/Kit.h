// Design helpers shared by the animal and object builders: the palette, procedural paints
// (stripes, spots, rosettes, patches, gradients) and small reusable features (eyes, ears).
#pragma once

#include <string>

#include "tools/discgen/Mesh.h"

namespace discgen {

namespace pal {
constexpr Col kBlack = Rgb(22, 20, 24);
constexpr Col kWhite = Rgb(246, 244, 238);
constexpr Col kPink = Rgb(244, 150, 172);
constexpr Col kRed = Rgb(222, 32, 28);
constexpr Col kOrange = Rgb(246, 132, 24);
constexpr Col kYellow = Rgb(250, 214, 30);
constexpr Col kGreen = Rgb(40, 176, 56);
constexpr Col kBlue = Rgb(34, 86, 224);
constexpr Col kCyan = Rgb(30, 200, 220);
constexpr Col kMagenta = Rgb(226, 46, 190);
constexpr Col kPurple = Rgb(128, 50, 196);
constexpr Col kGrey = Rgb(140, 140, 148);
constexpr Col kIvory = Rgb(250, 240, 214);
constexpr Col kGold = Rgb(236, 182, 40);
constexpr Col kBrown = Rgb(120, 76, 36);
}  // namespace pal

// Paints.
Paint Stripes(const Col& base, const Col& stripe, const Vec3& centre, float count, float width, float wobble);
Paint Spots(const Col& base, const Col& spot, float cell, float radius, uint32_t seed);
Paint Rosettes(const Col& base, const Col& ring, const Col& inner, float cell, float r0, float r1, uint32_t seed);
Paint Patches(const Col& patch, const Col& line, float cell, float lineWidth, uint32_t seed);
Paint Gradient(const Col& a, const Col& b, const Vec3& dir, float lo, float hi);
// `inside` where pred holds, `outside` elsewhere.
Paint Where(std::function<bool(const Vec3&)> pred, Paint inside, Paint outside);
// Light speckle over a colour, so large flat areas read as material.
Paint Speckle(const Col& c, float amount, float cell, uint32_t seed);

// Features. `side` is +1 for the right-hand one (+X) and -1 for the left.
// An eye at c looking along dir: white, iris, pupil and a highlight.
void AddEye(Mesh& m, const Vec3& c, float r, const Vec3& dir, const Col& iris, bool slit = false);
// A pair of eyes mirrored in X, looking forward (+Z) and slightly outward.
void AddEyes(Mesh& m, const Vec3& right, float r, const Col& iris, float outward = 0.3f, bool slit = false);
// A flattened ear with an inner colour, facing `facing`, its long axis along `up`.
void AddEar(Mesh& m, const Vec3& c, const Vec3& radii, const Col& outer, const Col& inner, const Vec3& facing,
            const Vec3& up);

// Mirrors a point in X.
inline Vec3 MirX(const Vec3& p) { return {-p.x, p.y, p.z}; }

}  // namespace discgen
