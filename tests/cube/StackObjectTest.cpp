// The stack objects: the factory, the bomb table, locking and stacking on a face whose own
// index is not the position the object flew along, the landing, explosion and near-miss
// effects, and the chrome shader each object hangs under.
#include "cube/StackObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CubeObjectFixture.h"
#include "cube/Animal.h"
#include "cube/Blocker.h"
#include "cube/Bomb.h"
#include "cube/Expander.h"
#include "cube/MiscellaneousObject.h"
#include "cube/ObjectGenerator.h"
#include "cube/Pickup.h"
#include "engine/nodes.h"
#include "match/MatchFlags.h"
#include "render/ModelAlchemy.h"
#include "render/ParticleSystem.h"
#include "render/ShaderChrome.h"

namespace {

using ctest::TestFace;

// One frame at sixty frames a second, in seconds, which is the unit UpdateLogic takes.
constexpr float kStep = 1.0f / 60.0f;

// ---- The factory

struct KindRange {
    // Both ends belong to the range, so Blocker's {104, 104} is a range of one id. Ids 57 to 103
    // fall in no row and must make nothing.
    int first, last;
    const ClassType& (*type)();
};

const KindRange kKinds[] = {
    {0, 35, Animal::GetClassType},     {36, 49, Bomb::GetClassType},
    {50, 54, Pickup::GetClassType},    {55, 56, MiscellaneousObject::GetClassType},
    {104, 104, Blocker::GetClassType}, {105, 110, Expander::GetClassType},
};

TEST_F(CubeObjectTest, CreateMakesExactlyTheKindOfEachIdAndNothingForTheOthers) {
    // Starts one below the lowest id and ends one above the highest, so both outer edges are tried
    // as well as the gap from 57 to 103.
    for (int id = -1; id <= 111; ++id) {
        SCOPED_TRACE(id);
        const KindRange* expected = nullptr;
        for (const KindRange& k : kKinds)
            if (id >= k.first && id <= k.last) expected = &k;
        // The test owns what Create returns; a null result is simply an empty pointer here, so the
        // ids of no kind need no special clean-up.
        std::unique_ptr<StackObject> o(StackObject::Create(ObjectGenerator::GetObjectName(id), id, 3));
        if (expected == nullptr) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ASSERT_NE(o, nullptr);
        // Compares row addresses, so exactly one row may answer true. For id 40 that is the Bomb
        // row, and the other five must say no.
        for (const KindRange& k : kKinds) EXPECT_EQ(o->IsKindOf(k.type()), &k == expected) << k.type().name;
        EXPECT_EQ(o->GetId(), id);
        EXPECT_EQ(o->GetPlayer(), 3);
        EXPECT_EQ(o->GetState(), StackObject::QUEUED);
        if (o->IsKindOf(Bomb::GetClassType())) {
            // The same ids that are marked timed in kBombs: 41 to 45, 48 and 49. The other bombs
            // must report a timer of 0, not a leftover value.
            const bool fused = (id >= 41 && id <= 45) || id == 48 || id == 49;
            EXPECT_FLOAT_EQ(static_cast<Bomb*>(o.get())->GetTimer(), fused ? 1.75f : 0.0f);
        }
    }
}

// The pool the objects come from: a deleted object's block serves the next one, and past
// the pool's blocks (or past a block's size) objects come from the heap.
struct LargeObject : GameObject {
    LargeObject() : GameObject(nullptr) {}
    void UpdateLogic(float) override {}
    // This array alone takes 4096 bytes. The pool test depends on that being more than a pool
    // block holds; if the blocks ever grow past it, this must grow too.
    char room[4096] = {};
};

TEST_F(CubeObjectTest, ObjectsComeFromThePoolUntilItIsFullThenFromTheHeap) {
    // Every count below is relative to this one, so blocks already in use when the test starts do
    // not disturb it.
    const int before = GameObject::PoolBlocksInUse();
    // The id alone decides the kind: the name "none" goes with ids 2, 36, 104 and 105 in this test
    // and each still gives its own object.
    std::unique_ptr<StackObject> first(StackObject::Create("none", 2, 1));
    EXPECT_EQ(GameObject::PoolBlocksInUse(), before + 1);
    // Kept only to compare addresses after the object is gone; it must not be followed.
    const void* block = first.get();
    first.reset();
    EXPECT_EQ(GameObject::PoolBlocksInUse(), before);
    // Another kind takes the block given back, constructed afresh.
    std::unique_ptr<StackObject> next(StackObject::Create("none", 36, 2));
    // Holds only because the first object was deleted before this one was made, and because the
    // pool hands out again the block it got back.
    EXPECT_EQ(static_cast<const void*>(next.get()), block);
    EXPECT_EQ(next->GetId(), 36);
    EXPECT_EQ(next->GetPlayer(), 2);
    EXPECT_EQ(next->GetState(), StackObject::QUEUED);
    next.reset();

    auto large = std::make_unique<LargeObject>();
    EXPECT_EQ(GameObject::PoolBlocksInUse(), before) << "too large for a block";
    large.reset();

    std::vector<std::unique_ptr<StackObject>> made;
    // Starts at the count already in use, so it makes just enough objects to fill the pool and
    // none that spill over to the heap.
    for (int i = before; i < GameObject::kPoolBlocks; ++i) made.emplace_back(StackObject::Create("none", 104, 1));
    EXPECT_EQ(GameObject::PoolBlocksInUse(), GameObject::kPoolBlocks);
    made.emplace_back(StackObject::Create("none", 105, 1));
    ASSERT_NE(made.back(), nullptr) << "made on the heap";
    EXPECT_EQ(made.back()->GetId(), 105);
    EXPECT_EQ(GameObject::PoolBlocksInUse(), GameObject::kPoolBlocks);
    // Deletes the heap object while the pool is still full. Deletion has to tell the two origins
    // apart, or the count would drop by one here.
    made.pop_back();
    EXPECT_EQ(GameObject::PoolBlocksInUse(), GameObject::kPoolBlocks) << "a heap object goes back to the heap";
    made.clear();
    EXPECT_EQ(GameObject::PoolBlocksInUse(), before);
}

TEST_F(CubeObjectTest, EachKindHasOneClassTypeNamedForIt) {
    EXPECT_STREQ(Animal::GetClassType().name, "Animal");
    EXPECT_STREQ(Bomb::GetClassType().name, "Bomb");
    EXPECT_STREQ(Pickup::GetClassType().name, "Pickup");
    EXPECT_STREQ(MiscellaneousObject::GetClassType().name, "Misc");
    EXPECT_STREQ(Blocker::GetClassType().name, "Blocker");
    EXPECT_STREQ(Expander::GetClassType().name, "Expander");
    // A copy with the same name is not the kind: the test is by identity.
    const ClassType lookalike{"Animal"};
    // A real animal by its id, so the refusal below can come only from the ClassType being a
    // different object with an equal name.
    std::unique_ptr<StackObject> tiger(StackObject::Create("tiger_ab", 0, 1));
    EXPECT_FALSE(tiger->IsKindOf(lookalike));
}

// ---- Bombs

struct BombRow {
    int id, power;
    bool up, down, timed, allSided, bipolar;
    // Bombs 36 to 40 have their counter in colour and 41 to 45 in reverseColour. The unused one
    // reads 0, which is also the first counter's index, so a 0 by itself does not say that a bomb
    // lacks a colour.
    int colour, reverseColour;
    // For the coloured bombs, the upward one scores one more than the downward one five ids below
    // it: 37 has 4 and 42 has 5. Bombs 46 to 49 have 0.
    float multiplier;
};

// Red and orange swap places between the ids (red before orange) and the counters (orange 2,
// red 3).
const BombRow kBombs[] = {
    {36, 1, false, true, false, false, false, 0, 0, 2}, {37, 2, false, true, false, false, false, 1, 0, 4},
    {38, 3, false, true, false, false, false, 3, 0, 6}, {39, 4, false, true, false, false, false, 2, 0, 5},
    {40, 5, false, true, false, false, false, 4, 0, 7}, {41, 1, true, false, true, false, false, 0, 0, 3},
    {42, 2, true, false, true, false, false, 0, 1, 5},  {43, 3, true, false, true, false, false, 0, 3, 7},
    {44, 4, true, false, true, false, false, 0, 2, 6},  {45, 5, true, false, true, false, false, 0, 4, 8},
    {46, 1, false, false, false, true, false, 0, 0, 0}, {47, 2, false, false, false, true, false, 0, 0, 0},
    {48, 1, true, true, true, false, true, 0, 0, 0},    {49, 2, true, true, true, false, true, 0, 0, 0},
};

TEST_F(CubeObjectTest, BombQueriesFollowTheTableById) {
    for (const BombRow& row : kBombs) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<StackObject> o(StackObject::Create(nullptr, row.id, 1));
        // The cast has no check of its own; it relies on each id in kBombs lying in the 36 to 49
        // range that Create turns into a Bomb.
        const Bomb& b = *static_cast<Bomb*>(o.get());
        EXPECT_EQ(b.GetBombPower(), row.power);
        EXPECT_EQ(b.ExplodesUp(), row.up);
        EXPECT_EQ(b.ExplodesDown(), row.down);
        EXPECT_EQ(b.IsTimeBomb(), row.timed);
        EXPECT_EQ(b.IsAllBomb(), row.allSided);
        EXPECT_EQ(b.IsBiPolarBomb(), row.bipolar);
        EXPECT_EQ(b.GetBombColour(), row.colour);
        EXPECT_EQ(b.GetReverseBombColour(), row.reverseColour);
        EXPECT_FLOAT_EQ(b.GetMultiplier(), row.multiplier);
    }
}

