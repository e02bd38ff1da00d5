// Row-vector matrix operations.
#include "engine/math.h"

namespace eng {

// Builds, combines and inverts 4x4 matrices for row vectors: the vector stands on the left,
// translation sits in row 3, and in Multiply(a, b) the effect of a comes first. The Make methods
// overwrite the whole matrix, the Pre methods put a step before the existing ones and the Post
// methods put one after them. Quaternions reach the same form through ToMatrix. Equality is exact,
// with no tolerance for rounding.
bool Matrix4f::operator==(const Matrix4f& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c]) return false;
    return true;
}

// The other Make methods write only the cells that differ from the identity, so they depend on
// this to clear what the matrix held before.
Matrix4f& Matrix4f::MakeIdentity() {
    *this = Matrix4f{};
    return *this;
}

Matrix4f& Matrix4f::MakeTranslation(const Vec3f& t) {
    MakeIdentity();
    SetTranslation(t);
    return *this;
}

Matrix4f& Matrix4f::MakeScale(const Vec3f& s) {
    MakeIdentity();
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return *this;
}

// The product is rz x ry x rx, so a row vector turns about Z first, then Y, then X. Changing the
// order of the two Multiply calls gives a different orientation.
Matrix4f& Matrix4f::MakeRotationRadians(float x, float y, float z) {
    Matrix4f rx, ry, rz;
    rx.MakeRotationRadians(x, Vec3f::XVector);
    ry.MakeRotationRadians(y, Vec3f::YVector);
    rz.MakeRotationRadians(z, Vec3f::ZVector);
    Multiply(rz, ry);
    Multiply(*this, rx);
    return *this;
}

Matrix4f& Matrix4f::MakeRotationRadians(float angle, const Vec3f& axisIn) {
    MakeIdentity();
    // A unit axis (the usual X, Y or Z) is its own normal: no square root.
    Vec3f a = axisIn.Dot(axisIn) == 1.0f ? axisIn : axisIn.Normalized();
    // An axis with no direction leaves the identity.
    if (a == Vec3f{}) return *this;
    // A quarter turn about Z has c = 0, s = 1, t = 1, so row 0 becomes (0, 1, 0) and the X axis
    // turns onto Y.
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Row-vector form: the transpose of the usual column-vector rotation.
    m[0][0] = t * a.x * a.x + c;
    m[0][1] = t * a.x * a.y + s * a.z;
    m[0][2] = t * a.x * a.z - s * a.y;
    m[1][0] = t * a.x * a.y - s * a.z;
    m[1][1] = t * a.y * a.y + c;
    m[1][2] = t * a.y * a.z + s * a.x;
    m[2][0] = t * a.x * a.z + s * a.y;
    m[2][1] = t * a.y * a.z - s * a.x;
    m[2][2] = t * a.z * a.z + c;
    return *this;
}

Matrix4f& Matrix4f::MakeLookAt(const Vec3f& eye, const Vec3f& centre, const Vec3f& up) {
    Vec3f f = (centre - eye).Normalized();
    Vec3f s = f.Cross(up).Normalized();
    if (s == Vec3f{}) s = f.Cross(Vec3f{0, 0, 1}).Normalized();  // up along the view line
    // The up vector is rebuilt from s and f, so the caller's up need not be at right angles to the
    // view.
    Vec3f u = s.Cross(f);
    MakeIdentity();
    // Columns are the eye axes (x = s, y = u, z = -f) in world space.
    m[0][0] = s.x;
    m[1][0] = s.y;
    m[2][0] = s.z;
    m[0][1] = u.x;
    m[1][1] = u.y;
    m[2][1] = u.z;
    m[0][2] = -f.x;
    m[1][2] = -f.y;
    m[2][2] = -f.z;
    // Row 3 moves the eye to the origin. With the eye at (0, 0, 5) looking at the origin, f is (0,
    // 0, -1) and m[3][2] is -5: the target lands five units down the negative Z axis.
    m[3][0] = -s.Dot(eye);
    m[3][1] = -u.Dot(eye);
    m[3][2] = f.Dot(eye);
    return *this;
}

// The angle is the full vertical one, hence the half in the tangent. Depth runs from -1 at the
// near plane to 1 at the far plane after the divide by w. With n = 1 and f = 3, m[2][2] is -2 and
// m[3][2] is -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
Matrix4f& Matrix4f::MakePerspective(float fovYDegrees, float aspect, float n, float f) {
    MakeIdentity();
    float t = std::tan(fovYDegrees * kDegToRad * 0.5f);
    // Values that would divide by zero or mirror the view leave the identity.
    if (t <= 0 || aspect <= 0 || n == f) return *this;
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    m[2][2] = -(f + n) / (f - n);
    m[2][3] = -1;
    m[3][2] = -2 * f * n / (f - n);
    m[3][3] = 0;
    return *this;
}

// Maps the box to -1..1 on each axis without perspective. With l = 0 and r = 640, m[0][0] is 2 /
// 640 and m[3][0] is -1, so x = 0 goes to -1 and x = 640 to 1. An empty box leaves the identity.
Matrix4f& Matrix4f::MakeOrthographic(float l, float r, float b, float t, float n, float f) {
    MakeIdentity();
    if (l == r || b == t || n == f) return *this;
    m[0][0] = 2 / (r - l);
    m[1][1] = 2 / (t - b);
    m[2][2] = -2 / (f - n);
    m[3][0] = -(r + l) / (r - l);
    m[3][1] = -(t + b) / (t - b);
    m[3][2] = -(f + n) / (f - n);
    return *this;
}

