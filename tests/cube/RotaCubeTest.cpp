// The cube's quarter turns, shake, power-up levels, balance and cube-wide queries, on a real
// cube in a recorded game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "CubeHost.h"
#include "cube/StackObject.h"
#include "render/Model.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Degrees per second of a turn at rotation level 0.
constexpr float kTurnSpeed = 210.0f;

void ExpectNear(const eng::Vec3f& a, const eng::Vec3f& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

using Turn = void (RotaCube::*)();
constexpr Turn kTurns[6] = {&RotaCube::RotateUp,    &RotaCube::RotateDown, &RotaCube::RotateLeft,
                            &RotaCube::RotateRight, &RotaCube::RotateUpZ,  &RotaCube::RotateDownZ};

}  // namespace

class RotaCubeTest : public CubeTest {
protected:
    void TurnToEnd(Turn turn) {
        (Cube().*turn)();
        for (int i = 0; i < 60 && Cube().GetState() != RotaCube::STILL; ++i) Cube().UpdateLogic(kFrame);
        ASSERT_EQ(Cube().GetState(), RotaCube::STILL);
    }
    std::vector<int> Indexes() const {
        std::vector<int> out;
        for (const CubeFace* f : m_pRotaCube->GetFaces()) out.push_back(f->GetIndex());
        return out;
    }
    std::vector<int> Counts() const {
        std::vector<int> out;
        for (const CubeFace* f : m_pRotaCube->GetFaces()) out.push_back(f->CountStack(AllObjects));
        return out;
    }
};

// Every completed turn moves the faces as the table says and turns the cube's model the same
// way: the face now at each position points out along that position's axis.
TEST_F(RotaCubeTest, AfterAnyRunOfTurnsEachPositionsFaceHasThatPositionsNormal) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int i = 0; i < 40; ++i) {
        int t = pick(random);
        TurnToEnd(kTurns[t]);
        for (int p = 0; p < 6; ++p) {
            eng::Vec3f normal;
            Cube().GetCubeFace(p)->GetNormal(normal);
            ExpectNear(normal, RotaCube::UnitVector(p),
                       ("turn " + std::to_string(i) + " position " + std::to_string(p)).c_str());
        }
        std::vector<int> indexes = Indexes();
        std::sort(indexes.begin(), indexes.end());
        EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
}

TEST_F(RotaCubeTest, AQuarterTurnUpMovesTheTopFaceToTheBack) {
    TurnToEnd(&RotaCube::RotateUp);
    EXPECT_EQ(Indexes(), (std::vector<int>{1, 5, 2, 0, 4, 3}));
    EXPECT_EQ(Cube().GetLockedCubeFace(0), Cube().GetCubeFace(3));
    EXPECT_EQ(Cube().GetLockedCubeFace(6), nullptr);
}

TEST_F(RotaCubeTest, AReversedTurnComesBackWithoutPermutingAndSoundsTwice) {
    Cube().RotateUp();
    Run(5);
    Cube().RotateDown();
    EXPECT_EQ(Cube().GetState(), RotaCube::ROTATE_DOWN);
    Run(10);
    EXPECT_EQ(Cube().GetState(), RotaCube::STILL);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ExpectNear(Cube().GetOwnModel().GetMatrix()->Row(1), {0, 1, 0}, "the cube's Y axis");
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoCubeTurns), 2);
}

TEST_F(RotaCubeTest, TurnsAreRefusedWhileAnotherAxisIsTurning) {
    Cube().RotateUp();
    Run(1);
    Cube().RotateLeft();
    Cube().RotateUpZ();
    Cube().RotateUp();
    EXPECT_EQ(Cube().GetState(), RotaCube::ROTATE_UP);
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoCubeTurns), 1);
}

