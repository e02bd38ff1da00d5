// The disc builder's solids: the coarse triangle list each one carries beside its full list
// uses the same vertices, covers the same surface and leaves no gap where the full one has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/discgen/Mesh.h"

namespace {

using namespace discgen;

struct Surface {
    double area = 0;
    int withArea = 0;  // triangles of some area
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Directed edges between distinct points (positions rounded to 1e-4), counted.
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
};

std::array<long, 3> Key(const Vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

Surface Measure(const Mesh& m, const std::vector<uint32_t>& idx) {
    Surface s;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a = m.pos[idx[t]], b = m.pos[idx[t + 1]], c = m.pos[idx[t + 2]];
        const double area = 0.5 * Length(Cross(b - a, c - a));
        s.area += area;
        if (area > 1e-9) ++s.withArea;
        for (const Vec3& p : {a, b, c}) {
            s.lo = {std::min(s.lo.x, p.x), std::min(s.lo.y, p.y), std::min(s.lo.z, p.z)};
            s.hi = {std::max(s.hi.x, p.x), std::max(s.hi.y, p.y), std::max(s.hi.z, p.z)};
        }
        const std::array<long, 3> k[3] = {Key(a), Key(b), Key(c)};
        for (int e = 0; e < 3; ++e)
            if (k[e] != k[(e + 1) % 3]) ++s.edges[{k[e], k[(e + 1) % 3]}];
    }
    return s;
}

// Edges met once one way without a partner the other way: a gap (or a mismatched seam).
int OpenEdges(const Surface& s) {
    int open = 0;
    for (const auto& [edge, count] : s.edges) {
        auto back = s.edges.find({edge.second, edge.first});
        if (back == s.edges.end() || back->second != count) ++open;
    }
    return open;
}

struct Shape {
    const char* name;
    std::function<void(Mesh&)> build;
    bool thinned;        // an outline (the prism) has no grid to thin
    bool closed = true;  // a tube is open at its ends (the caps are spheres of their own)
};

const Paint kGrey = discgen::Solid(Rgb(128, 128, 128));

TEST(DiscMesh, EverySolidsCoarseListCoversTheSameClosedSurfaceWithFewerTriangles) {
    const Shape solids[] = {
        {"sphere", [](Mesh& m) { AddSphere(m, Xf{}, kGrey); }, true},
        {"ellipsoid of odd grid",
         [](Mesh& m) {
             AddEllipsoid(m, {1, 2, 3}, {0.3f, 0.5f, 0.2f}, kGrey, Xf{}, 15, 9);
         },
         true},
        {"mirrored sphere",
         [](Mesh& m) {
             AddSphere(m, Scale({-1, 1, 1}), kGrey, 12, 8);
         },
         true},
        {"capsule",
         [](Mesh& m) {
             AddCapsule(m, {0, 0, 0}, {0, 1, 0}, 0.2f, 0.1f, kGrey);
         },
         true},
        {"truncated cone",
         [](Mesh& m) {
             AddCone(m, {0, 0, 0}, {0, 0, 1}, 0.3f, 0.1f, kGrey, 9);
         },
         true},
        {"cone",
         [](Mesh& m) {
             AddCone(m, {0, 0, 0}, {1, 1, 0}, 0.2f, 0.0f, kGrey, 8);
         },
         true},
        {"torus", [](Mesh& m) { AddTorus(m, Xf{}, 1, 0.25f, kGrey); }, true},
        {"part torus", [](Mesh& m) { AddTorus(m, Xf{}, 1, 0.25f, kGrey, 200, 25, 11); }, true},
        {"rounded box",
         [](Mesh& m) {
             AddBox(m, Xf{}, {0.5f, 0.3f, 0.2f}, 0.08f, kGrey, 6);
         },
         true},
        {"sharp box",
         [](Mesh& m) {
             AddBox(m, Xf{}, {0.5f, 0.3f, 0.2f}, 0, kGrey, 3);
         },
         true},
        {"tube",
         [](Mesh& m) {
             AddTube(m, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 1}}, {0.1f, 0.2f, 0.1f, 0.15f}, kGrey);
         },
         true, false},
        {"prism", [](Mesh& m) { AddPrism(m, Xf{}, StarOutline(5, 1, 0.4f), 0.2f, kGrey); }, false},
    };
    for (const Shape& solid : solids) {
        SCOPED_TRACE(solid.name);
        Mesh m;
        solid.build(m);
        ASSERT_FALSE(m.coarse.empty());
        ASSERT_EQ(m.coarse.size() % 3, 0u);
        for (uint32_t i : m.coarse) ASSERT_LT(i, m.VertexCount()) << "same vertices, no new ones";
        if (solid.thinned)
            EXPECT_LT(m.coarse.size(), m.idx.size() * 3 / 5) << "much fewer triangles";
        else
            EXPECT_EQ(m.coarse, m.idx);

        const Surface full = Measure(m, m.idx), coarse = Measure(m, m.coarse);
        // A cone's tip still gives triangles of no area; the rest have some.
        EXPECT_GT(coarse.withArea * 2, static_cast<int>(m.coarse.size() / 3)) << "not a list of slivers";
        if (solid.closed) {
            EXPECT_EQ(OpenEdges(full), 0) << "the full surface is closed";
            EXPECT_EQ(OpenEdges(coarse), 0) << "and so is the coarse one: caps, seams and edges meet";
        } else {
            EXPECT_EQ(OpenEdges(coarse) * 2, OpenEdges(full)) << "open only where the full one is, thinned";
        }
        // Fewer grid lines cut corners off a curve: a little less area, a little smaller box.
        EXPECT_GT(coarse.area, 0.8 * full.area);
        EXPECT_LE(coarse.area, full.area * (1 + 1e-5));
        const Vec3 size = full.hi - full.lo;
        const float tolerance = 0.08f * std::max({size.x, size.y, size.z});
        for (auto [c, f] : {std::pair{coarse.lo, full.lo}, std::pair{coarse.hi, full.hi}}) {
            EXPECT_NEAR(c.x, f.x, tolerance);
            EXPECT_NEAR(c.y, f.y, tolerance);
            EXPECT_NEAR(c.z, f.z, tolerance);
        }
    }
}

