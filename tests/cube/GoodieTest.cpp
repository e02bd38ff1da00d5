// Goodies (their rise, life and what collecting one does) and juggle balls (their
// grow-wait-fade life, points and the clear bonuses that make them), on a real cube.
#include <gtest/gtest.h>

#include "CubeHost.h"
#include "cube/Animal.h"
#include "cube/Goodie.h"
#include "cube/JuggleBall.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

int Count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

}  // namespace

using GoodieTest = CubeTest;

// ---------------------------------------------------------------------------------------------
// Goodies

TEST_F(GoodieTest, ACubeClearPrizeRisesFromBelowTheSurfaceAndStays) {
    // The prize starts one unit below the surface and rises 2.4, ending at 1.4. At 60 frames a
    // second the 0.8 s rise takes 48 frames, so it still tumbles after 30 and is still after 50.
    Face(0)->AddGoodie(36, -1.0f);
    const Goodie* g = Face(0)->GetGoodies().front();
    EXPECT_EQ(g->GetState(), Goodie::TUMBLING);
    Run(30);
    EXPECT_EQ(g->GetState(), Goodie::TUMBLING);
    Run(20);
    EXPECT_EQ(g->GetState(), Goodie::STILL);
    EXPECT_NEAR(g->GetHeight(), 1.4f, 1e-4f);
    // Ten more frames show that the height holds once the rise is over.
    Run(10);
    EXPECT_NEAR(g->GetHeight(), 1.4f, 1e-4f);
    // Height counts from the surface and position 0 points along y, so the model sits at the
    // cube's size plus the height.
    const eng::Vec3f at = *g->GetModel()->GetPosition();
    EXPECT_NEAR(at.y, RotaCube::CUBESIZE + 1.4f, 1e-4f);
}

// The rise takes 0.8 s whatever the frame steps are.
TEST_F(GoodieTest, AGoodieReleasedByALandingAnimalRisesFromAboveIt) {
    for (float dt : {1.0f / 60.0f, 0.1f, 0.3f}) {
        // A fresh host for each step size, so that every landing meets the same stack of two and
        // the same height.
        MakeHost();
        Place(2, "20 21");
        StackObject* o = MakeFalling(8, 2, 2.0f);
        Goodie* g = new Goodie(Game(), "lollyy", Cube(), 2, 0.0f, 8);
        Animal::Cast(o)->AttachGoodie(g);
        o->UpdateLogic(0.0f);  // the carrier places it one size above itself
        EXPECT_FLOAT_EQ(g->GetHeight(), 3.0f);
        // The landing releases the goodie, which rises 2.4 from where it was carried: 3.0 becomes
        // 5.4. The stack takes the object over, so the test does not delete it.
        Face(2)->StackFallingObject(o);
        // Enough steps to pass 0.8 s at any size: with 0.3 it is 3 + 1 = 4 steps, or 1.2 s. A step
        // that overshoots the end must still leave the goodie at exactly the final height.
        Run(static_cast<int>(1.0f / dt) + 1, dt);
        EXPECT_NEAR(g->GetHeight(), 5.4f, 1e-4f) << dt;
    }
}

// A life of 1.7 s is 102 frames, so the goodie is not fading at 100 and is at 104. The fade lasts
// about another 60 frames: it is still on the face at 162 and gone by 166. The sound and the pop
// belong to the leaving, not to the start of the fade.
TEST_F(GoodieTest, AGoodieFadesAtTheEndOfItsRowsLifeAndLeavesWithAPop) {
    Face(1)->AddGoodie(36, -1.0f);  // life 1.7 s
    const Goodie* g = Face(1)->GetGoodies().front();
    Run(100);
    EXPECT_NE(g->GetState(), Goodie::FADING);
    Run(4);
    EXPECT_EQ(g->GetState(), Goodie::FADING);
    Run(58);
    EXPECT_EQ(Face(1)->GetGoodies().size(), 1u);
    EXPECT_EQ(Count(Game().sounds.Spots(), eSpotGoodieDisappears), 0);
    Run(4);
    EXPECT_TRUE(Face(1)->GetGoodies().empty());
    EXPECT_EQ(Count(Game().sounds.Spots(), eSpotGoodieDisappears), 1);
    EXPECT_EQ(ctest::ParticleKinds(Game().scene), std::vector<int>{ParticleTemplate::POP});
}