TEST_F(CubeObjectTest, LaunchSoundsByKind) {
    const std::pair<int, std::vector<int>> rows[] = {
        {7, {}},
        {36, {eSpotBombAppears}},
        {47, {eSpotAllSidedBombAppears}},
        {49, {eSpotBombAppears}},
        {50, {eSpotPowerupLaunched}},
        {54, {eSpotExtraSmartBombAppears}},
        {55, {}},
        {104, {eSpotBlockerAppears}},
        {107, {}},
    };
    for (const auto& [id, spots] : rows) {
        // A fresh log for each row keeps one id's sounds out of the next comparison.
        ctest::SoundLog log;
        std::unique_ptr<StackObject> o(StackObject::Create(nullptr, id, 1));
        o->PlayNewObjectSoundEffect(&log);
        // With no sound player the call must do no harm, and since the log is compared afterwards
        // it must not add a second entry either.
        o->PlayNewObjectSoundEffect(nullptr);
        EXPECT_EQ(log.Spots(), spots) << id;
    }
}

// ---- On a face whose own index is not its position

// Face 3 (own index) has turned to position 1: the object flies along axis 1 and lands on it.
class OnATurnedFace : public CubeObjectTest {
protected:
    // The base set-up has to run first, because the face is built from the cube it provides.
    void SetUp() override {
        CubeObjectTest::SetUp();
        m_pFace = std::make_unique<TestFace>(*m_pCube, 3);
    }
    // Takes things down in the reverse order: objects first, since a locked or stacked one points
    // at the face, then the face, then what the base fixture holds.
    void TearDown() override {
        m_Objects.clear();
        m_pFace.reset();
        CubeObjectTest::TearDown();
    }
    // Launches along axis 1 whatever the face's own index is. The returned reference stays good
    // when later launches grow the vector, because the vector holds pointers and the objects
    // themselves do not move; they live until TearDown.
    StackObject& Launch(int id, float height, int player = 1) {
        m_Objects.push_back(ctest::Launch(*m_pCube, id, 1, height, player));
        return *m_Objects.back();
    }
    static eng::Vec3f Position(const StackObject& o) { return *o.GetModel()->GetPosition(); }
    static eng::Group* ParentNode(const StackObject& o) { return o.GetModel()->GetRootNode()->GetParent(0); }
    eng::Group* CubeNode() const { return m_pCube->own->GetRootNode(); }

