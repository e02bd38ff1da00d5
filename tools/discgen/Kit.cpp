/*
 * Builds colour functions that are run at mesh vertices, and adds eyes and ears made of
 * overlapping ellipsoids. Each paint factory returns a lambda holding its own copies of the
 * arguments, so nothing is computed until a solid is emitted. By then the vertices are already
 * placed, so patterns follow the target mesh's coordinates rather than the solid's own. The
 * cell-based paints share one jittered lattice search and differ only in how they read its
 * distances.
 */
#include "tools/discgen/Kit.h"

#include <algorithm>
#include <cmath>

namespace discgen {

// A whole-number count makes the stripes meet where atan2 jumps from pi to -pi. Width moves a sine
// threshold, so coverage is not proportional: 0.25 gives s > 0.5, a third of the cycle.
Paint Stripes(const Col& base, const Col& stripe, const Vec3& centre, float count, float width, float wobble) {
    return [=](const Vec3& p, const Vec3&) {
        Vec3 d = p - centre;
        float ang = std::atan2(d.x, d.z);
        float s = std::sin(ang * count + wobble * std::sin(d.y * 11.0f + d.x * 3.0f) + 1.7f * d.y);
        return s > 1.0f - 2.0f * width ? stripe : base;
    };
}

namespace {
// Distances to the nearest and second-nearest jittered lattice points.
void Cells(const Vec3& p, float cell, uint32_t seed, float& f1, float& f2, float& id) {
    // Floor, unlike a plain cast, keeps cells the same size across zero.
    Vec3 q = p * (1.0f / cell);
    int ix = static_cast<int>(std::floor(q.x)), iy = static_cast<int>(std::floor(q.y)),
        iz = static_cast<int>(std::floor(q.z));
    f1 = f2 = 1e9f;
    id = 0;
    // Each point stays inside its own cell, so one outside these 27 cells is at least 1 away and
    // any f1 below 1 is exact.
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int cx = ix + dx, cy = iy + dy, cz = iz + dz;
                Vec3 c{cx + Hash3(cx, cy, cz, seed), cy + Hash3(cx, cy, cz, seed + 1),
                       cz + Hash3(cx, cy, cz, seed + 2)};
                float d = Length(q - c);
                if (d < f1) {
                    f2 = f1;
                    f1 = d;
                    id = Hash3(cx, cy, cz, seed + 3);
                } else if (d < f2) {
                    f2 = d;
                }
            }
}
}  // namespace

Paint Spots(const Col& base, const Col& spot, float cell, float radius, uint32_t seed) {
    return [=](const Vec3& p, const Vec3&) {
        float f1, f2, id;
        Cells(p, cell, seed, f1, f2, id);
        // With radius 0.3, spots range from 0.21 to 0.39 of a cell.
        return f1 < radius * (0.7f + 0.6f * id) ? spot : base;
    };
}

Paint Rosettes(const Col& base, const Col& ring, const Col& inner, float cell, float r0, float r1, uint32_t seed) {
    return [=](const Vec3& p, const Vec3&) {
        float f1, f2, id;
        Cells(p, cell, seed, f1, f2, id);
        float r = 0.85f + 0.3f * id;
        // The inner test comes first, so a ring shows only if r0 < r1.
        if (f1 < r0 * r) return inner;
        if (f1 < r1 * r) return ring;
        return base;
    };
}

Paint Patches(const Col& patch, const Col& line, float cell, float lineWidth, uint32_t seed) {
    return [=](const Vec3& p, const Vec3&) {
        float f1, f2, id;
        Cells(p, cell, seed, f1, f2, id);
        // The two nearest distances are equal on the border between cells, so a small difference
        // marks the line.
        return f2 - f1 < lineWidth ? line : Shade(patch, 0.9f + 0.2f * id);
    };
}

Paint Gradient(const Col& a, const Col& b, const Vec3& dir, float lo, float hi) {
    return [=](const Vec3& p, const Vec3&) {
        // lo and hi must differ, and they are measured along dir as given, without normalizing.
        // With lo -1 and hi 3, a dot product of 0 gives t = 0.25.
        float t = std::clamp((Dot(p, dir) - lo) / (hi - lo), 0.0f, 1.0f);
        return Mix(a, b, t);
    };
}

Paint Where(std::function<bool(const Vec3&)> pred, Paint inside, Paint outside) {
    return [=](const Vec3& p, const Vec3& n) { return pred(p) ? inside(p, n) : outside(p, n); };
}

Paint Speckle(const Col& c, float amount, float cell, uint32_t seed) {
    return [=](const Vec3& p, const Vec3&) {
        Vec3 q = p * (1.0f / cell);
        float h = Hash3(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)),
                        static_cast<int>(std::floor(q.z)), seed);
        return Shade(c, 1.0f - amount + 2 * amount * h);
    };
}

void AddEye(Mesh& m, const Vec3& c, float r, const Vec3& dirIn, const Col& iris, bool slit) {
    Vec3 dir = Normalize(dirIn);
    AddEllipsoid(m, c, {r, r, r}, Solid(pal::kWhite), Xf{}, 14, 10);
    Xf face = AlongAxis({}, dir);
    // The front reaches 0.55r + 0.5r = 1.05r, just proud of the white; the pupil reaches 1.1r.
    AddEllipsoid(m, c + dir * (r * 0.55f), {r * 0.64f, r * 0.64f, r * 0.5f}, Solid(iris), face, 14, 10);
    Vec3 pupil = slit ? Vec3{r * 0.14f, r * 0.46f, r * 0.3f} : Vec3{r * 0.36f, r * 0.36f, r * 0.3f};
    Xf up = AlongAxis({}, dir);
    // Keep slit pupils upright: build the frame from world up.
    Vec3 x = Normalize(Cross({0, 1, 0}, dir));
    up.cx = x;
    up.cy = Cross(dir, x);
    up.cz = dir;
    AddEllipsoid(m, c + dir * (r * 0.8f), pupil, Solid(pal::kBlack), up, 12, 8);
    Vec3 glint = c + dir * (r * 0.92f) + up.cx * (r * 0.25f) + up.cy * (r * 0.28f);
    AddEllipsoid(m, glint, {r * 0.14f, r * 0.14f, r * 0.1f}, Solid({1, 1, 1}), up, 8, 6);
}

void AddEyes(Mesh& m, const Vec3& right, float r, const Col& iris, float outward, bool slit) {
    AddEye(m, right, r, {outward, 0.08f, 1}, iris, slit);
    // Only the position and direction are mirrored; both highlights stay towards +X.
    AddEye(m, MirX(right), r, {-outward, 0.08f, 1}, iris, slit);
}

void AddEar(Mesh& m, const Vec3& c, const Vec3& radii, const Col& outer, const Col& inner, const Vec3& facing,
            const Vec3& upIn) {
    Vec3 f = Normalize(facing);
    // Removes the part of upIn along f so the frame is orthogonal; upIn must not be parallel to
    // facing.
    Vec3 up = Normalize(upIn - f * Dot(upIn, f));
    Xf frame;
    frame.cz = f;
    frame.cy = up;
    frame.cx = Cross(up, f);
    AddEllipsoid(m, c, radii, Solid(outer), frame, 14, 10);
    // Reaches 1.05 of the depth in front but only 0.15 behind the centre, so the inner colour
    // shows on the facing side alone.
    AddEllipsoid(m, c + f * (radii.z * 0.45f), {radii.x * 0.66f, radii.y * 0.72f, radii.z * 0.6f}, Solid(inner), frame,
                 14, 10);
}

}  // namespace discgen