TEST_F(GoodieTest, FadingTheCubesGoodiesFadesEveryFacesAndItsBall) {
    Face(0)->AddGoodie(3, 0.0f);
    Face(4)->AddGoodie(4, 0.0f);
    Face(4)->ProduceJuggleBallBonus();
    Cube().FadeOutGoodies();
    EXPECT_EQ(Face(0)->GetGoodies().front()->GetState(), Goodie::FADING);
    EXPECT_EQ(Face(4)->GetGoodies().front()->GetState(), Goodie::FADING);
    EXPECT_TRUE(Face(4)->GetJuggleBall()->GetSequence().IsFading());
    // 63 frames are just over the one second a fade takes. The goodies leave their faces, while
    // the ball object stays on its face and merely can no longer be picked up.
    Run(63);
    EXPECT_TRUE(Face(0)->GetGoodies().empty());
    EXPECT_FALSE(Face(4)->GetJuggleBall()->CanBePickedUp());
}

// One row of the collecting table: the goodie and collector ids, the match they meet in, and what
// must follow. An attack is expected only with more than one player and without the collaborative
// flag.
struct CollectCase {
    const char* name;
    int goodie;
    int collector;
    int players;
    int flags;
    bool explodes;
    float multiplier;  // of the collector's drop, after
    int queued;        // the id queued next, -1 none
    int sent;          // the attack sent, -1 none
    int score;         // points added
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the bytes of the struct.
void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each row, so the fixture's own state does not carry over
// from one row to the next.
class CollectTest : public CubeTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectTest, CollectingAGoodieScoresAndActs) {
    const CollectCase& c = GetParam();
    // Player count and flags are set before the collision because they decide whether an attack
    // goodie sends anything.
    SetPlayerCount(c.players);
    SetMatchFlags(c.flags);
    Face(3)->AddGoodie(c.goodie, 2.0f);
    // The collector is 0.4 above the goodie, inside the half-object reach.
    StackObject* o = MakeFalling(c.collector, 3, 2.4f);
    Face(3)->CheckForGoodieCollision(Game(), *o);

    EXPECT_TRUE(Face(3)->GetGoodies().empty());
    EXPECT_EQ(o->IsExploding(), c.explodes);
    EXPECT_FLOAT_EQ(o->GetDropMultiplier(), c.multiplier);
    // The size is asserted before the element is read, so an empty queue ends the test instead of
    // indexing past its end.
    ASSERT_EQ(Game().queued.size(), c.queued >= 0 ? 1u : 0u);
    if (c.queued >= 0) {
        EXPECT_EQ(Game().queued[0].id, c.queued);
    }
    ASSERT_EQ(Game().sent.size(), c.sent >= 0 ? 1u : 0u);
    if (c.sent >= 0) {
        EXPECT_EQ(Game().sent[0].id, c.sent);
    }
    // Every row that sends an attack has flags 0, so despite its name this sound goes with attacks
    // in ordinary play, and it stays silent in the collaborative row.
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoSendObjectInCollaborative), c.sent >= 0 ? 1 : 0);
    EXPECT_EQ(Game().record.m_Score.GetPoints(), c.score);
    // The points shown come from the goodie's attribute row and the score from the table, so the
    // two are checked apart. There is exactly one entry even when the collector explodes.
    EXPECT_EQ(Game().ShownPoints(), std::vector<int>{Goodie::GetAttributes(c.goodie).points});
    EXPECT_EQ(Game().record.m_Statistics.m_GoodiesCollected, 1);
    EXPECT_EQ(Count(Game().sounds.Spots(), eSpotGoodieCollected), 1);
    // Only the dust is counted, which leaves room for other effects such as those of an exploding
    // collector.
    std::vector<int> particles = ctest::ParticleKinds(Game().scene);
    EXPECT_EQ(Count(particles, ParticleTemplate::SPARKLY_DUST), 1);
    const bool animal = c.collector < 36;
    // Ids below 36 count as animals here. An animal blown up by the goodie is also skipped, while
    // a bomb such as 38 is not, though both add one to the exploded count.
    EXPECT_EQ(Game().skippedIds, c.explodes && animal ? std::vector<int>{c.collector} : std::vector<int>{});
    EXPECT_EQ(Game().record.m_Score.m_ObjectsExploded, c.explodes ? 1 : 0);
    delete o;
}