TEST_F(RotaCubeTest, AStepPastAQuarterStopsAtExactlyNinetyAndPermutesOnce) {
    Cube().RotateRight();
    Cube().UpdateLogic(0.3f);  // 63 degrees
    EXPECT_NEAR(Cube().GetAngle(), 63.0f, 1e-3f);
    Cube().UpdateLogic(0.3f);  // would be 126
    EXPECT_EQ(Cube().GetState(), RotaCube::STILL);
    EXPECT_EQ(Cube().GetAngle(), 0.0f);
    // Right about Y: +Z goes to +X.
    EXPECT_EQ(Cube().GetCubeFace(2)->GetIndex(), 1);
    ExpectNear(Cube().GetOwnModel().GetMatrix()->Row(2), {1, 0, 0}, "the cube's Z axis");
}

// A turn whose first update has no time ends at once: the angle never left 0.
TEST_F(RotaCubeTest, ATurnAnsweredByAnUpdateOfNoTimeIsDropped) {
    Cube().RotateLeft();
    Cube().UpdateLogic(0.0f);
    EXPECT_EQ(Cube().GetState(), RotaCube::STILL);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoCubeTurns), 1);
}

TEST_F(RotaCubeTest, OnlyThePositionsOnTheTurnsAxisStayAligned) {
    const bool axisPositions[6][6] = {
        // position:   0      1      2      3      4      5
        /* up    */ {false, false, true, false, true, false},
        /* down  */ {false, false, true, false, true, false},
        /* left  */ {true, false, false, false, false, true},
        /* right */ {true, false, false, false, false, true},
        /* up Z  */ {false, true, false, true, false, false},
        /* dn Z  */ {false, true, false, true, false, false},
    };
    for (int t = 0; t < 6; ++t) {
        MakeHost();
        (Cube().*kTurns[t])();
        for (int p = 0; p < 6; ++p) EXPECT_TRUE(Cube().IsAligned(p)) << "turn " << t << " at angle 0, position " << p;
        Cube().UpdateLogic(kFrame);
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(Cube().IsAligned(p), axisPositions[t][p]) << "turn " << t << " position " << p;
    }
}

TEST_F(RotaCubeTest, AMovingPositionShowsTheArrivingFaceOncePastFortyFiveDegrees) {
    Cube().RotateUp();  // position 0's face goes to 3, 1's to 0
    Cube().UpdateLogic(40.0f / kTurnSpeed);
    EXPECT_EQ(Cube().GetCubeFace(3)->GetIndex(), 3);
    EXPECT_EQ(Cube().GetCubeFace(0)->GetIndex(), 0);
    Cube().UpdateLogic(10.0f / kTurnSpeed);
    EXPECT_EQ(Cube().GetCubeFace(3)->GetIndex(), 0);
    EXPECT_EQ(Cube().GetCubeFace(0)->GetIndex(), 1);
    EXPECT_EQ(Cube().GetCubeFace(2)->GetIndex(), 2);
    EXPECT_EQ(Cube().GetNextFace(5), 3);
}

// Reversed past 45 degrees, the faces still stand where the first turn took them: the one
// nearest each moving position is the one that turn was bringing there.
TEST_F(RotaCubeTest, AReversedTurnPastFortyFiveDegreesStillShowsTheNearestFace) {
    Cube().RotateUp();
    Cube().UpdateLogic(60.0f / kTurnSpeed);
    ASSERT_EQ(Cube().GetCubeFace(3)->GetIndex(), 0);
    Cube().RotateDown();
    for (float angle : {-60.0f, -50.0f}) {
        EXPECT_NEAR(Cube().GetAngle(), angle, 1e-3f);
        EXPECT_EQ(Cube().GetCubeFace(3)->GetIndex(), 0) << angle;
        EXPECT_EQ(Cube().GetCubeFace(0)->GetIndex(), 1) << angle;
        EXPECT_EQ(Cube().GetCubeFace(5)->GetIndex(), 3) << angle;
        Cube().UpdateLogic(10.0f / kTurnSpeed);
    }
    EXPECT_EQ(Cube().GetCubeFace(3)->GetIndex(), 3);
    EXPECT_EQ(Cube().GetCubeFace(0)->GetIndex(), 0);
}

