#include "tools/discgen/Mesh.h"

#include <algorithm>
#include <array>

namespace discgen {

Paint Solid(const Col& c) {
    return [c](const Vec3&, const Vec3&) { return c; };
}

void Mesh::Append(const Mesh& m) {
    uint32_t base = static_cast<uint32_t>(pos.size());
    pos.insert(pos.end(), m.pos.begin(), m.pos.end());
    nrm.insert(nrm.end(), m.nrm.begin(), m.nrm.end());
    uv.insert(uv.end(), m.uv.begin(), m.uv.end());
    col.insert(col.end(), m.col.begin(), m.col.end());
    // Once either side has a coarse list, the whole mesh keeps one (a solid without its own
    // contributes its full list).
    if (!coarse.empty() || !m.coarse.empty()) {
        if (coarse.empty()) coarse = idx;
        for (uint32_t i : m.Coarse()) coarse.push_back(base + i);
    }
    for (uint32_t i : m.idx) idx.push_back(base + i);
}

void Mesh::Transform(const Xf& x) {
    for (auto& p : pos) p = x.Point(p);
    for (auto& n : nrm) n = x.Normal(n);
    if (x.Det() < 0) {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
        for (size_t i = 0; i + 2 < coarse.size(); i += 3) std::swap(coarse[i + 1], coarse[i + 2]);
    }
}

void Mesh::SphereUV(const Vec3& centre) {
    for (size_t i = 0; i < pos.size(); ++i) {
        Vec3 d = Normalize(pos[i] - centre);
        uv[2 * i] = 0.5f + std::atan2(d.x, d.z) / (2 * kPi);
        uv[2 * i + 1] = 0.5f - std::asin(std::clamp(d.y, -1.0f, 1.0f)) / kPi;
    }
}

void Mesh::Repaint(const Paint& p) {
    for (size_t i = 0; i < pos.size(); ++i) col[i] = p(pos[i], nrm[i]);
}

namespace {

// The grid lines 0..n the coarse list keeps: every kCoarseStep-th one and always the last, so
// the coarse surface has the same outline, seams, poles and edges as the full one.
constexpr int kCoarseStep = 2;
std::vector<int> CoarseLines(int n, int step = kCoarseStep) {
    std::vector<int> lines;
    for (int i = 0; i < n; i += step) lines.push_back(i);
    lines.push_back(n);
    return lines;
}

// Builds a solid in a scratch mesh in its own frame, then places, paints and appends it.
class Builder {
public:
    uint32_t Vertex(const Vec3& p, const Vec3& n, float u, float v) {
        s_.pos.push_back(p);
        s_.nrm.push_back(Normalize(n));
        s_.uv.push_back(u);
        s_.uv.push_back(v);
        s_.col.push_back({});
        return static_cast<uint32_t>(s_.pos.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        s_.idx.push_back(a);
        s_.idx.push_back(b);
        s_.idx.push_back(c);
    }
    void CoarseTri(uint32_t a, uint32_t b, uint32_t c) {
        s_.coarse.push_back(a);
        s_.coarse.push_back(b);
        s_.coarse.push_back(c);
    }
    // The two triangles of every cell of a grid whose vertex (i, j) is at(i, j), in the full
    // list over every line and in the coarse list over the lines CoarseLines keeps. With
    // poles, the rows j = 0 and j = nv are single points, and the triangle of each end cell
    // with two corners there (no area, nothing drawn) is left out. Without thinV the coarse
    // list keeps every line j (a tube's rings follow its path's points).
    // With towardCentre, each cell's diagonal points at the grid's middle (nu / 2, nv / 2), so
    // colours that change with the distance from the middle along either axis are drawn exactly.
    template <class At>
    void Cells(int nu, int nv, At at, bool poles = false, bool thinV = true, bool towardCentre = false) {
        auto cell = [&](int i0, int i1, int j0, int j1, bool coarse) {
            auto tri = [&](uint32_t a, uint32_t b, uint32_t c) { coarse ? CoarseTri(a, b, c) : Tri(a, b, c); };
            if (towardCentre && (2 * i0 < nu) != (2 * j0 < nv)) {
                tri(at(i0, j0), at(i1, j0), at(i0, j1));
                tri(at(i1, j0), at(i1, j1), at(i0, j1));
                return;
            }
            if (!poles || j0 > 0) tri(at(i0, j0), at(i1, j0), at(i1, j1));
            if (!poles || j1 < nv) tri(at(i0, j0), at(i1, j1), at(i0, j1));
        };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) cell(i, i + 1, j, j + 1, false);
        const std::vector<int> cu = CoarseLines(nu), cv = thinV ? CoarseLines(nv) : CoarseLines(nv, 1);
        for (size_t j = 0; j + 1 < cv.size(); ++j)
            for (size_t i = 0; i + 1 < cu.size(); ++i) cell(cu[i], cu[i + 1], cv[j], cv[j + 1], true);
    }
    // A (nu+1) x (nv+1) grid; f gives position and normal at (u, v) in 0..1, with
    // d/du x d/dv pointing outwards; poles and thinV as for Cells.
    template <class F> void Grid(int nu, int nv, F f, bool poles = false, bool thinV = true) {
        uint32_t base = static_cast<uint32_t>(s_.pos.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
                Vec3 p, n;
                f(u, v, p, n);
                Vertex(p, n, u, 1 - v);
            }
        Cells(
            nu, nv, [&](int i, int j) { return base + static_cast<uint32_t>(j * (nu + 1) + i); }, poles, thinV);
    }
    // A flat cap: centre and ring points given counter-clockwise seen from the side n points to.
    // Its coarse list joins the ring points of the grid lines the coarse grid keeps (ring point
    // k is on grid line k, or on line ring.size() - 1 - k when `reversed`), so the cap meets
    // the coarse side without a gap.
    void Fan(const Vec3& centre, const std::vector<Vec3>& ring, const Vec3& n, bool reversed = false) {
        uint32_t c = Vertex(centre, n, 0.5f, 0.5f);
        std::vector<uint32_t> r;
        for (const auto& p : ring) r.push_back(Vertex(p, n, 0.5f, 0.5f));
        for (size_t i = 0; i + 1 < r.size(); ++i) Tri(c, r[i], r[i + 1]);
        if (r.size() < 2) return;
        const int last = static_cast<int>(r.size()) - 1;
        std::vector<int> keep = CoarseLines(last);
        if (reversed) {
            for (int& k : keep) k = last - k;
            std::reverse(keep.begin(), keep.end());
        }
        for (size_t i = 0; i + 1 < keep.size(); ++i)
            CoarseTri(c, r[static_cast<size_t>(keep[i])], r[static_cast<size_t>(keep[i + 1])]);
    }
    void Emit(Mesh& m, const Xf& x, const Paint& p) {
        s_.Transform(x);
        s_.Repaint(p);
        m.Append(s_);
        s_ = Mesh{};
    }
    Mesh& scratch() { return s_; }

private:
    Mesh s_;
};

}  // namespace

void AddSphere(Mesh& m, const Xf& x, const Paint& p, int slices, int stacks) {
    Builder b;
    b.Grid(
        slices, stacks,
        [](float u, float v, Vec3& pos, Vec3& n) {
            float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
            n = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
            pos = n;
        },
        true);
    b.Emit(m, x, p);
}

void AddEllipsoid(Mesh& m, const Vec3& c, const Vec3& r, const Paint& p, const Xf& rot, int slices, int stacks) {
    AddSphere(m, Translate(c) * rot * Scale(r), p, slices, stacks);
}

void AddCone(Mesh& m, const Vec3& a, const Vec3& bpt, float ra, float rb, const Paint& p, int slices) {
    float len = Length(bpt - a);
    if (len < 1e-6f) return;
    Builder b;
    float slope = (ra - rb) / len;
    b.Grid(slices, 1, [&](float u, float v, Vec3& pos, Vec3& n) {
        float ang = u * 2 * kPi, r = ra + (rb - ra) * v;
        pos = {r * std::cos(ang), r * std::sin(ang), v * len};
        n = {std::cos(ang), std::sin(ang), slope};
    });
    std::vector<Vec3> ring;
    if (ra > 0) {
        for (int i = slices; i >= 0; --i) {
            float ang = 2 * kPi * i / slices;
            ring.push_back({ra * std::cos(ang), ra * std::sin(ang), 0});
        }
        b.Fan({0, 0, 0}, ring, {0, 0, -1}, true);
    }
    if (rb > 0) {
        ring.clear();
        for (int i = 0; i <= slices; ++i) {
            float ang = 2 * kPi * i / slices;
            ring.push_back({rb * std::cos(ang), rb * std::sin(ang), len});
        }
        b.Fan({0, 0, len}, ring, {0, 0, 1});
    }
    b.Emit(m, AlongAxis(a, bpt - a), p);
}

void AddCapsule(Mesh& m, const Vec3& a, const Vec3& bpt, float ra, float rb, const Paint& p, int slices, int stacks) {
    AddCone(m, a, bpt, ra, rb, p, slices);
    AddEllipsoid(m, a, {ra, ra, ra}, p, Xf{}, slices, stacks * 2);
    AddEllipsoid(m, bpt, {rb, rb, rb}, p, Xf{}, slices, stacks * 2);
}

void AddTorus(Mesh& m, const Xf& x, float R, float r, const Paint& p, float arcDeg, int seg, int side) {
    Builder b;
    float arc = arcDeg * kPi / 180.0f;
    b.Grid(seg, side, [&](float u, float v, Vec3& pos, Vec3& n) {
        float th = u * arc, ph = v * 2 * kPi;
        n = {std::cos(ph) * std::cos(th), std::cos(ph) * std::sin(th), std::sin(ph)};
        pos = {(R + r * std::cos(ph)) * std::cos(th), (R + r * std::cos(ph)) * std::sin(th), r * std::sin(ph)};
    });
    if (arcDeg < 359.9f) {
        for (int end = 0; end < 2; ++end) {
            float th = end ? arc : 0;
            Vec3 centre{R * std::cos(th), R * std::sin(th), 0};
            Vec3 radial{std::cos(th), std::sin(th), 0}, up{0, 0, 1};
            Vec3 tangent{-std::sin(th), std::cos(th), 0};
            std::vector<Vec3> ring;
            for (int i = 0; i <= side; ++i) {
                float ph = 2 * kPi * (end ? side - i : i) / side;
                ring.push_back(centre + radial * (r * std::cos(ph)) + up * (r * std::sin(ph)));
            }
            b.Fan(centre, ring, end ? tangent : -tangent, end != 0);
        }
    }
    b.Emit(m, x, p);
}

namespace {

// A box whose faces' flat part is cut where flatLines(in) puts its lines, from -in to in (see
// AddBox and AddPanelBox).
template <class Lines>
void AddBoxAlong(Mesh& m, const Xf& x, const Vec3& h, float round, const Paint& p, Lines flatLines, bool towardCentre) {
    Builder b;
    float rr = std::max(0.0f, std::min({round, h.x, h.y, h.z}));
    Vec3 inner = h - Vec3{rr, rr, rr};
    auto coords = [&](float half, float in) {
        std::vector<float> c;
        int band = rr > 0 ? 2 : 0;
        for (int k = 0; k < band; ++k) c.push_back(-half + (half - in) * k / band);
        for (float l : flatLines(in)) c.push_back(l);
        for (int k = band - 1; k >= 0; --k) c.push_back(half - (half - in) * k / band);
        if (c.size() < 2) c = {-half, half};
        return c;
    };
    struct Face {
        Vec3 n, u, v;
    };
    const std::array<Face, 6> faces = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}};
    auto comp = [](const Vec3& a, const Vec3& axis) { return std::fabs(Dot(a, axis)); };
    for (const Face& f : faces) {
        float hu = comp(h, f.u), hv = comp(h, f.v), hn = comp(h, f.n);
        auto cu = coords(hu, comp(inner, f.u)), cv = coords(hv, comp(inner, f.v));
        uint32_t base = static_cast<uint32_t>(b.scratch().pos.size());
        for (size_t j = 0; j < cv.size(); ++j)
            for (size_t i = 0; i < cu.size(); ++i) {
                Vec3 q = f.n * hn + f.u * cu[i] + f.v * cv[j];
                Vec3 c{std::clamp(q.x, -inner.x, inner.x), std::clamp(q.y, -inner.y, inner.y),
                       std::clamp(q.z, -inner.z, inner.z)};
                Vec3 d = q - c, pos, n;
                if (rr > 0 && Length(d) > 1e-6f) {
                    n = Normalize(d);
                    pos = c + n * rr;
                } else {
                    n = f.n;
                    pos = q;
                }
                b.Vertex(pos, n, (cu[i] / hu + 1) * 0.5f, 1 - (cv[j] / hv + 1) * 0.5f);
            }
        // Every face of one axis has the same coordinate list, so neighbouring faces keep the
        // same coarse lines along their shared edge.
        const int nu = static_cast<int>(cu.size());
        b.Cells(
            nu - 1, static_cast<int>(cv.size()) - 1,
            [&](int i, int j) { return base + static_cast<uint32_t>(j * nu + i); }, false, true, towardCentre);
    }
    b.Emit(m, x, p);
}

}  // namespace