// The attack ids do not keep step with the goodie ids: 42, 43 and 44 send 99, 100 and 101, but 45
// sends 105 and 46 sends 102, so no fixed offset can replace the mapping. The last two rows use
// attack goodies that score without sending, once for a lone player and once in collaborative
// play. Names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Goodies, CollectTest,
                         ::testing::Values(CollectCase{"Sweet", 4, 7, 1, 0, false, 1.0f, -1, -1, 200},
                                           CollectCase{"BulletOnAnAnimal", 15, 7, 1, 0, true, 1.0f, -1, -1, 300},
                                           CollectCase{"BulletOnABomb", 15, 38, 1, 0, true, 1.0f, -1, -1, 300},
                                           CollectCase{"Faster", 16, 7, 1, 0, false, 1.5f, -1, -1, 200},
                                           CollectCase{"Slower", 17, 7, 1, 0, false, 0.5f, -1, -1, 200},
                                           CollectCase{"Waiting", 18, 7, 1, 0, false, 0.25f, -1, -1, 200},
                                           CollectCase{"SmartBombNext", 10, 7, 1, 0, false, 1.0f, 54, -1, 500},
                                           CollectCase{"BalanceQueuesNothing", 12, 7, 1, 0, false, 1.0f, -1, -1, 500},
                                           CollectCase{"TimeBombNext", 27, 7, 1, 0, false, 1.0f, 43, -1, 300},
                                           CollectCase{"BlockerAttack", 42, 7, 2, 0, false, 1.0f, -1, 99, 50},
                                           CollectCase{"SlowerAttack", 43, 7, 3, 0, false, 1.0f, -1, 100, 100},
                                           CollectCase{"AxesAttack", 44, 7, 2, 0, false, 1.0f, -1, 101, 150},
                                           CollectCase{"ExpanderAttack", 45, 7, 2, 0, false, 1.0f, -1, 105, 200},
                                           CollectCase{"FasterAttack", 46, 7, 2, 0, false, 1.0f, -1, 102, 250},
                                           CollectCase{"ConcurrentAttack", 47, 7, 4, 0, false, 1.0f, -1, 103, 300},
                                           CollectCase{"AttackAlone", 42, 7, 1, 0, false, 1.0f, -1, -1, 50},
                                           CollectCase{"AttackTogether", 45, 7, 2, MATCH_COLLABORATIVE, false, 1.0f, -1,
                                                       -1, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoodieTest, OnlyGoodiesWithinHalfAnObjectOfTheCollectorAreCollected) {
    Face(0)->AddGoodie(1, 1.0f);
    Face(0)->AddGoodie(2, 2.0f);
    Face(0)->AddGoodie(3, 3.5f);
    // The distances are 1.5, 0.5 and 1.0, so only goodie 2 is taken. It lies exactly on the limit,
    // which is therefore inclusive.
    StackObject* o = MakeFalling(7, 0, 2.5f);
    Face(0)->CheckForGoodieCollision(Game(), *o);
    std::vector<int> left;
    for (const Goodie* g : Face(0)->GetGoodies()) left.push_back(g->GetGoodie());
    EXPECT_EQ(left, (std::vector<int>{1, 3}));
    delete o;
}

TEST_F(GoodieTest, ASlowedObjectKeepsItsSlowerDropUntilADropDoublesIt) {
    Face(0)->AddGoodie(18, 5.0f);
    StackObject* o = MakeFalling(7, 0, 5.0f);
    Face(0)->CheckForGoodieCollision(Game(), *o);
    // The doubling starts from the slowed multiplier: 0.25 becomes 0.5, still slower than an
    // untouched object's 1.
    o->Drop(o->GetDropMultiplier() * 2.0f);
    EXPECT_FLOAT_EQ(o->GetDropMultiplier(), 0.5f);
    delete o;
}

TEST_F(GoodieTest, AppearSoundsByKind) {
    // These two are built directly and never given to a face, so the test's own scope ends their
    // lives.
    Goodie mutator(Game(), "thisfast", Cube(), 0, 0.0f, 16);
    Goodie sweet(Game(), "coing", Cube(), 0, 0.0f, 0);
    mutator.PlayAppearSoundEffect(&Game().sounds);
    sweet.PlayAppearSoundEffect(&Game().sounds);
    ASSERT_EQ(Game().sounds.plays.size(), 2u);
    EXPECT_EQ(Game().sounds.plays[0].id, eSpotMutatorAppears);
    // The mutator sounds from the cube's centre, the sweet from the surface of its own face.
    EXPECT_TRUE(Game().sounds.plays[0].at == (eng::Vec3f{0, 0, 0}));
    EXPECT_EQ(Game().sounds.plays[1].id, eSpotGoodieAppears);
    EXPECT_TRUE(Game().sounds.plays[1].at == (eng::Vec3f{0, RotaCube::CUBESIZE, 0}));
    // A null player must be accepted; the check is simply that the call returns.
    sweet.PlayAppearSoundEffect(nullptr);
}

TEST_F(GoodieTest, FiringBulletsPutsAnExplodingGoodieAtEveryStacksTop) {
    Place(0, "3 4");
    Cube().FireBullets();
    for (int p = 0; p < 6; ++p) {
        ASSERT_EQ(Face(p)->GetGoodies().size(), 1u) << p;
        EXPECT_EQ(Face(p)->GetGoodies().front()->GetGoodie(), 15);
        // The two objects at position 0 make its stack 2 high, so its goodie starts there, and on
        // the empty faces at 0.
        EXPECT_FLOAT_EQ(Face(p)->GetGoodies().front()->GetHeight(), p == 0 ? 2.0f : 0.0f);
    }
    // Clearing takes effect at once, with no frames run, unlike fading the goodies out.
    Cube().ClearGoodies();
    for (int p = 0; p < 6; ++p) EXPECT_TRUE(Face(p)->GetGoodies().empty());
}

// A carried goodie goes with its animal.
TEST_F(GoodieTest, AnAnimalDeletedWithItsGoodieTakesItAlong) {
    StackObject* o = MakeFalling(8, 2, 4.0f);
    Animal::Cast(o)->AttachGoodie(new Goodie(Game(), "lollyy", Cube(), 2, 0.0f, 8));
    // The goodie was made at height 0 and only follows its carrier during an update, so both
    // heights are read after the frame.
    o->UpdateLogic(kFrame);
    EXPECT_NEAR(Animal::Cast(o)->GetAttachedGoodie()->GetHeight(), o->GetHeight() + 1.0f, 1e-5f);
    delete o;
}

// ---------------------------------------------------------------------------------------------
// Juggle balls and clear bonuses

class JuggleBallTest : public CubeTest {
protected:
    // Clears the face at position inside the next update, as an expiry does.
    void ClearInNextUpdate(int position) {
        // Everything on the face is set exploding, one frame passes, and only then are the bonuses
        // looked for. The flight of a game keeps the same order: update first, bonus check after.
        for (StackObject* o : Face(position)->GetStack()) o->Explode(false, false, 42, 0.08f, 1);
        Run(1);
        Cube().CheckForClearBonuses(Game());
    }
};

TEST_F(JuggleBallTest, ClearingOneFaceGivesABallAndTwoHundredWithXTwo) {
    // The object at position 4 keeps the cube from being empty, so this counts as one face cleared
    // and not as the whole cube.
    Place(2, "3");
    Place(4, "5");
    Run(1);
    ClearInNextUpdate(2);
    ASSERT_NE(Face(2)->GetJuggleBall(), nullptr);
    EXPECT_EQ(Face(4)->GetJuggleBall(), nullptr);
    EXPECT_EQ(Game().ShownPoints(), std::vector<int>{200});
    EXPECT_EQ(Game().Multipliers(), std::vector<float>{2.0f});
    // The points appear one unit along the face's direction, while the ball itself sits on the
    // surface.
    EXPECT_TRUE(Game().fadingPoints.back().at == (eng::Vec3f{1, 0, 0}));
    EXPECT_EQ(Game().record.m_Statistics.m_FacesCleared, 1);
    EXPECT_EQ(Count(Game().sounds.Spots(), eSpotJugglingBallAppears), 1);
    EXPECT_TRUE(*Face(2)->GetJuggleBall()->GetModel()->GetPosition() == (eng::Vec3f{RotaCube::CUBESIZE, 0, 0}));
    // Nothing more while the face stays clear.
    Run(1);
    Cube().CheckForClearBonuses(Game());
    EXPECT_EQ(Game().record.m_Statistics.m_FacesCleared, 1);
}

TEST_F(JuggleBallTest, ClearingTheLastFaceGivesXFiveAndTheSixPrizes) {
    // With nothing on the other faces, clearing this one empties the cube. The multipliers then
    // hold a single 5, without the 2 of a lone face.
    Place(4, "5");
    Run(1);
    ClearInNextUpdate(4);
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoCubeClears), 1);
    EXPECT_EQ(Game().Multipliers(), std::vector<float>{5.0f});
    EXPECT_EQ(Game().record.m_Statistics.m_CubeCleared, 1);
    for (int p = 0; p < 6; ++p) {
        ASSERT_EQ(Face(p)->GetGoodies().size(), 1u);
        EXPECT_EQ(Face(p)->GetGoodies().front()->GetGoodie(), 36 + p);
        // The prize ids run from 36 at position 0 to 41 at position 5. No frame has passed since
        // they were made, so they are still at their starting height below the surface.
        EXPECT_FLOAT_EQ(Face(p)->GetGoodies().front()->GetHeight(), -1.0f);
    }
    // The face that was just cleared still earns its ball; one that was empty from the start does
    // not.
    EXPECT_NE(Face(4)->GetJuggleBall(), nullptr);
    EXPECT_EQ(Face(0)->GetJuggleBall(), nullptr);
}