TEST_F(RotaCubeTest, PowerUpLevelsStopAtTheirCaps) {
    for (int i = 0; i < 11; ++i) {
        Cube().IncRotationSpeed();
        Cube().IncGravitySpeed();
    }
    for (int i = 0; i < 12; ++i) Cube().IncJuggleSpeed();
    EXPECT_NEAR(Cube().GetJuggleSpeed(), 1.3f, 1e-5f);
    Cube().IncJuggleSpeed();
    EXPECT_FLOAT_EQ(Cube().GetJuggleSpeed(), 1.3f);
    EXPECT_EQ(Cube().GetGravitySpeed(), 10);
    EXPECT_EQ(Cube().GetRotationLevel(), 10);
    EXPECT_FLOAT_EQ(Face(0)->GetSpeedFactor(), 2.0f);
    // 310 degrees per second.
    Cube().RotateLeft();
    Cube().UpdateLogic(0.1f);
    EXPECT_NEAR(Cube().GetAngle(), -31.0f, 1e-3f);
}

// The recoil moves the cube's model along the face's axis by the table's amplitudes, turned
// with the cube: the offset of one step never carries into the next.
TEST_F(RotaCubeTest, AShakeStepsThroughItsAmplitudesAlongTheTurnedAxis) {
    TurnToEnd(&RotaCube::RotateUp);  // face 0 now points to -Z
    for (bool big : {false, true}) {
        Game().sounds.plays.clear();
        Cube().SetShake(0, big);
        ASSERT_TRUE(Cube().IsShaking());
        for (int k = 0; k < RotaCube::kShakeSteps; ++k) {
            Cube().UpdateLogic(kFrame);
            float a = RotaCube::m_AxisShake[k][big ? 1 : 0];
            ExpectNear(Cube().GetOwnModel().GetMatrix()->GetTranslation(), eng::Vec3f{0, 0, 1} * a,
                       ("step " + std::to_string(k)).c_str());
            EXPECT_EQ(Game().sounds.Spots() == std::vector<int>{eSpotFeather}, k >= 8) << "step " << k;
        }
        EXPECT_FALSE(Cube().IsShaking());
    }
    EXPECT_NEAR(RotaCube::m_AxisShake[8][0], 0.11f, 1e-6f);
    EXPECT_NEAR(RotaCube::m_AxisShake[8][1], 0.22f, 1e-6f);
    EXPECT_EQ(RotaCube::m_AxisShake[17][0], 0.0f);
}

TEST_F(RotaCubeTest, AShakeSpreadsOverTheOtherFacesStacks) {
    Place(1, "3 4");
    Place(3, "5");
    Cube().SetShake(0, false);
    Cube().UpdateLogic(kFrame);
    float a = RotaCube::m_AxisShake[0][0];
    // Adjacent face 1: -v x a, v = (0, -1, 0), spread 0.2 then 0.4 up the stack.
    const std::list<StackObject*>& stack = Face(1)->GetStack();
    ExpectNear(*stack.front()->GetModel()->GetPosition(), eng::Vec3f{0, 0.2f * a, 1.2f}, "bottom");
    ExpectNear(*stack.back()->GetModel()->GetPosition(), eng::Vec3f{0, 0.4f * a, 2.2f}, "second");
}

TEST_F(RotaCubeTest, AShakeIsRefusedDuringAShakeOrAJuggleAndAJuggleEndsAShake) {
    Cube().SetShake(2, false);
    Cube().SetShake(4, true);
    Run(1);
    ExpectNear(Cube().GetOwnModel().GetMatrix()->GetTranslation(), eng::Vec3f{-1, 0, 0} * RotaCube::m_AxisShake[0][0],
               "the first shake goes on");
    // A juggle asked for during the shake only ends it.
    Place(0, "3 4");
    Cube().JuggleUp();
    EXPECT_TRUE(Face(0)->IsStill());
    Run(1);
    EXPECT_FALSE(Cube().IsShaking());
    ExpectNear(Cube().GetOwnModel().GetMatrix()->GetTranslation(), {0, 0, 0}, "back in place");
    Cube().JuggleUp();
    EXPECT_FALSE(Face(0)->IsStill());
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoJuggle), 1);
    Cube().SetShake(1, false);
    EXPECT_FALSE(Cube().IsShaking());
}

