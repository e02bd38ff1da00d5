// The row-vector matrix convention, tied to known results.
#include <gtest/gtest.h>

#include "engine/math.h"

namespace {

using eng::Matrix4f;
using eng::Vec3f;

constexpr float kHalfPi = 1.5707963f;

void ExpectNear(const Vec3f& a, const Vec3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Math, RotationTable) {
    struct Case {
        const char* what;
        float x, y, z;  // Euler angles
        Vec3f in, out;
    };
    const Case cases[] = {
        {"Z turns X to Y", 0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        {"Z turns Y to -X", 0, 0, kHalfPi, {0, 1, 0}, {-1, 0, 0}},
        {"X turns Y to Z", kHalfPi, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {"X turns Z to -Y", kHalfPi, 0, 0, {0, 0, 1}, {0, -1, 0}},
        {"Y turns Z to X", 0, kHalfPi, 0, {0, 0, 1}, {1, 0, 0}},
        {"Y turns X to -Z", 0, kHalfPi, 0, {1, 0, 0}, {0, 0, -1}},
        // Z first, then X: X goes to Y, which X then turns to Z.
        {"Z then X", kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 0, 1}},
        // Z first, then Y: X goes to Y, which Y leaves alone.
        {"Z then Y", 0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        // The cube frame: -45 degrees about Y.
        {"cube frame", 0, -0.7853982f, 0, {1, 0, 0}, {0.7071068f, 0, 0.7071068f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4f m;
        m.MakeRotationRadians(c.x, c.y, c.z);
        ExpectNear(c.in.TransformVector(m), c.out);
        ExpectNear(c.in.TransformPoint(m), c.out);
    }
}

TEST(Math, BulgeAxisSpreadsAboutZThenTiltsAboutX) {
    // The morph targets' axis: the unit X vector through makeRotationRadians(x, 0, z).
    for (float z : {0.3f, 1.2f, 2.5f})
        for (float x : {-0.7f, 0.0f, 0.5f}) {
            Matrix4f m;
            m.MakeRotationRadians(x, 0, z);
            ExpectNear(Vec3f::XVector.TransformVector(m),
                       {std::cos(z), std::sin(z) * std::cos(x), std::sin(z) * std::sin(x)});
        }
}

TEST(Math, PreActsInOwnFramePostInParentFrame) {
    Matrix4f m;
    m.MakeTranslation({5, 0, 0});
    Matrix4f pre = m, post = m;
    pre.PreRotationRadians(kHalfPi, Vec3f::YVector);
    post.PostRotationRadians(kHalfPi, Vec3f::YVector);
    ExpectNear(pre.GetTranslation(), {5, 0, 0});    // turns about its own origin
    ExpectNear(post.GetTranslation(), {0, 0, -5});  // the placement turns about the parent's
    ExpectNear(pre.Row(2), {1, 0, 0});              // its Z axis now points along X
    Matrix4f s = m;
    s.PreScale({2, 3, 4});
    ExpectNear(s.Row(1), {0, 3, 0});
    ExpectNear(s.GetTranslation(), {5, 0, 0});
    Matrix4f t = m;
    t.PostTranslation({0, 1, 0});
    ExpectNear(t.GetTranslation(), {5, 1, 0});
}

TEST(Math, ChildTimesParentAndInverse) {
    Matrix4f parent, child;
    parent.MakeRotationRadians(0, kHalfPi, 0);
    parent.SetTranslation({0, 0, 10});
    child.MakeTranslation({1, 0, 0});
    Matrix4f world = child * parent;
    ExpectNear(Vec3f{}.TransformPoint(world), {0, 0, 9});  // child origin: (1,0,0) turned to -Z, then +10
    Matrix4f inv;
    ASSERT_TRUE(world.Invert(inv));
    Matrix4f id = world * inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    Matrix4f singular;
    singular.MakeScale({0, 1, 1});
    EXPECT_FALSE(singular.Invert(inv));
}

TEST(Math, LookAtAndProjections) {
    Matrix4f view;
    view.MakeLookAt({0, 7.5f, 10}, {0, 1, 0}, {0, 1, 0});
    ExpectNear(Vec3f(0, 7.5f, 10).TransformPoint(view), {0, 0, 0});
    float d = Vec3f(0, 6.5f, 10).Length();
    ExpectNear(Vec3f(0, 1, 0).TransformPoint(view), {0, 0, -d});
    Vec3f right = Vec3f(1, 1, 0).TransformPoint(view);
    EXPECT_NEAR(right.x, 1, 1e-5f);  // world +X is to the right

    Matrix4f proj;
    proj.MakePerspective(60, 4.0f / 3.0f, 1, 40);
    eng::Vec4f nearCentre = eng::Vec4f(0, 0, -1, 1).Transform(proj);
    EXPECT_NEAR(nearCentre.z / nearCentre.w, -1, 1e-5f);
    eng::Vec4f farCentre = eng::Vec4f(0, 0, -40, 1).Transform(proj);
    EXPECT_NEAR(farCentre.z / farCentre.w, 1, 1e-4f);

    // The 2-D frame: left 0, right 640, bottom 480, top 0.
    Matrix4f ortho;
    ortho.MakeOrthographic(0, 640, 480, 0, -0.1f, -2);
    eng::Vec4f tl = eng::Vec4f(0, 0, 1, 1).Transform(ortho);
    eng::Vec4f br = eng::Vec4f(640, 480, 1, 1).Transform(ortho);
    EXPECT_NEAR(tl.x, -1, 1e-5f);
    EXPECT_NEAR(tl.y, 1, 1e-5f);
    EXPECT_NEAR(br.x, 1, 1e-5f);
    EXPECT_NEAR(br.y, -1, 1e-5f);
    EXPECT_GT(tl.z, -1);
    EXPECT_LT(tl.z, 1);
}

TEST(Math, QuaternionMatchesAxisAngle) {
    float s = std::sin(kHalfPi / 2), c = std::cos(kHalfPi / 2);
    eng::Quatf q{0, s, 0, c};  // 90 degrees about Y
    Matrix4f a = q.ToMatrix(), b;
    b.MakeRotationRadians(kHalfPi, Vec3f::YVector);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.m[r][k], b.m[r][k], 1e-5f);
}

}  // namespace