TEST_F(JuggleBallTest, ABallGrowsWaitsAndFadesInSevenSecondsThenIsGone) {
    Face(1)->ProduceJuggleBallBonus();
    JuggleBall* ball = Face(1)->GetJuggleBall();
    Model* model = ball->GetModel();
    Run(30);
    // The ball grows from a tenth to full size in 60 frames, and after 30 the model shows the
    // 29th: 0.1 + 0.9 * 29 / 60 = 0.535. One frame is worth 0.015, far more than the tolerance, so
    // being a frame off would fail.
    EXPECT_NEAR(model->GetMatrix()->Row(0).Length(), 0.1f + 0.9f * 29.0f / 60.0f, 1e-3f);
    // This makes 390 frames, or 6.5 s, with the ball still there to take. The next 35 bring it to
    // about 7.1 s, past its end.
    Run(60 * 6);
    EXPECT_TRUE(ball->CanBePickedUp());
    Run(35);
    EXPECT_FALSE(ball->CanBePickedUp());
    EXPECT_EQ(ball->GetModel(), nullptr);
    // The ball object outlives its model, so a collision at a collecting height must still find
    // nothing to take.
    StackObject* o = MakeFalling(7, 1, 0.5f);
    Face(1)->CheckForJuggleBallCollision(Game(), *o);
    EXPECT_TRUE(Game().juggleBalls.empty());
    delete o;
}