// The new translation acts before the current matrix, so it is measured in local units and gets
// scaled and turned by what is already there.
void Matrix4f::PreTranslation(const Vec3f& t) {
    Matrix4f op;
    op.MakeTranslation(t);
    Multiply(op, *this);
}

// The rotation touches only the upper three rows: each becomes a mix of the old three (the
// product op x M without its terms in the rotation's zeros).
void Matrix4f::PreRotationRadians(float angle, const Vec3f& axis) {
    if (axis == Vec3f::ZVector) {
        // The spin of most models: the rotation's rows are (c, s, 0), (-s, c, 0) and
        // (0, 0, (1 - c) + c), as the general form makes them.
        const float c = std::cos(angle), s = std::sin(angle), z = (1 - c) + c;
        for (int j = 0; j < 4; ++j) {
            // Both old values are read before either row is written, as row 1 still needs the old
            // row 0.
            const float x = m[0][j], y = m[1][j];
            m[0][j] = c * x + s * y;
            m[1][j] = -s * x + c * y;
            m[2][j] = z * m[2][j];
        }
        return;
    }
    Matrix4f op;
    op.MakeRotationRadians(angle, axis);
    // Each new row needs all three old ones, so the results wait in r until the last is done.
    float r[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = op.m[i][0] * m[0][j] + op.m[i][1] * m[1][j] + op.m[i][2] * m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
}

void Matrix4f::PreScale(const Vec3f& s) {
    Matrix4f op;
    op.MakeScale(s);
    Multiply(op, *this);
}

// M x translation: each row's last column carries the translation into its first three.
void Matrix4f::PostTranslation(const Vec3f& t) {
    // Column 3 is read but not changed. In an affine matrix it is (0, 0, 0, 1), so only row 3
    // moves; a projection also has its other rows altered.
    for (int i = 0; i < 4; ++i) {
        m[i][0] += m[i][3] * t.x;
        m[i][1] += m[i][3] * t.y;
        m[i][2] += m[i][3] * t.z;
    }
}

void Matrix4f::PostRotationRadians(float angle, const Vec3f& axis) {
    Matrix4f op;
    op.MakeRotationRadians(angle, axis);
    Multiply(*this, op);
}

void Matrix4f::PostScale(const Vec3f& s) {
    Matrix4f op;
    op.MakeScale(s);
    Multiply(*this, op);
}

void Matrix4f::Multiply(const Matrix4f& a, const Matrix4f& b) {
    // The result is built aside because callers pass *this as a or b.
    Matrix4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *this = r;
}

// Inverts by cofactors: inv collects the adjugate, which is then divided by the determinant. a is
// the matrix as a flat array, row r and column c at a[4 * r + c]. For a scale of (2, 4, 5), inv[0]
// is 4 * 5 = 20 and the determinant is 40, giving 0.5 in the first cell.
bool Matrix4f::Invert(Matrix4f& out) const {
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along row 0, reusing the four cofactors in the first column of inv.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite determinant counts as singular; out then holds the
    // identity, so it is usable even if the result is ignored.
    if (det == 0 || !std::isfinite(det)) {
        out.MakeIdentity();
        return false;
    }
    float id = 1.0f / det;
    // out is first written here, after the last read of a, so it may be the matrix being inverted.
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = inv[i] * id;
    return true;
}

Matrix4f Matrix4f::Transposed() const {
    Matrix4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

// The result keeps its w; dividing by it after a projection is left to the caller.
Vec4f Vec4f::Transform(const Matrix4f& a) const {
    Vec4f r;
    for (int j = 0; j < 4; ++j) r[j] = x * a.m[0][j] + y * a.m[1][j] + z * a.m[2][j] + w * a.m[3][j];
    return r;
}

Matrix4f Quatf::ToMatrix() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    Matrix4f r;
    if (n <= 0) return r;
    // Dividing by the length lets quaternions of any nonzero length in. (0, 0, 1, 1) becomes z = w
    // = 0.7071, so m[0][0] is 0 and m[0][1] is 1: the same quarter turn about Z that
    // MakeRotationRadians makes.
    float qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Row-vector form (transpose of the column-vector quaternion matrix).
    r.m[0][0] = 1 - 2 * (qy * qy + qz * qz);
    r.m[0][1] = 2 * (qx * qy + qz * qw);
    r.m[0][2] = 2 * (qx * qz - qy * qw);
    r.m[1][0] = 2 * (qx * qy - qz * qw);
    r.m[1][1] = 1 - 2 * (qx * qx + qz * qz);
    r.m[1][2] = 2 * (qy * qz + qx * qw);
    r.m[2][0] = 2 * (qx * qz + qy * qw);
    r.m[2][1] = 2 * (qy * qz - qx * qw);
    r.m[2][2] = 1 - 2 * (qx * qx + qy * qy);
    return r;
}

Quatf Quatf::Nlerp(const Quatf& a, const Quatf& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so b is negated when the two lie more than a right angle
    // apart, and the blend takes the shorter way round.
    float s = d < 0 ? -1.0f : 1.0f;
    Quatf r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    // A straight blend falls inside the unit sphere and has to be stretched back. A zero result is
    // left as it is, and ToMatrix accepts it.
    if (n > 0) {
        r.x /= n;
        r.y /= n;
        r.z /= n;
        r.w /= n;
    }
    return r;
}

}  // namespace eng
