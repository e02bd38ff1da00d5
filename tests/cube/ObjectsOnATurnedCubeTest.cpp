// Stack objects on the real cube after it has turned, where faces no longer sit at the
// position of their own index: an object locked to a face is placed and held by that
// face, and a grey object keeps its grey when the cube's balance moves it to another face.
#include <gtest/gtest.h>

#include <memory>

#include "CubeHost.h"
#include "cube/StackObject.h"
#include "render/Model.h"

namespace {

class TurnedCube : public CubeTest {
protected:
    // One quarter turn up, run to its end: the face of own index 5 comes to position 1.
    void TurnUp() {
        Cube().RotateUp();
        Run(60);
        ASSERT_TRUE(Cube().IsAligned(0));
    }
    static eng::Vec3f CubeFramePosition(const StackObject& o) {
        eng::Vec3f w;
        o.GetModel()->GetWorldPosition(&w);
        return w;
    }
};

void ExpectNear(const eng::Vec3f& a, const eng::Vec3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TurnedCube, ALockedObjectIsPlacedAndHeldByTheFaceItWasDroppedOnto) {
    TurnUp();
    CubeFace& face = *Face(1);
    ASSERT_NE(face.GetIndex(), 1) << "the turn moved another face to position 1";
    Place(1, "36 37");  // two bombs' worth of stack under it

    std::unique_ptr<StackObject> o(MakeFalling(9, 1, 6.0f));
    o->Drop(2.0f);
    o->SetLocked(face);
    EXPECT_EQ(o->GetFaceIndex(), face.GetIndex());
    EXPECT_EQ(Cube().GetLockedCubeFace(o->GetFaceIndex()), &face);
    EXPECT_FLOAT_EQ(Cube().GetMinHeight(o.get()), face.GetMinHeight(o.get())) << "held over its own stack";
    o->UpdateLogic(0.0f);
    // Still along position 1 (+Z) in the cube frame, where the player dropped it.
    ExpectNear(CubeFramePosition(*o), eng::Vec3f(0, 0, 1.2f + 6.0f));
}

TEST_F(TurnedCube, AGreyObjectMovedByTheBalanceKeepsItsGrey) {
    TurnUp();
    // Eight stacked at position 1, grey; the balance spreads them over the six faces.
    Place(1, "0 1 2 3 4 5 6 7");
    for (StackObject* o : Face(1)->GetStack()) {
        o->Freeze();
        o->UpdateShader();
        ASSERT_EQ(o->GetShader(), Game().shaders.GetShader(0));
    }
    Cube().BalanceCube();
    int moved = 0;
    for (int position = 0; position < 6; ++position) {
        for (StackObject* o : Face(position)->GetStack()) {
            if (position != 1) ++moved;
            o->UpdateShader();
            EXPECT_EQ(o->GetShader(), Game().shaders.GetShader(0)) << "object " << o->GetId() << " at " << position;
        }
    }
    EXPECT_GT(moved, 0);
}

}  // namespace