struct BallCase {
    int position;
    int points;
};

TEST_F(JuggleBallTest, ABallCollectedEvenWhileFadingGivesItsFacesPoints) {
    for (BallCase c :
         {BallCase{0, 300}, BallCase{1, 100}, BallCase{2, 200}, BallCase{3, 600}, BallCase{4, 500}, BallCase{5, 400}}) {
        // A fresh host empties the recorded points and balls, which are compared below as whole
        // lists of one.
        MakeHost();
        Face(c.position)->ProduceJuggleBallBonus();
        Face(c.position)->GetJuggleBall()->SetToFade();
        // 50 frames are 0.83 s, inside the one second of fading, so the ball can still be taken.
        Run(50);
        StackObject* above = MakeFalling(7, c.position, 1.0f);
        Face(c.position)->CheckForJuggleBallCollision(Game(), *above);
        EXPECT_TRUE(Game().juggleBalls.empty()) << "at height 1 it has passed";
        StackObject* o = MakeFalling(7, c.position, 0.5f);
        Face(c.position)->CheckForJuggleBallCollision(Game(), *o);
        EXPECT_EQ(Game().ShownPoints(), std::vector<int>{c.points}) << c.position;
        EXPECT_EQ(Game().juggleBalls, std::vector<int>{c.position});
        EXPECT_TRUE(Face(c.position)->WasJuggleBallCollected());
        EXPECT_EQ(Count(Game().sounds.Spots(), eSpotJugglingBallCollected), 1);
        delete above;
        delete o;
    }
}