    std::unique_ptr<TestFace> m_pFace;
    std::vector<std::unique_ptr<StackObject>> m_Objects;
};

TEST_F(OnATurnedFace, AFallingObjectIsPlacedAlongItsAxisAndHeldAtTheGamesMinimumHeight) {
    StackObject& o = Launch(7, 8.0f);
    // An object's centre lies 1.2 plus its height out along its axis, and axis 1 is +Z: 1.2 + 8.0
    // = 9.2.
    EXPECT_EQ(Position(o), eng::Vec3f(0, 0, 9.2f));
    m_pGame->objectSpeed = 2.0f;
    // Hands the game's speed to the object. Half a second at speed 2 then takes the height from 8
    // to 7.
    SetCubeObjectSpeed(o, *m_pGame);
    o.UpdateLogic(0.5f);
    EXPECT_FLOAT_EQ(o.GetHeight(), 7.0f);
    EXPECT_EQ(Position(o), eng::Vec3f(0, 0, 8.2f));
    // The next half second would bring the object down to 6.0, so the limit of 6.5 has to take
    // effect.
    m_pGame->minHeight = 6.5f;
    o.UpdateLogic(0.5f);
    EXPECT_FLOAT_EQ(o.GetHeight(), 6.5f) << "raised to the height the game allows";
    // One question for each of the two updates, including the first, where the limit changed
    // nothing.
    EXPECT_EQ(m_pGame->minHeightAsked, 2);
}