void AddBox(Mesh& m, const Xf& x, const Vec3& h, float round, const Paint& p, int grid) {
    auto uniform = [grid](float in) {
        std::vector<float> c;
        for (int k = 0; k <= grid; ++k) c.push_back(-in + 2 * in * k / grid);
        return c;
    };
    AddBoxAlong(m, x, h, round, p, uniform, false);
}

void AddPanelBox(Mesh& m, const Xf& x, const Vec3& h, float round, const Paint& p, const std::vector<float>& lines) {
    auto panel = [&lines](float in) {
        std::vector<float> c;
        for (auto l = lines.rbegin(); l != lines.rend(); ++l)
            if (*l > 0) c.push_back(-in * *l);
        c.push_back(0);
        for (float l : lines)
            if (l > 0) c.push_back(in * l);
        return c;
    };
    AddBoxAlong(m, x, h, round, p, panel, true);
}

void AddTube(Mesh& m, const std::vector<Vec3>& pts, const std::vector<float>& radii, const Paint& p, int slices) {
    size_t n = pts.size();
    if (n < 2 || radii.size() != n) return;
    std::vector<Vec3> tangent(n), fx(n), fy(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 a = pts[i == 0 ? 0 : i - 1], c = pts[i + 1 < n ? i + 1 : n - 1];
        tangent[i] = Normalize(c - a);
    }
    Xf start = AlongAxis({}, tangent[0]);
    fx[0] = start.cx;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) fx[i] = Normalize(fx[i - 1] - tangent[i] * Dot(fx[i - 1], tangent[i]));
        fy[i] = Cross(tangent[i], fx[i]);
    }
    Builder b;
    b.Grid(
        slices, static_cast<int>(n - 1),
        [&](float u, float v, Vec3& pos, Vec3& nn) {
            size_t i = static_cast<size_t>(std::lround(v * (n - 1)));
            float ang = u * 2 * kPi;
            nn = fx[i] * std::cos(ang) + fy[i] * std::sin(ang);
            pos = pts[i] + nn * radii[i];
        },
        false, false);
    b.Emit(m, Xf{}, p);
    AddEllipsoid(m, pts[0], {radii[0], radii[0], radii[0]}, p, Xf{}, slices, 8);
    AddEllipsoid(m, pts[n - 1], {radii[n - 1], radii[n - 1], radii[n - 1]}, p, Xf{}, slices, 8);
}