// The colour a mesh's triangles give the point (x, y) on its flat face at z = top (their
// vertices' colours blended), or nothing when no flat triangle there holds it.
std::optional<Col> ColourOnTop(const Mesh& m, float top, float x, float y) {
    for (size_t t = 0; t + 2 < m.idx.size(); t += 3) {
        const uint32_t k[3] = {m.idx[t], m.idx[t + 1], m.idx[t + 2]};
        const Vec3 a = m.pos[k[0]], b = m.pos[k[1]], c = m.pos[k[2]];
        if (std::fabs(a.z - top) > 1e-5f || std::fabs(b.z - top) > 1e-5f || std::fabs(c.z - top) > 1e-5f) continue;
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::fabs(d) < 1e-12f) continue;
        const float wa = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
        const float wb = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
        const float wc = 1 - wa - wb;
        if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f) continue;
        const Col &ca = m.col[k[0]], &cb = m.col[k[1]], &cc = m.col[k[2]];
        return Col{wa * ca.r + wb * cb.r + wc * cc.r, wa * ca.g + wb * cb.g + wc * cc.g, 0, 1};
    }
    return std::nullopt;
}

TEST(DiscMesh, APanelBoxDrawsAPaintOutFromEachFacesMiddleExactlyWithFewTriangles) {
    // Red: the distance out from the face's middle along either axis; green: how far beyond
    // the panel line at 0.5 of the flat half-width (0.4 here) a point lies.
    const float half = 1, round = 0.2f, flat = half - round;
    const Paint paint = [](const Vec3& p, const Vec3& n) {
        const Vec3 a{std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
        const Vec3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        const float e = an.x >= an.y && an.x >= an.z ? std::max(a.y, a.z)
                        : an.y >= an.z               ? std::max(a.x, a.z)
                                                     : std::max(a.x, a.y);
        return Col{e, std::max(0.0f, e - 0.4f), 0, 1};
    };
    Mesh panels, grid;
    AddPanelBox(panels, Xf{}, {half, half, half}, round, paint, {0.5f, 1});
    AddBox(grid, Xf{}, {half, half, half}, round, paint, 12);
    EXPECT_LT(panels.idx.size() * 3, grid.idx.size()) << "far fewer triangles";
    const Surface p = Measure(panels, panels.idx), g = Measure(grid, grid.idx);
    EXPECT_EQ(OpenEdges(p), 0) << "closed";
    EXPECT_NEAR(p.area, g.area, 1e-4 * g.area) << "the same rounded box";
    EXPECT_NEAR(p.lo.x, g.lo.x, 1e-5f);
    EXPECT_NEAR(p.hi.z, g.hi.z, 1e-5f);
    // Across the top face's flat part, points off every grid line, in all four quarters.
    for (int i = 0; i < 23; ++i)
        for (int j = 0; j < 23; ++j) {
            const float x = flat * (-0.99f + 1.98f * i / 22), y = flat * (-0.97f + 1.94f * j / 22);
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            const std::optional<Col> c = ColourOnTop(panels, half, x, y);
            ASSERT_TRUE(c.has_value());
            const Col want = paint({x, y, half}, {0, 0, 1});
            EXPECT_NEAR(c->r, want.r, 1e-4f);
            EXPECT_NEAR(c->g, want.g, 1e-4f);
        }
}

TEST(DiscMesh, AppendingKeepsEachPartsCoarseListOrItsFullOne) {
    Mesh outline, sphere;
    AddPrism(outline, Xf{}, StarOutline(4, 1, 0.5f), 0.1f, kGrey);
    outline.coarse.clear();  // as a mesh made without a coarse list
    AddSphere(sphere, Xf{}, kGrey, 8, 6);
    Mesh both;
    both.Append(outline);
    EXPECT_TRUE(both.coarse.empty()) << "none built, none made up";
    both.Append(sphere);
    const size_t base = outline.VertexCount();
    ASSERT_EQ(both.coarse.size(), outline.idx.size() + sphere.coarse.size());
    EXPECT_TRUE(std::equal(outline.idx.begin(), outline.idx.end(), both.coarse.begin()));
    for (size_t i = 0; i < sphere.coarse.size(); ++i)
        EXPECT_EQ(both.coarse[outline.idx.size() + i], base + sphere.coarse[i]);
}

}  // namespace