TEST_F(JuggleBallTest, AFaceClearedAgainGetsAFreshBallUnlessItsBallWasCollected) {
    Face(0)->ProduceJuggleBallBonus();
    // The first ball is 3 s old when the second clearing replaces it. Five seconds later it would
    // be 8 s old and gone, while the fresh one is only 5 s old.
    Run(60 * 3);
    Face(0)->ProduceJuggleBallBonus();
    EXPECT_FALSE(Face(0)->GetJuggleBall()->GetSequence().IsFading());
    Run(60 * 5);
    EXPECT_TRUE(Face(0)->GetJuggleBall()->CanBePickedUp()) << "the fresh ball lives its own seven seconds";
    StackObject* o = MakeFalling(7, 0, 0.5f);
    Face(0)->CheckForJuggleBallCollision(Game(), *o);
    const JuggleBall* collected = Face(0)->GetJuggleBall();
    Face(0)->ProduceJuggleBallBonus();
    // A collected ball is kept: the same object stays on the face with its collected mark, so
    // clearing the face again cannot earn it twice.
    EXPECT_EQ(Face(0)->GetJuggleBall(), collected);
    EXPECT_TRUE(Face(0)->WasJuggleBallCollected());
    delete o;
}

TEST_F(JuggleBallTest, AllSixCollectedIsTheBonusAndClearingTheBallsStartsAgain) {
    for (int p = 0; p < 6; ++p) {
        Face(p)->ProduceJuggleBallBonus();
        // Checked before this pass's ball is taken, so in the last pass five are collected and the
        // sixth is only present, which is not enough.
        EXPECT_FALSE(Cube().CheckForJuggleBallBonus());
        StackObject* o = MakeFalling(7, p, 0.5f);
        Face(p)->CheckForJuggleBallCollision(Game(), *o);
        delete o;
    }
    EXPECT_TRUE(Cube().CheckForJuggleBallBonus());
    // Clearing removes the balls along with their collected marks, so the bonus has to be earned
    // afresh.
    Cube().ClearJuggleBalls();
    EXPECT_FALSE(Cube().CheckForJuggleBallBonus());
    for (int p = 0; p < 6; ++p) EXPECT_EQ(Face(p)->GetJuggleBall(), nullptr);
}
