// The kinds' own timers, animations and effects: fuses, a power-up's life and absorption,
// blockers, expanders, the stack affectors, and two animals merging.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CubeObjectFixture.h"
#include "cube/Animal.h"
#include "cube/Bomb.h"
#include "cube/Expander.h"
#include "cube/ObjectGenerator.h"
#include "cube/Pickup.h"
#include "cube/StackObject.h"
#include "engine/nodes.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"

namespace {

using ctest::TestFace;

// One frame at 60 updates a second, so 30 steps are half a second and 60 are one.
constexpr float kStep = 1.0f / 60.0f;

class KindTest : public CubeObjectTest {
protected:
    void SetUp() override {
        CubeObjectTest::SetUp();
        m_pFace = std::make_unique<TestFace>(*m_pCube, 2);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the objects were stacked on the face and the face was built on
        // the cube, so each goes before what it was given. The base teardown must come last.
        m_Objects.clear();
        m_pFace.reset();
        CubeObjectTest::TearDown();
    }
    // The returned reference stays valid while more objects are made, because a growing vector
    // moves the unique_ptrs and not the objects they own.
    StackObject& Make(int id, float height = 0.0f) {
        m_Objects.push_back(ctest::Launch(*m_pCube, id, 2, height));
        return *m_Objects.back();
    }
    // Stacked at height on the face; with land, after its landing update, the sounds of
    // which are forgotten.
    StackObject& Stacked(int id, float height = 0.0f, bool land = true) {
        StackObject& o = Make(id, height);
        // Set before SetStacked so that the face already gives this height when the object lands
        // on it. It is one value for the whole face, so after two calls it holds the height of the
        // second object.
        m_pFace->stackHeight = height;
        o.SetStacked(*m_pFace);
        if (land) {
            o.UpdateLogic(kStep);
            m_pGame->sounds.plays.clear();
        }
        return o;
    }
    // Frames of 1/60 s until the object explodes (at most limit seconds); -1 if it never does.
    static float SecondsToExplode(StackObject& o, float limit) {
        // The two extra frames make up for the cut to int and for a timer that runs out a frame
        // late: a limit of 2.75 s gives 165 + 2 = 167 frames.
        for (int frame = 1; frame <= int(limit * 60.0f) + 2; ++frame) {
            o.UpdateLogic(kStep);
            // Frames count from 1, so an object that goes off in its very first update gives 1/60
            // s and not 0.
            if (o.IsExploding()) return frame * kStep;
        }
        return -1.0f;
    }