TEST_F(RotaCubeTest, ThirteenObjectsBalanceThreeThenTwosInPositionOrderEachInOneStack) {
    Place(0, "0 1 2 3 4 5 6 7 8 9 10 11 12");
    std::set<StackObject*> before(Face(0)->GetStack().begin(), Face(0)->GetStack().end());
    Cube().BalanceCube();
    Run(60 * 14);
    EXPECT_EQ(Counts(), (std::vector<int>{3, 2, 2, 2, 2, 2}));
    std::multiset<StackObject*> after;
    for (const CubeFace* f : Cube().GetFaces()) after.insert(f->GetStack().begin(), f->GetStack().end());
    EXPECT_EQ(after.size(), 13u);
    EXPECT_EQ(std::set<StackObject*>(after.begin(), after.end()), before);
    // Every moved object points out of the face it now stands on.
    for (const CubeFace* f : Cube().GetFaces()) {
        for (const StackObject* o : f->GetStack()) {
            ExpectNear(o->GetModel()->GetMatrix()->Row(2), RotaCube::UnitVector(f->GetIndex()),
                       ("object " + std::to_string(o->GetId())).c_str());
        }
    }
}

// The balance affector asks from inside its face's update; the cube balances once every face
// is done, on what their expiry passes left (the affector itself is gone by then).
TEST_F(RotaCubeTest, TheBalanceAffectorSpreadsSmallCubesOneObjectPerFace) {
    for (int n = 1; n <= 5; ++n) {
        MakeHost();
        std::string tokens;
        for (int i = 0; i < n; ++i) tokens += std::to_string(10 + i) + " ";
        Place(4, tokens + "55");
        Run(60 * 8);
        std::vector<int> expected(6, 0);
        for (int i = 0; i < n; ++i) expected[i] = 1;
        EXPECT_EQ(Counts(), expected) << n << " objects";
        EXPECT_EQ(Cube().CountStacks(), n);
    }
}

TEST_F(RotaCubeTest, TwoAllSidedBlastsInAFrameTakeTheTopOfEveryFaceTwiceAfterEveryUpdate) {
    for (int p = 0; p < 6; ++p) Place(p, "20 21 22");
    Place(5, "47");  // power 2: goes off in its first update on the stack
    Run(1);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Describe(p), "20") << p;
    // Face 5 lost the bomb (expired this frame) and the two objects under it.
    EXPECT_EQ(Describe(5), "20");
}

TEST_F(RotaCubeTest, QueriesOverTheFaces) {
    EXPECT_TRUE(Cube().IsClear());
    EXPECT_EQ(Cube().GetBalanceState(), 0);
    EXPECT_EQ(Cube().CheckForZebraBonus(), -1);
    for (int p = 0; p < 6; ++p) Place(p, "17");
    EXPECT_EQ(Cube().CheckForZebraBonus(), 17);
    EXPECT_EQ(Cube().GetBalanceState(), 1);
    EXPECT_TRUE(Cube().IsReduced());
    Place(2, "38:f");
    EXPECT_FALSE(Cube().IsReduced());
    EXPECT_EQ(Cube().GetBalanceState(), 1);
    Place(3, "18");
    EXPECT_EQ(Cube().GetBalanceState(), -1);
    EXPECT_EQ(Cube().CheckForZebraBonus(), -1);
    EXPECT_FALSE(Cube().IsExpanded());
    Cube().Expand();
    EXPECT_TRUE(Cube().IsExpanded());
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoExpanderAppears), 1);
    Cube().Expand();
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoExpanderAppears), 1);
    EXPECT_EQ(Cube().CountStacks(), 6 + 1 + 6);
}

TEST_F(RotaCubeTest, ASixOfOneKindThatIsNoAnimalIsNoZebra) {
    for (int p = 0; p < 6; ++p) Place(p, "104");
    EXPECT_EQ(Cube().CheckForZebraBonus(), -1);
}