void AddPrism(Mesh& m, const Xf& x, const std::vector<float>& o, float depth, const Paint& p) {
    size_t n = o.size() / 2;
    if (n < 3) return;
    Builder b;
    float hz = depth * 0.5f;
    std::vector<Vec3> top, bottom;
    for (size_t i = 0; i <= n; ++i) top.push_back({o[2 * (i % n)], o[2 * (i % n) + 1], hz});
    for (size_t i = 0; i <= n; ++i) {
        size_t k = (n - i) % n;
        bottom.push_back({o[2 * k], o[2 * k + 1], -hz});
    }
    float cx = 0, cy = 0;
    for (size_t i = 0; i < n; ++i) {
        cx += o[2 * i] / n;
        cy += o[2 * i + 1] / n;
    }
    b.Fan({cx, cy, hz}, top, {0, 0, 1});
    b.Fan({cx, cy, -hz}, bottom, {0, 0, -1});
    for (size_t i = 0; i < n; ++i) {
        Vec3 a{o[2 * i], o[2 * i + 1], 0}, c{o[2 * ((i + 1) % n)], o[2 * ((i + 1) % n) + 1], 0};
        Vec3 nn = Normalize(Cross(c - a, {0, 0, 1}));
        uint32_t v0 = b.Vertex({a.x, a.y, -hz}, nn, 0, 1), v1 = b.Vertex({c.x, c.y, -hz}, nn, 1, 1);
        uint32_t v2 = b.Vertex({c.x, c.y, hz}, nn, 1, 0), v3 = b.Vertex({a.x, a.y, hz}, nn, 0, 0);
        b.Tri(v0, v1, v2);
        b.Tri(v0, v2, v3);
    }
    // An outline has no grid to thin: skipping its points would change the shape.
    b.scratch().coarse = b.scratch().idx;
    b.Emit(m, x, p);
}

std::vector<float> StarOutline(int n, float ro, float ri) {
    std::vector<float> o;
    for (int i = 0; i < 2 * n; ++i) {
        float r = (i % 2) ? ri : ro, a = kPi / 2 + kPi * i / n;
        o.push_back(r * std::cos(a));
        o.push_back(r * std::sin(a));
    }
    return o;
}

}  // namespace discgen
