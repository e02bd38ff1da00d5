// Small vector maths for the disc builder: points, colours and affine placements of solids.
#pragma once

#include <cmath>
#include <cstdint>

namespace discgen {

constexpr float kPi = 3.14159265358979f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 mul(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(const Vec3& a) {
    float l = Length(a);
    return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 0, 1};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// RGBA colour, components 0..1.
struct Col {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Col() = default;
    constexpr Col(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
};
inline Col Mix(const Col& a, const Col& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Col Shade(const Col& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// A colour from 0..255 components.
constexpr Col Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// 3x3 linear part (columns are the images of the unit axes) plus a translation: p' = M p + t.
struct Xf {
    Vec3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1}, t{0, 0, 0};
    Vec3 Point(const Vec3& p) const { return cx * p.x + cy * p.y + cz * p.z + t; }
    Vec3 Vector(const Vec3& v) const { return cx * v.x + cy * v.y + cz * v.z; }
    // Normals go through the inverse transpose.
    Vec3 Normal(const Vec3& n) const {
        Vec3 r0 = Cross(cy, cz), r1 = Cross(cz, cx), r2 = Cross(cx, cy);
        return Normalize(r0 * n.x + r1 * n.y + r2 * n.z);
    }
    // this after o: (this ∘ o)(p) = this(o(p)).
    Xf operator*(const Xf& o) const {
        Xf r;
        r.cx = Vector(o.cx);
        r.cy = Vector(o.cy);
        r.cz = Vector(o.cz);
        r.t = Point(o.t);
        return r;
    }
    float Det() const { return Dot(cx, Cross(cy, cz)); }
};

inline Xf Translate(const Vec3& t) {
    Xf x;
    x.t = t;
    return x;
}
inline Xf Scale(const Vec3& s) {
    Xf x;
    x.cx = {s.x, 0, 0};
    x.cy = {0, s.y, 0};
    x.cz = {0, 0, s.z};
    return x;
}
inline Xf Scale(float s) { return Scale(Vec3{s, s, s}); }
// Right-handed rotation by `deg` degrees about a unit axis.
inline Xf Rotate(const Vec3& axisIn, float deg) {
    Vec3 a = Normalize(axisIn);
    float r = deg * kPi / 180.0f, c = std::cos(r), s = std::sin(r), k = 1 - c;
    Xf x;
    x.cx = {c + a.x * a.x * k, a.y * a.x * k + a.z * s, a.z * a.x * k - a.y * s};
    x.cy = {a.x * a.y * k - a.z * s, c + a.y * a.y * k, a.z * a.y * k + a.x * s};
    x.cz = {a.x * a.z * k + a.y * s, a.y * a.z * k - a.x * s, c + a.z * a.z * k};
    return x;
}
// A frame whose local Z runs along `dir`, with local X chosen perpendicular and stable.
inline Xf AlongAxis(const Vec3& origin, const Vec3& dirIn) {
    Vec3 z = Normalize(dirIn);
    Vec3 ref = std::fabs(z.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 x = Normalize(Cross(ref, z));
    Vec3 y = Cross(z, x);
    Xf f;
    f.cx = x;
    f.cy = y;
    f.cz = z;
    f.t = origin;
    return f;
}

// Deterministic pseudo-random numbers (fixed seeds; the same on every machine).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    uint32_t s_;
};

// Hash of an integer lattice point to 0..1, for procedural patterns.
inline float Hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2du;
    h ^= static_cast<uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<uint32_t>(y) * 0xd8163841u;
    h ^= static_cast<uint32_t>(z) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return (h >> 8) * (1.0f / 16777216.0f);
}

}  // namespace discgen
