// The face-number tables: each face's model frame is a proper rotation pointing out of the
// face, and every face has its opposite.
#include "cube/CubeAxes.h"

#include <gtest/gtest.h>

#include <memory>

#include "cube/CubeGame.h"
#include "cube/StackCube.h"
#include "cube/StackFace.h"
#include "render/Model.h"
#include "render/ModelFactory.h"

namespace {

// The third row of the model's matrix is compared exactly with the face's entry in the integer
// table, and UnitVector must agree with it.
TEST(CubeAxes, OrientingAModelGivesARotationThatPointsOutOfTheFace) {
    for (int face = 0; face < CubeAxes::kFaceCount; ++face) {
        SCOPED_TRACE(face);
        std::unique_ptr<Model> model(ModelFactory::_pSingleton->Create(nullptr));
        CubeAxes::SetOrientationZY(face, model.get());
        const eng::Matrix4f& m = *model->GetMatrix();
        const eng::Vec3f x = m.Row(0), y = m.Row(1), z = m.Row(2);
        const int* ints = CubeAxes::m_AxisMultipliers[face];
        EXPECT_EQ(z, eng::Vec3f(float(ints[0]), float(ints[1]), float(ints[2])));
        EXPECT_EQ(CubeAxes::UnitVector(face), z);
        // Orthonormal and right-handed.
        EXPECT_FLOAT_EQ(x.Length(), 1.0f);
        EXPECT_FLOAT_EQ(y.Length(), 1.0f);
        EXPECT_FLOAT_EQ(y.Dot(z), 0.0f);
        // A mirrored frame would give -1. With x and y of length 1, the value 1 also proves that
        // they are at right angles to each other.
        EXPECT_FLOAT_EQ(x.Cross(y).Dot(z), 1.0f);
    }
}

TEST(CubeAxes, FacesComeInOppositePairs) {
    // The pairs are 0 and 5, 1 and 3, 2 and 4, each listed from both sides.
    const int opposite[CubeAxes::kFaceCount] = {5, 3, 4, 1, 2, 0};
    for (int face = 0; face < CubeAxes::kFaceCount; ++face)
        EXPECT_EQ(CubeAxes::UnitVector(face), -CubeAxes::UnitVector(opposite[face])) << face;
}

TEST(CubeAxes, ANumberOutsideTheFacesGivesNoDirectionAndLeavesTheModelAlone) {
    std::unique_ptr<Model> model(ModelFactory::_pSingleton->Create(nullptr));
    // A copy, since GetMatrix points at the model's own matrix and a reference would follow any
    // change.
    const eng::Matrix4f before = *model->GetMatrix();
    for (int bad : {-1, 6}) {
        EXPECT_EQ(CubeAxes::UnitVector(bad), eng::Vec3f{}) << bad;
        CubeAxes::SetOrientationZY(bad, model.get());
        EXPECT_EQ(*model->GetMatrix(), before) << bad;
    }
    // A valid face without a model: returning at all is the check.
    CubeAxes::SetOrientationZY(0, nullptr);
}

}  // namespace
