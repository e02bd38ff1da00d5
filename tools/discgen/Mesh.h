// The mesh kit: closed solids (ellipsoid, capsule, cone, torus, box, tube) placed by an affine
// frame and painted per vertex, merged into one triangle mesh with normals, UVs and colours.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/discgen/Math.h"

namespace discgen {

// Paint gives the colour of a vertex from its position and normal in model space.
using Paint = std::function<Col(const Vec3& p, const Vec3& n)>;
Paint Solid(const Col& c);

struct Mesh {
    std::vector<Vec3> pos, nrm;
    std::vector<float> uv;  // two per vertex, v down from the image top (glTF)
    std::vector<Col> col;
    std::vector<uint32_t> idx;
    // A cheaper triangle list over the same vertices, for drawing the model small: each solid's
    // grid with only every other grid line (empty: none was built, the full list serves).
    std::vector<uint32_t> coarse;

    size_t VertexCount() const { return pos.size(); }
    const std::vector<uint32_t>& Coarse() const { return coarse.empty() ? idx : coarse; }
    void Append(const Mesh& m);
    void Transform(const Xf& x);
    // Sets every UV from the direction of the vertex around `centre` (a sphere projection).
    void SphereUV(const Vec3& centre);
    void Repaint(const Paint& p);
};

// Unit solids in their own frame, transformed by `x`, painted and appended to `m`.
// The winding is counter-clockwise seen from outside; mirrored frames are corrected.

// Sphere of radius 1 (an ellipsoid under a scaling frame).
void AddSphere(Mesh& m, const Xf& x, const Paint& p, int slices = 20, int stacks = 14);
// Ellipsoid centred at c with radii r, optionally turned by `rot`.
void AddEllipsoid(Mesh& m, const Vec3& c, const Vec3& r, const Paint& p, const Xf& rot = Xf{}, int slices = 20,
                  int stacks = 14);
// Capsule between points a and b (radius ra at a, rb at b: a rounded cone).
void AddCapsule(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Paint& p, int slices = 14,
                int stacks = 6);
// Truncated cone from a (radius ra) to b (radius rb), capped at both ends; rb 0 gives a cone.
void AddCone(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Paint& p, int slices = 16);
// Torus around the local Z axis of frame x: major radius R, tube radius r, over `arcDeg` degrees
// from local +X (a partial torus is capped at both ends).
void AddTorus(Mesh& m, const Xf& x, float R, float r, const Paint& p, float arcDeg = 360.0f, int seg = 32,
              int side = 12);
// Box with half extents h and rounded edges of radius `round` (0 gives sharp edges).
void AddBox(Mesh& m, const Xf& x, const Vec3& h, float round, const Paint& p, int grid = 2);
inline void AddBox(Mesh& m, const Vec3& c, const Vec3& h, float round, const Paint& p) {
    AddBox(m, Translate(c), h, round, p);
}
// The same box with its flat part cut only along `lines` (fractions of the flat half-width out
// from each face's middle, ascending, up to 1) and each cell's diagonal pointing at the face's
// middle: a paint that changes linearly with the distance out from the middle between the lines
// is drawn as finely as on any grid, with far fewer triangles.
void AddPanelBox(Mesh& m, const Xf& x, const Vec3& h, float round, const Paint& p, const std::vector<float>& lines);
// A tube of circles along a polyline (radius per point), capped with half spheres.
void AddTube(Mesh& m, const std::vector<Vec3>& pts, const std::vector<float>& radii, const Paint& p, int slices = 12);
// Flat prism: a convex or star-shaped outline in local XY (counter-clockwise), extruded from
// local z = -depth/2 to +depth/2 with bevel-free sides.
void AddPrism(Mesh& m, const Xf& x, const std::vector<float>& outlineXY, float depth, const Paint& p);

// Star outline of n points (outer radius ro, inner ri), first point on +Y.
std::vector<float> StarOutline(int n, float ro, float ri);

}  // namespace discgen