    std::unique_ptr<TestFace> m_pFace;
    std::vector<std::unique_ptr<StackObject>> m_Objects;
};

// The spots and particles are compared whole and in order, so a row must list the landing's
// effects before those of the explosion.
struct TimerCase {
    const char* name;
    int id;
    bool stacked;   // otherwise it waits in the queue
    float seconds;  // from the stacking (or making) to the explosion
    std::vector<int> spots;
    std::vector<int> particles;
};

// GoogleTest finds this by its name and signature, and prints the row's name when a case fails
// instead of the bytes of the struct.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class KindTimers : public KindTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(KindTimers, ExplodeWhenTheirTimeRunsOut) {
    const TimerCase& c = GetParam();
    StackObject* made = nullptr;
    if (c.stacked) {
        // Without the landing update, the first timed frame is the first one on the stack and the
        // landing's sounds stay in the record for the comparison.
        made = &Stacked(c.id, 0.0f, false);
    } else {
        // Still queued (state 0): the life of an expander burns from its making.
        m_Objects.emplace_back(StackObject::Create(nullptr, c.id, 1));
        made = m_Objects.back().get();
        // This object was not launched, so it has to be given its cube by hand before its first
        // update.
        made->SetCube(m_pCube.get());
    }
    StackObject& o = *made;
    // The scene may already hold particle systems. Only the kinds added after this count are
    // compared, which relies on new ones coming at the end of the list.
    const size_t particlesBefore = ctest::ParticleKinds(m_pGame->scene).size();
    // One second more than expected is enough to see a late explosion. An object that never
    // explodes gives -1, which fails the check below.
    const float seconds = SecondsToExplode(o, c.seconds + 1.0f);
    // Summed float steps can cross the limit a frame early or late, so 1.75 s, or 105 frames, also
    // passes at 104 or 106.
    EXPECT_NEAR(seconds, c.seconds, 1.5f * kStep);
    EXPECT_TRUE(o.IsExpired());
    EXPECT_EQ(m_pGame->sounds.Spots(), c.spots);
    const std::vector<int> kinds = ctest::ParticleKinds(m_pGame->scene);
    EXPECT_EQ(std::vector<int>(kinds.begin() + particlesBefore, kinds.end()), c.particles);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTimers,
    ::testing::Values(
        // A plain bomb goes off in its first update on the stack, before its landing.
        TimerCase{
            "PlainBomb", 38, true, kStep, {eSpotFObjExplodeWithBomb, eSpotFObjExplodes}, {ParticleTemplate::EXPLODE}},
        TimerCase{"TimeBomb",
                  43,
                  true,
                  1.75f,
                  {eSpotFObjStacked, eSpotBombReverse, eSpotFObjExplodeWithBomb, eSpotFObjExplodes},
                  {ParticleTemplate::DUST, ParticleTemplate::EXPLODE}},
        TimerCase{"BipolarBomb",
                  49,
                  true,
                  1.75f,
                  {eSpotFObjStacked, eSpotBombReverse, eSpotFObjExplodeWithBomb, eSpotFObjExplodes},
                  {ParticleTemplate::DUST, ParticleTemplate::EXPLODE}},
        TimerCase{"PowerUpLostOnTheStack",
                  51,
                  true,
                  1.75f,
                  {eSpotFObjStacked, eSpotBombReverse, eSpotFObjExplodes},
                  {ParticleTemplate::DUST, ParticleTemplate::EXPLODE}},
        TimerCase{"Blocker",
                  104,
                  true,
                  10.0f,
                  {eSpotFObjStacked, eSpotFObjExplodes},
                  {ParticleTemplate::DUST, ParticleTemplate::EXPLODE}},
        TimerCase{"Expander", 108, false, 10.0f, {eSpotFObjExplodes}, {ParticleTemplate::EXPLODE}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(KindTest, ABombSpinsFasterAsItsFuseBurnsAndNotWhileItsFaceJuggles) {
    StackObject& bomb = Stacked(43);
    // Angle of the model's X axis in the Y-Z plane, from +Y toward -Z, in radians between -pi and
    // pi.
    auto angle = [&] {
        const eng::Vec3f x = bomb.GetModel()->GetMatrix()->Row(0);
        return std::atan2(x.Dot(eng::Vec3f(0, 0, -1)), x.Dot(eng::Vec3f(0, 1, 0)));
    };
    // Face 2 (+X): the model's Z axis points along +X, its X axis turns in the Y-Z plane.
    float turned[2] = {};
    for (int half = 0; half < 2; ++half) {
        float total = 0.0f;
        for (int f = 0; f < 30; ++f) {
            const float before = angle();
            bomb.UpdateLogic(kStep);
            float d = angle() - before;
            // The angle jumps by a full turn where it passes pi. A step turns the bomb by only
            // about 7 degrees, so a larger jump than half a turn is that wrap: from 179 to -174
            // degrees reads as -353, and adding 360 gives the true 7.
            if (d > eng::kPi) d -= 2.0f * eng::kPi;
            if (d < -eng::kPi) d += 2.0f * eng::kPi;
            total += std::fabs(d);
        }
        // The first half second begins with nearly 1.75 s of fuse and ends near 1.25 s, so 1.5 s
        // stands for its middle: 0.5 * (360 + 60) = 210 degrees.
        turned[half] = total;
    }
    // (360 + 90 / fuse) degrees a second.
    EXPECT_NEAR(turned[0] / eng::kDegToRad, 0.5f * (360.0f + 90.0f / 1.5f), 5.0f);
    EXPECT_GT(turned[1], turned[0]);
    m_pFace->still = false;
    const float fuse = static_cast<Bomb&>(bomb).GetTimer();
    // A copy, since GetMatrix points at the live matrix that the next update may change.
    const eng::Matrix4f before = *bomb.GetModel()->GetMatrix();
    bomb.UpdateLogic(kStep);
    EXPECT_EQ(bomb.GetModel()->GetMatrix()->Row(0), before.Row(0)) << "no spin while juggling";
    EXPECT_FLOAT_EQ(static_cast<Bomb&>(bomb).GetTimer(), fuse - kStep) << "but the fuse burns";
}

TEST_F(KindTest, AnAbsorbedPowerUpSinksAndGrowsForASecondThenIsUsed) {
    StackObject& o = Stacked(53);
    Pickup& pickup = static_cast<Pickup&>(o);
    pickup.SetAbsorbing(*m_pCube->own, &m_pGame->sounds);
    EXPECT_EQ(m_pGame->sounds.Spots(), std::vector<int>{eSpotPowerUpAbsorbed});
    EXPECT_EQ(o.GetModel()->GetRootNode()->GetParent(0), m_pCube->own->GetRootNode());
    // Half of the second: the height has gone from 0 to -0.5 and the scale from 1 to 2, on their
    // way to -1 and 3.
    for (int f = 0; f < 30; ++f) o.UpdateLogic(kStep);
    EXPECT_NEAR(o.GetHeight(), -0.5f, 1e-4f);
    EXPECT_NEAR(o.GetModel()->GetMatrix()->Row(0).Length(), 2.0f, 1e-4f);
    EXPECT_FALSE(o.IsExpired());
    // Thirty more frames complete the second; the 31st is there in case the summed steps fall just
    // short of it.
    for (int f = 0; f < 31 && !o.IsExpired(); ++f) o.UpdateLogic(kStep);
    EXPECT_TRUE(o.IsExpired());
    EXPECT_TRUE(pickup.IsUsed());
    // The exact value holds even if the 31st frame was needed, so the sinking must stop at its end
    // and not overshoot to about -1.017.
    EXPECT_FLOAT_EQ(o.GetHeight(), -1.0f);
    EXPECT_NEAR(o.GetModel()->GetMatrix()->Row(0).Length(), 3.0f, 1e-4f);
    EXPECT_FALSE(o.IsExploding()) << "absorbed, not lost";
}

TEST_F(KindTest, EachPowerUpRaisesItsLevelAndCountsAsEngaged) {
    struct Row {
        int id;
        int smartBombsBefore;
        int gravity, bullets, rotation, juggle, smartBombsAfter;
    };
    // The two rows for 54 show the cap on smart bombs: 4 becomes 5, and 5 stays 5, though the
    // power-up still counts as engaged.
    const Row rows[] = {
        {50, 3, 1, 0, 0, 0, 3}, {51, 3, 0, 1, 0, 0, 3}, {52, 3, 0, 0, 1, 0, 3},
        {53, 3, 0, 0, 0, 1, 3}, {54, 4, 0, 0, 0, 0, 5}, {54, 5, 0, 0, 0, 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // A new game for each row, so that the levels and the statistics count from zero and a row
        // sees only its own power-up.
        MakeGame();
        m_pGame->smartBombs = row.smartBombsBefore;
        std::unique_ptr<StackObject> o(StackObject::Create(nullptr, row.id, 1));
        static_cast<Pickup&>(*o).PowerUpCube(*m_pCube, m_pGame->record.m_Statistics);
        EXPECT_EQ(m_pCube->gravity, row.gravity);
        EXPECT_EQ(m_pCube->bullets, row.bullets);
        EXPECT_EQ(m_pCube->rotation, row.rotation);
        EXPECT_EQ(m_pCube->juggle, row.juggle);
        EXPECT_EQ(m_pGame->smartBombs, row.smartBombsAfter);
        EXPECT_EQ(m_pGame->record.m_Statistics.m_PowerUps, 1);
    }
    // The face from SetUp was built on the cube of the first game. It is replaced by one on the
    // current cube, so that TearDown finds a matching pair.
    m_pFace.reset(new TestFace(*m_pCube, 2));
}

TEST_F(KindTest, StackAffectorsActOnceOnTheirFirstStackedUpdateAndExplodeQuietly) {
    StackObject& balance = Make(55, 1.0f);
    StackObject& obfuscate = Make(56, 1.0f);
    balance.UpdateLogic(kStep);
    obfuscate.UpdateLogic(kStep);
    EXPECT_EQ(m_pCube->balanceRequests, 0) << "nothing while falling";
    const size_t particlesBefore = ctest::ParticleKinds(m_pGame->scene).size();
    for (StackObject* o : {&balance, &obfuscate}) {
        o->SetStacked(*m_pFace);
        // Three updates, so an affector that acted on each of them would be counted 3 times and
        // not once.
        for (int f = 0; f < 3; ++f) o->UpdateLogic(kStep);
        EXPECT_TRUE(o->IsExpired());
    }
    EXPECT_EQ(m_pCube->balanceRequests, 1) << "asked for, run by the cube after the faces";
    EXPECT_EQ(m_pFace->obfuscations, 1);
    EXPECT_EQ(m_pGame->sounds.Spots(), (std::vector<int>{eSpotFObjExplodes, eSpotFObjExplodes}));
    EXPECT_EQ(ctest::ParticleKinds(m_pGame->scene).size(), particlesBefore) << "no particles";
}

// ---- Merging

class MergeTest : public KindTest {
protected:
    // Two tigers of player 1 stacked at heights 2 and 3, merging.
    void StartMerge(float lowerHeight = 2.0f) {
        m_pLower = static_cast<Animal*>(&Stacked(0, lowerHeight));
        m_pUpper = static_cast<Animal*>(&Stacked(0, lowerHeight + 1.0f));
        // Set so that the test can see Merge clear it.
        m_pCube->landed = true;
        Animal::Merge(*m_pCube, *m_pLower, *m_pUpper, &m_pGame->sounds);
    }
    Animal* m_pLower = nullptr;
    Animal* m_pUpper = nullptr;
};

TEST_F(MergeTest, TwoAnimalsGlideTogetherAndTheHeadFliesFromThePartner) {
    StartMerge();
    EXPECT_EQ(m_pGame->sounds.Spots(), std::vector<int>{eSpotFObjMerging});
    EXPECT_FALSE(m_pCube->landed);
    EXPECT_TRUE(m_pLower->IsMerging());
    EXPECT_EQ(m_pLower->GetPartner(), m_pUpper);
    EXPECT_EQ(m_pUpper->GetPartner(), m_pLower);
    EXPECT_EQ(m_pLower->GetState(), StackObject::MERGING);
    m_pGame->sounds.plays.clear();

    // In a stack the lower one is updated first.
    int frames = 0;
    eng::Vec3f upperAt;
    while (!m_pLower->IsExpired() && frames < 120) {
        // Taken before the lower animal's update, because the step that ends the merge happens
        // there and the upper one is not updated again. The head's starting point can therefore be
        // compared exactly.
        upperAt = *m_pUpper->GetModel()->GetPosition();
        m_pLower->UpdateLogic(kStep);
        if (!m_pLower->IsExpired()) m_pUpper->UpdateLogic(kStep);
        ++frames;
    }
    ASSERT_TRUE(m_pLower->IsExpired());
    EXPECT_TRUE(m_pUpper->IsExpired());
    // Both meet halfway between 2 and 3, give or take one frame's travel.
    EXPECT_NEAR(m_pLower->GetHeight(), 2.5f, kStep);
    EXPECT_NEAR(m_pUpper->GetHeight(), 2.5f, kStep);
    EXPECT_EQ(m_pLower->GetPartner(), nullptr);
    EXPECT_EQ(m_pUpper->GetPartner(), nullptr);
    ASSERT_EQ(m_pGame->heads.size(), 1u);
    EXPECT_EQ(m_pGame->heads[0].animal, 0);
    EXPECT_EQ(m_pGame->heads[0].at, upperAt) << "from the partner's place";
    ASSERT_EQ(m_pGame->sounds.plays.size(), 1u);
    EXPECT_EQ(m_pGame->sounds.plays[0].id, eSpotTiger) << "the animal's voice";
    EXPECT_EQ(m_pGame->sounds.plays[0].at, eng::Vec3f{});
    EXPECT_EQ(ctest::ParticleKinds(m_pGame->scene).back(), ParticleTemplate::MERGE);
}

TEST_F(MergeTest, HalfAPairGoneLeavesTheOtherFallingWithNoPartner) {
    enum How { Exploded, Deleted, Stacked_, Fell };
    for (How how : {Exploded, Deleted, Stacked_, Fell}) {
        SCOPED_TRACE(how);
        // Each round stacks and merges a fresh pair. The earlier animals stay in m_Objects until
        // TearDown.
        StartMerge();
        if (how == Exploded) m_pUpper->Explode(false, true, 42, 0.08f, 1);
        if (how == Deleted) {
            // Resetting the pointer destroys the animal but leaves an empty slot in the vector, so
            // the loop's iterators stay valid. From here m_pUpper dangles, which is why the check
            // on it below is skipped for Deleted.
            for (auto& o : m_Objects)
                if (o.get() == m_pUpper) o.reset();
        }
        if (how == Stacked_) m_pUpper->SetStacked(*m_pFace);
        if (how == Fell) m_pUpper->LockAndFall();
        EXPECT_EQ(m_pLower->GetPartner(), nullptr);
        EXPECT_FALSE(m_pLower->IsMerging());
        EXPECT_EQ(m_pLower->GetState(), StackObject::LOCKED) << "falls back onto its stack";
        if (how != Deleted) {
            EXPECT_EQ(m_pUpper->GetPartner(), nullptr);
        }
        for (int f = 0; f < 90; ++f) m_pLower->UpdateLogic(kStep);
        EXPECT_FALSE(m_pLower->IsExpired());
        EXPECT_TRUE(m_pGame->heads.empty());
    }
}

TEST_F(KindTest, AnimalSoundsWhileFallingTowardAMatch) {
    StackObject& o = Make(9, 5.0f);
    Animal& a = static_cast<Animal&>(o);
    int ungrey = 0;
    for (int f = 0; f < 150; ++f) {
        // Cleared every frame, so the loop below sees only what this frame's two calls played.
        m_pGame->sounds.plays.clear();
        a.PlayMatchingAnimalSound(&m_pGame->sounds);
        a.PlayUngreyChanceSound(&m_pGame->sounds);
        for (int id : m_pGame->sounds.Spots()) {
            if (id == eSpotFObjMatchesStackObject) {
                EXPECT_EQ(f, 0) << "once in its life";
            }
            if (id == eSpotFObjMatchesInGreyStack) ++ungrey;
        }
        a.UpdateLogic(kStep);
    }
    // The calls come every frame for 150 frames, or 2.5 s, so a limit of one a second lets the
    // sound through at about 0, 1 and 2 s.
    EXPECT_EQ(ungrey, 3) << "at most once a second";
}

TEST_F(KindTest, AMatchingAnimalSpinsAndPulsesUntilCleared) {
    Animal& a = static_cast<Animal&>(Stacked(11, 1.0f));
    a.SetMatching();
    EXPECT_TRUE(a.IsMatching());
    const eng::Matrix4f before = *a.GetModel()->GetMatrix();
    // The spin is run by the model's own update and not by UpdateLogic, so this call alone must
    // change the matrix.
    a.GetModel()->Update(0.5f);
    EXPECT_FALSE(*a.GetModel()->GetMatrix() == before) << "spinning";
    a.ClearMatching();
    EXPECT_FALSE(a.IsMatching());
    // A new copy is needed, as the spin has already turned the model away from the first one.
    const eng::Matrix4f still = *a.GetModel()->GetMatrix();
    a.GetModel()->Update(0.5f);
    EXPECT_TRUE(*a.GetModel()->GetMatrix() == still);
}

}  // namespace