TEST_F(OnATurnedFace, LockingRecordsTheFacesOwnIndexAndFallsAlongIt) {
    StackObject& o = Launch(7, 5.0f);
    // Dropping comes before locking and sets the multiplier of 2 that the fall after the lock
    // still uses.
    o.Drop(2.0f);
    o.SetLocked(*m_pFace);
    EXPECT_EQ(o.GetState(), StackObject::LOCKED);
    EXPECT_EQ(o.GetFaceIndex(), 3) << "the own index, not position 1";
    EXPECT_EQ(o.GetFace(), m_pFace.get());
    EXPECT_EQ(ParentNode(o), CubeNode()) << "hung under the cube's own model";
    EXPECT_EQ(o.GetModel()->GetMatrix()->Row(2), eng::Vec3f(0, 0, -1)) << "pointing out of face 3";
    o.UpdateLogic(0.25f);  // 0.25 s x speed 1 x drop multiplier 2
    EXPECT_FLOAT_EQ(o.GetHeight(), 4.5f);
    const eng::Vec3f p = Position(o);
    // Face 3 looks along -Z, so the same 1.2 offset now counts the other way: -(1.2 + 4.5) = -5.7.
    EXPECT_FLOAT_EQ(p.z, -(1.2f + 4.5f)) << "placed by face index 3 in the cube's frame";
}

