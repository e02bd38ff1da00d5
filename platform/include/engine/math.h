// Vectors and 4x4 matrices in the engine's row-vector convention.
//
// A point p maps to p x M. Rows 0, 1 and 2 of a placement matrix are the node's X, Y and Z
// axes (with scale) in its parent's frame, row 3 its translation; a child's world matrix is
// child x parent. "Pre" operations act in the matrix's own frame (M' = op x M), "post"
// operations in the parent's frame (M' = M x op). Rotations are right-handed: a positive
// angle turns counter-clockwise seen from the positive end of the axis.
//
// Euler order of MakeRotationRadians(x, y, z): about the fixed Z axis first, then Y, then X,
// that is M = Rz x Ry x Rx. So MakeRotationRadians(x, 0, z) maps the unit X vector to
// (cos z, sin z cos x, sin z sin x): spread about Z, then tilted about X.
#pragma once

#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = 0.017453292f;

struct Matrix4f;

struct Vec2f {
    float x = 0, y = 0;
    constexpr Vec2f() = default;
    constexpr Vec2f(float x_, float y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Vec2f&) const = default;
    constexpr Vec2f operator+(const Vec2f& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2f operator-(const Vec2f& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2f operator*(float s) const { return {x * s, y * s}; }
};

struct Vec3f {
    float x = 0, y = 0, z = 0;
    constexpr Vec3f() = default;
    constexpr Vec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static const Vec3f XVector;  // (1, 0, 0): the model's right axis
    static const Vec3f YVector;  // (0, 1, 0): up
    static const Vec3f ZVector;  // (0, 0, 1): at

    constexpr Vec3f operator+(const Vec3f& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3f operator-(const Vec3f& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3f operator-() const { return {-x, -y, -z}; }
    constexpr Vec3f operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3f operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3f& operator+=(const Vec3f& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3f& operator-=(const Vec3f& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3f& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3f&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float Dot(const Vec3f& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3f Cross(const Vec3f& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(Dot(*this)); }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec3f Normalized() const {
        float l = Length();
        return l > 0 ? *this / l : Vec3f{};
    }
    void Normalize() { *this = Normalized(); }
    Vec3f TransformPoint(const Matrix4f& m) const;   // p x M with w = 1
    Vec3f TransformVector(const Matrix4f& m) const;  // v x M with w = 0 (no translation)
};

inline constexpr Vec3f operator*(float s, const Vec3f& v) { return v * s; }

struct Vec4f {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4f() = default;
    constexpr Vec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4f(const Vec3f& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec3f Xyz() const { return {x, y, z}; }
    constexpr bool operator==(const Vec4f&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr Vec4f operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec4f operator+(const Vec4f& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vec4f Transform(const Matrix4f& m) const;  // v x M
};

// Rotation as a unit quaternion (x, y, z, w), for key-frame tracks.
struct Quatf {
    float x = 0, y = 0, z = 0, w = 1;
    Matrix4f ToMatrix() const;
    // Normalised linear blend along the shorter arc, t in 0..1.
    static Quatf Nlerp(const Quatf& a, const Quatf& b, float t);
};

struct Matrix4f {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4f Identity() { return {}; }
    float* operator[](int r) { return m[r]; }
    const float* operator[](int r) const { return m[r]; }
    bool operator==(const Matrix4f& o) const;
    const float* Data() const { return &m[0][0]; }

    // Builders (replace the whole matrix).
    Matrix4f& MakeIdentity();
    Matrix4f& MakeTranslation(const Vec3f& t);
    Matrix4f& MakeScale(const Vec3f& s);
    Matrix4f& MakeRotationRadians(float x, float y, float z);       // Rz x Ry x Rx, see above
    Matrix4f& MakeRotationRadians(float angle, const Vec3f& axis);  // about a unit axis
    // View matrix of an eye at eye looking at centre: world -> eye space, the eye looking down
    // its -Z axis with up as close to +Y of eye space as it goes.
    Matrix4f& MakeLookAt(const Vec3f& eye, const Vec3f& centre, const Vec3f& up);
    // Projections to GL clip space (depth -1 at near, +1 at far). Angles in degrees.
    Matrix4f& MakePerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4f& MakeOrthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // Translation row.
    Vec3f GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
    void SetTranslation(const Vec3f& t) {
        m[3][0] = t.x;
        m[3][1] = t.y;
        m[3][2] = t.z;
    }
    Vec3f Row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    void SetRow(int r, const Vec3f& v) {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }

    // In the node's own frame: M = op x M.
    void PreTranslation(const Vec3f& t);
    void PreRotationRadians(float angle, const Vec3f& axis);
    void PreScale(const Vec3f& s);
    // In the parent's frame: M = M x op.
    void PostTranslation(const Vec3f& t);
    void PostRotationRadians(float angle, const Vec3f& axis);
    void PostScale(const Vec3f& s);

    // this = a x b (a and b may be this).
    void Multiply(const Matrix4f& a, const Matrix4f& b);
    Matrix4f operator*(const Matrix4f& o) const {
        Matrix4f r;
        r.Multiply(*this, o);
        return r;
    }
    // General inverse; false (and the identity) when singular.
    bool Invert(Matrix4f& out) const;
    Matrix4f Inverse() const {
        Matrix4f r;
        Invert(r);
        return r;
    }
    Matrix4f Transposed() const;
};

inline const Vec3f Vec3f::XVector{1, 0, 0};
inline const Vec3f Vec3f::YVector{0, 1, 0};
inline const Vec3f Vec3f::ZVector{0, 0, 1};

inline Vec3f Vec3f::TransformPoint(const Matrix4f& a) const {
    return {x * a.m[0][0] + y * a.m[1][0] + z * a.m[2][0] + a.m[3][0],
            x * a.m[0][1] + y * a.m[1][1] + z * a.m[2][1] + a.m[3][1],
            x * a.m[0][2] + y * a.m[1][2] + z * a.m[2][2] + a.m[3][2]};
}
inline Vec3f Vec3f::TransformVector(const Matrix4f& a) const {
    return {x * a.m[0][0] + y * a.m[1][0] + z * a.m[2][0], x * a.m[0][1] + y * a.m[1][1] + z * a.m[2][1],
            x * a.m[0][2] + y * a.m[1][2] + z * a.m[2][2]};
}

}  // namespace eng