TEST_F(OnATurnedFace, StackingTakesTheFacesHeightIndexAndSpeedAndLandsOnce) {
    struct Case {
        const char* name;
        bool locked;
    };
    for (const Case& c : {Case{"dropped and locked", true}, Case{"never locked", false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one face, game and cube, so what the first left behind is cleared
        // before the second is judged.
        m_pFace->shakes.clear();
        m_pGame->sounds.plays.clear();
        m_pCube->landed = false;
        StackObject& o = Launch(43, 3.0f);
        // Without this branch the object goes straight from falling to stacked, which must work
        // too but gives only the small recoil.
        if (c.locked) {
            o.Drop(2.0f);
            o.SetLocked(*m_pFace);
        }
        // Set after the launch, so the object still has height 3 and its old multiplier when
        // SetStacked reads these and replaces both.
        m_pFace->stackHeight = 2.0f;
        m_pFace->speedFactor = 1.3f;
        o.SetStacked(*m_pFace);
        EXPECT_EQ(o.GetState(), StackObject::STACKED);
        EXPECT_FLOAT_EQ(o.GetHeight(), 2.0f);
        EXPECT_EQ(o.GetFaceIndex(), 3);
        EXPECT_EQ(o.GetAxis(), 3);
        EXPECT_FLOAT_EQ(o.GetDropMultiplier(), 1.3f);
        EXPECT_FALSE(o.HasBeenDropped());
        EXPECT_EQ(ParentNode(o), CubeNode());
        // Put in place by SetStacked itself, before any update: -(1.2 + 2.0) = -3.2.
        EXPECT_EQ(Position(o), eng::Vec3f(0, 0, -3.2f));

        // Effects of the first case may still be in the scene, so only the increase is checked.
        const size_t particlesBefore = ctest::ParticleKinds(m_pGame->scene).size();
        // The landing effects come with an update and not with SetStacked. The second update is
        // there to show that they do not come again.
        o.UpdateLogic(kStep);
        o.UpdateLogic(kStep);
        // A list of one entry: a single recoil whose flag says whether it was the big one. A
        // second landing would make the list longer.
        EXPECT_EQ(m_pFace->shakes, std::vector<bool>{c.locked}) << "the big recoil only after a lock";
        EXPECT_TRUE(m_pCube->landed);
        // Time bomb 43 starts a countdown: the reverse sound too.
        EXPECT_EQ(m_pGame->sounds.Spots(), (std::vector<int>{eSpotFObjStacked, eSpotBombReverse}));
        EXPECT_EQ(m_pGame->sounds.plays[0].at, eng::Vec3f(0, 0, -3.2f));
        const std::vector<int> kinds = ctest::ParticleKinds(m_pGame->scene);
        ASSERT_EQ(kinds.size(), particlesBefore + 1);
        EXPECT_EQ(kinds.back(), ParticleTemplate::DUST);
        // Half an object below the landing point, out of the face.
        const eng::Vec3f dust =
            m_pGame->scene.GetParticleEffects().back()->GetTransform()->GetMatrix().GetTranslation();
        // From the resting point at -3.2, half a unit back towards the cube: -3.2 + 0.5 = -2.7.
        EXPECT_EQ(dust, eng::Vec3f(0, 0, -2.7f));
    }
}

TEST_F(OnATurnedFace, LandingSoundsByKind) {
    // The reverse sound goes with the timed bombs and the pickups. Downward bombs, all-sided
    // bombs, animals and blockers land with the plain sound alone.
    const std::pair<int, bool> rows[] = {{0, false},  {36, false}, {40, false}, {41, true}, {45, true},
                                         {46, false}, {48, true},  {50, true},  {54, true}, {104, false}};
    for (const auto& [id, reverse] : rows) {
        m_pGame->sounds.plays.clear();
        StackObject& o = Launch(id, 1.0f);
        o.SetStacked(*m_pFace);
        // The qualified name runs the base class's update even where the kind has its own, so only
        // the common landing sounds are heard.
        o.StackObject::UpdateLogic(kStep);
        std::vector<int> expected{eSpotFObjStacked};
        if (reverse) expected.push_back(eSpotBombReverse);
        EXPECT_EQ(m_pGame->sounds.Spots(), expected) << id;
    }
}

TEST_F(OnATurnedFace, ABlindGameGreysWhatItStacks) {
    // Must be set before SetStacked, which freezes the object at once. The grey shader follows
    // only with the next update.
    m_pGame->blind = true;
    StackObject& o = Launch(5, 1.0f);
    o.SetStacked(*m_pFace);
    EXPECT_TRUE(o.IsFrozen());
    o.UpdateLogic(kStep);
    EXPECT_EQ(o.GetShader(), m_pGame->shaders.GetShader(0));
}

TEST_F(OnATurnedFace, ExplodingTwicePlaysItsEffectsOnce) {
    StackObject& o = Launch(12, 2.0f);
    o.SetStacked(*m_pFace);
    // Lets the landing sound and dust happen now, so that clearing the sounds and counting the
    // particles leaves only the explosion to measure.
    o.UpdateLogic(kStep);
    m_pGame->sounds.plays.clear();
    const size_t before = ctest::ParticleKinds(m_pGame->scene).size();
    o.Explode(true, true, 42, 0.08f, 1);
    // The same call again must be ignored: the checks below allow one sound and one particle
    // effect for the pair.
    o.Explode(true, true, 42, 0.08f, 1);
    EXPECT_TRUE(o.IsExploding());
    EXPECT_TRUE(o.IsExpired());
    EXPECT_EQ(m_pGame->sounds.Spots(), std::vector<int>{eSpotFObjExplodes});
    const std::vector<int> kinds = ctest::ParticleKinds(m_pGame->scene);
    ASSERT_EQ(kinds.size(), before + 1);
    EXPECT_EQ(kinds.back(), ParticleTemplate::EXPLODE);
}

TEST_F(OnATurnedFace, TheNearMissSoundPlaysAtMostOnceASecond) {
    StackObject& o = Launch(3, 4.0f);
    std::vector<int> frames;
    // 150 frames are 2.5 seconds, enough for plays near frames 0, 60 and 120 but not for a fourth.
    for (int frame = 0; frame < 150; ++frame) {
        // Cleared every frame, so a sound found after the push was played in this very frame.
        m_pGame->sounds.plays.clear();
        // Each update lets the object sink a little, and this puts it back at 4, so a near miss is
        // due in every frame and only the time limit keeps it quiet.
        o.PushToHoldingHeight(4.0f);
        if (!m_pGame->sounds.plays.empty()) {
            EXPECT_EQ(m_pGame->sounds.Spots(), std::vector<int>{eSpotNearMiss});
            frames.push_back(frame);
        }
        o.UpdateLogic(kStep);
    }
    // A second of sixtieths, give or take the rounding of the sum.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], 0);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 60, 1);
    // The loop ends on an update, so the object is one step of speed 1 below the height it was
    // pushed to.
    EXPECT_FLOAT_EQ(o.GetHeight(), 4.0f - kStep);
}

TEST_F(OnATurnedFace, LockAndFallLeavesAnAbsorbingPowerUpAbsorbing) {
    StackObject& o = Launch(52, 1.0f);
    o.SetStacked(*m_pFace);
    // Id 52 lies in Pickup's range of 50 to 54, which makes the cast valid.
    static_cast<Pickup&>(o).SetAbsorbing(*m_pCube->own, nullptr);
    o.LockAndFall();
    EXPECT_EQ(o.GetState(), StackObject::ABSORBING);

    // The counterpart: an object that is merely stacked does get locked by the same call, so the
    // check above is not passed by LockAndFall doing nothing at all.
    StackObject& stacked = Launch(8, 1.0f);
    stacked.SetStacked(*m_pFace);
    stacked.LockAndFall();
    EXPECT_EQ(stacked.GetState(), StackObject::LOCKED);
}

TEST_F(OnATurnedFace, WithoutACubeTheObjectStillFallsButAsksNoGameAndPicksNoShader) {
    std::unique_ptr<StackObject> o(StackObject::Create(nullptr, 9, 1));
    // Made without Launch, so axis, height and state are set by hand and the object never gets a
    // cube.
    o->SetAxis(2);
    o->SetHeight(3.0f);
    o->SetFalling();
    // Frozen would mean the grey shader if there were a cube to get it from. Here the update has
    // to leave the shader null.
    o->Freeze();
    o->UpdateLogic(1.0f);
    EXPECT_FLOAT_EQ(o->GetHeight(), 2.0f);
    EXPECT_EQ(o->GetShader(), nullptr);
    // The fixture's game exists all the same; the object has no way to it and must not have asked
    // it.
    EXPECT_EQ(m_pGame->minHeightAsked, 0);
}

TEST_F(OnATurnedFace, JugglingAndShakingPlaceTheObjectAlongItsFace) {
    StackObject& o = Launch(6, 1.0f);
    m_pFace->stackHeight = 1.0f;
    o.SetStacked(*m_pFace);
    // Face 3 is -Z: the component after z is x.
    o.Shuffle(0.5f, false, 0.8f, 0.0f);
    // Along the face the offset adds to the height: -(1.2 + 1.0 + 0.5) = -2.7. The 0.8 goes
    // sideways, to x.
    EXPECT_EQ(Position(o), eng::Vec3f(0.8f, 0, -2.7f));
    // With false the offset only shows in the position, and the stored height stays as it was.
    EXPECT_FLOAT_EQ(o.GetHeight(), 1.0f);
    o.Shuffle(1.0f, true, 0.0f, 0.0f);
    // With true the offset is kept: 1.0 + 1.0 = 2.0. The 0.5 of the earlier call has left no
    // trace, or this would be 2.5.
    EXPECT_FLOAT_EQ(o.GetHeight(), 2.0f);
    o.Shake(0.1f, 0.2f, 0.3f);
    // Shaking adds to the cube's own x, y and z and does not turn with the face. On face 3 a
    // positive z therefore moves the object inwards, from -3.2 to -2.9.
    EXPECT_EQ(Position(o), eng::Vec3f(0.1f, 0.2f, -3.2f + 0.3f));
}

// ---- The chrome shader

struct ShaderCase {
    const char* name;
    int id;
    bool matching;
    bool highlighted;
    int step;
    bool frozen;
    bool collaborative;
    int owner;  // the game is player 1's
    int state;  // FALLING (flying in), ASCENDING or STACKED
    int slot;   // -1: none
};

// The rows also fix which reason wins. A matching animal is untinted whatever else holds; then the
// highlight decides, even when its step gives no tint to a frozen object; then frozen; and last
// the partner's tint, which needs collaborative play.
const ShaderCase kShaderCases[] = {
    {"plain stacked animal", 4, false, false, 0, false, false, 1, StackObject::STACKED, -1},
    {"frozen", 4, false, false, 0, true, false, 1, StackObject::STACKED, 0},
    {"frozen bomb", 37, false, false, 0, true, false, 1, StackObject::STACKED, 0},
    {"highlight step 0 red", 4, false, true, 0, true, false, 1, StackObject::STACKED, 2},
    {"highlight step 1 magenta", 4, false, true, 1, false, false, 1, StackObject::STACKED, 6},
    {"highlight step 2 yellow", 50, false, true, 2, false, false, 1, StackObject::STACKED, 4},
    {"highlight step 3 purple", 4, false, true, 3, false, false, 1, StackObject::STACKED, 5},
    {"highlight step 4 blue", 4, false, true, 4, false, false, 1, StackObject::STACKED, 1},
    {"highlight step 5 green", 4, false, true, 5, false, false, 1, StackObject::STACKED, 3},
    {"highlight step 6 none", 4, false, true, 6, true, false, 1, StackObject::STACKED, -1},
    {"matching animal shows untinted", 4, true, true, 0, true, true, 2, StackObject::STACKED, -1},
    {"matching bomb is no animal", 38, true, false, 0, true, false, 1, StackObject::STACKED, 0},
    {"own object in collaborative play", 4, false, false, 0, false, true, 1, StackObject::STACKED, -1},
    {"partner's object stacked", 4, false, false, 0, false, true, 2, StackObject::STACKED, 2},
    {"partner's object rising off its face", 4, false, false, 0, false, true, 2, StackObject::ASCENDING, 2},
    {"partner's object flying in", 4, false, false, 0, false, true, 2, StackObject::FALLING, 8},
    {"partner's frozen object", 4, false, false, 0, true, true, 2, StackObject::STACKED, 0},
    {"competitor's object", 4, false, false, 0, false, false, 2, StackObject::STACKED, -1},
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
void PrintTo(const ShaderCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class ShaderChoice : public OnATurnedFace, public ::testing::WithParamInterface<ShaderCase> {};

TEST_P(ShaderChoice, PicksTheSlotAndHangsTheModelUnderIt) {
    const ShaderCase& c = GetParam();
    // The flags are set before MakeGame, and the face is built again after it, so that face, cube
    // and launched object belong together.
    SetMatchFlags(c.collaborative ? MATCH_COLLABORATIVE : 0);
    MakeGame();
    m_pFace = std::make_unique<TestFace>(*m_pCube, 3);
    m_pGame->balanceStep = c.step;
    StackObject& o = Launch(c.id, 2.0f, c.owner);
    if (c.state != StackObject::FALLING) o.SetStacked(*m_pFace);
    // Ascending starts from a stacked object, so these rows pass through SetStacked first.
    if (c.state == StackObject::ASCENDING) o.SetAscending(1.0f);
    if (c.frozen) o.Freeze();
    if (c.highlighted) o.HighLight();
    // Only animals can be marked as matching. For the bomb row this is skipped, and the bomb keeps
    // its grey.
    if (c.matching && o.IsKindOf(Animal::GetClassType())) static_cast<Animal&>(o).SetMatching();
    eng::Group* before = ParentNode(o);
    o.UpdateShader();
    Shader* expected = c.slot >= 0 ? m_pGame->shaders.GetShader(c.slot) : nullptr;
    // Without this, a missing shader would make expected null and the row would pass as if no tint
    // were wanted.
    ASSERT_TRUE(c.slot < 0 || expected != nullptr);
    EXPECT_EQ(o.ChooseShaderSlot(), c.slot);
    EXPECT_EQ(o.GetShader(), expected);
    if (expected != nullptr) {
        EXPECT_EQ(ParentNode(o), static_cast<eng::Group*>(static_cast<ShaderChrome*>(expected)->GetNode()));
    } else {
        EXPECT_EQ(ParentNode(o), before) << "an untinted model stays where it hangs";
    }
    // Back to no tint: straight under the cube's own model.
    o.UnFreeze();
    o.UnHighLight();
    // Clearing the flags turns a partner's object into a competitor's, which has no tint. It also
    // keeps them from reaching later tests. Matching needs no undoing, as it gives no tint anyway.
    SetMatchFlags(0);
    o.UpdateShader();
    EXPECT_EQ(o.GetShader(), nullptr);
    // A model that never hung under a shader was checked above to have stayed where it was, so
    // only a tinted one has to come back.
    if (expected != nullptr) {
        EXPECT_EQ(ParentNode(o), CubeNode());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShaderChoice, ::testing::ValuesIn(kShaderCases),
                         [](const ::testing::TestParamInfo<ShaderCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "partner's object flying in" becomes "partner_s_object_flying_in".
                             // Two cases must not end up with the same name.
                             std::string name = info.param.name;
                             // The cast below matters: isalnum is undefined for a negative char.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(OnATurnedFace, AFrozenObjectRestackedOnAnotherFaceGetsItsGreyBack) {
    StackObject& o = Launch(14, 1.0f);
    o.SetStacked(*m_pFace);
    o.Freeze();
    o.UpdateLogic(kStep);
    Shader* grey = m_pGame->shaders.GetShader(0);
    ASSERT_EQ(o.GetShader(), grey);
    // A balance moves it to another face, which hangs it under the cube again (out of its
    // shader).
    TestFace other(*m_pCube, 0);
    // The object is still frozen; only its place under the shader is lost. The null shader checked
    // next is what makes the following update hang it there again.
    o.SetStacked(other);
    EXPECT_EQ(o.GetShader(), nullptr);
    o.UpdateLogic(kStep);
    EXPECT_EQ(o.GetShader(), grey);
    EXPECT_EQ(ParentNode(o), static_cast<eng::Group*>(static_cast<ShaderChrome*>(grey)->GetNode()));
}

}  // namespace
