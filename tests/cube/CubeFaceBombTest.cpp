// What acts on a face's stack as a whole: bombs, expiry and the fall of what stood on an
// object, power-ups absorbed from the bottom, juggles, and the explosions of one end of every
// stack.
#include <gtest/gtest.h>

#include <cmath>

#include "CubeHost.h"
#include "cube/Animal.h"
#include "cube/Pickup.h"
#include "cube/StackObject.h"
#include "match/GameParameters.h"
#include "render/Model.h"

namespace {

// Frames of a landing's recoil: a juggle asked for during it only ends it.
constexpr int kLandingRecoil = 18;

int Count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

template <typename Counter> int BombTotal(const Counter& c) {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += c.m_Counts[i];
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bombs

struct BombRow {
    int id;
    int power;
    bool up, down, allSided;
    int counter;  // 0 none, 1 plain bomb, 2 time bomb
    int colour;
    float multiplier;  // shown when it goes off; 0 none
};

// The bomb ids as the game's bomb table gives them.
constexpr BombRow kBombs[] = {
    {36, 1, false, true, false, 1, 0, 2}, {37, 2, false, true, false, 1, 1, 4}, {38, 3, false, true, false, 1, 3, 6},
    {39, 4, false, true, false, 1, 2, 5}, {40, 5, false, true, false, 1, 4, 7}, {41, 1, true, false, false, 2, 0, 3},
    {42, 2, true, false, false, 2, 1, 5}, {43, 3, true, false, false, 2, 3, 7}, {44, 4, true, false, false, 2, 2, 6},
    {45, 5, true, false, false, 2, 4, 8}, {46, 1, false, false, true, 0, 0, 0}, {47, 2, false, false, true, 0, 0, 0},
    {48, 1, true, true, false, 0, 0, 0},  {49, 2, true, true, false, 0, 0, 0},
};

struct BombCase {
    BombRow bomb;
    int place;  // objects under the bomb, of four animals
};

std::string BombCaseName(const ::testing::TestParamInfo<BombCase>& info) {
    static const char* const places[] = {"AtTheBottom", "", "InTheMiddle", "", "AtTheTop"};
    return "Bomb" + std::to_string(info.param.bomb.id) + places[info.param.place];
}

std::vector<BombCase> AllBombCases() {
    std::vector<BombCase> cases;
    for (const BombRow& row : kBombs)
        for (int place : {0, 2, 4}) cases.push_back({row, place});
    return cases;
}

void PrintTo(const BombCase& c, std::ostream* os) { *os << "bomb " << c.bomb.id << " above " << c.place; }

class BombPassTest : public CubeTest, public ::testing::WithParamInterface<BombCase> {};

// Four animals (ids 1 to 4) with the bomb among them. Once it has gone off and the rest has
// fallen back, what is left, what was counted and what had its twin asked for follow the
// bomb's power and directions.
TEST_P(BombPassTest, ABombBlastsItsPowerOfNeighboursInItsDirections) {
    const BombRow& b = GetParam().bomb;
    const int place = GetParam().place;
    std::vector<int> animals = {1, 2, 3, 4};
    std::string tokens;
    for (int i = 0; i < 4; ++i) {
        if (i == place) tokens += std::to_string(b.id) + " ";
        tokens += std::to_string(animals[i]) + " ";
    }
    if (place == 4) tokens += std::to_string(b.id);
    Place(0, tokens);
    Run(60 * 8);

    // The animals blasted: below the bomb from the nearest down, above it from the nearest up;
    // an all-sided bomb takes the top of the face once per power after it has gone.
    std::vector<bool> blasted(4, false);
    if (b.allSided) {
        for (int k = 0; k < b.power; ++k) blasted[3 - k] = true;
    } else {
        for (int k = 0; k < b.power; ++k) {
            if (b.down && place - 1 - k >= 0) blasted[place - 1 - k] = true;
            if (b.up && place + k < 4) blasted[place + k] = true;
        }
    }
    std::string left;
    std::vector<int> skipped;
    for (int i = 0; i < 4; ++i) {
        if (blasted[i]) {
            skipped.push_back(animals[i]);
        } else {
            left += (left.empty() ? "" : " ") + std::to_string(animals[i]);
        }
    }
    EXPECT_EQ(Describe(0), left);
    std::vector<int> asked = Game().skippedIds;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, skipped);

    const Statistics& s = Game().record.m_Statistics;
    // Blasts count each object cleared; the all-sided explosions of the tops do not.
    EXPECT_EQ(s.m_ObjectsCleared, b.allSided ? 0 : static_cast<int>(skipped.size()));
    EXPECT_EQ(BombTotal(s.m_Bombs), b.counter == 1 ? 1 : 0);
    EXPECT_EQ(BombTotal(s.m_TimeBombs), b.counter == 2 ? 1 : 0);
    if (b.counter == 1) {
        EXPECT_EQ(s.m_Bombs.m_Counts[b.colour], 1);
    }
    if (b.counter == 2) {
        EXPECT_EQ(s.m_TimeBombs.m_Counts[b.colour], 1);
    }
    EXPECT_EQ(Game().Multipliers(), b.multiplier > 0 ? std::vector<float>{b.multiplier} : std::vector<float>{});
}

INSTANTIATE_TEST_SUITE_P(Bombs, BombPassTest, ::testing::ValuesIn(AllBombCases()), BombCaseName);

TEST_F(CubeTest, ABombStacksAndGoesOffInTheNextUpdateTimeBombsAfterTheirFuse) {
    Place(0, "1 2 3 4");
    StackObject* plain = MakeFalling(38, 0, 4.0f);
    Face(0)->StackFallingObject(plain);
    EXPECT_EQ(Describe(0), "1 2 3 4 38");
    Run(1);
    EXPECT_EQ(Describe(0), "1");
    MakeHost();
    Place(0, "5 43 1 2 3 4");
    Run(static_cast<int>(1.7f * 60));
    EXPECT_EQ(Describe(0), "5 43 1 2 3 4");
    Run(6);
    EXPECT_EQ(Describe(0), "5 4:3");
}

// A time bomb blasting a bomb above it: that one is met later in the pass as a bomb that went
// off and blasts its own targets.
TEST_F(CubeTest, BlastsChainUpward) {
    Game().stackLimit = 10;
    Place(0, "5 41");
    Run(60);
    Place(0, "43 6 7 8 9");
    Run(46);
    Run(60 * 6);
    EXPECT_EQ(Describe(0), "5 9");
    EXPECT_EQ(Game().skippedIds, (std::vector<int>{6, 7, 8}));
    const Statistics& s = Game().record.m_Statistics;
    EXPECT_EQ(s.m_ObjectsCleared, 4);
    EXPECT_EQ(s.m_TimeBombs.m_Counts[0], 1);
    EXPECT_EQ(s.m_TimeBombs.m_Counts[3], 1);
    EXPECT_EQ(Game().Multipliers(), (std::vector<float>{3.0f, 7.0f}));
}

// The pass goes up the stack: a time bomb blasted by a bomb above it was met before it went
// off, and leaves in the expiry pass without acting or being counted.
TEST_F(CubeTest, ABombBlastedFromAboveLeavesWithoutActing) {
    Place(0, "41 38 5");
    Run(1);
    Run(60 * 4);
    EXPECT_EQ(Describe(0), "5");
    const Statistics& s = Game().record.m_Statistics;
    EXPECT_EQ(s.m_ObjectsCleared, 1);
    EXPECT_EQ(BombTotal(s.m_TimeBombs), 0);
    EXPECT_EQ(s.m_Bombs.m_Counts[BombCounter::RED], 1);
    EXPECT_TRUE(Game().skippedIds.empty());
}

// A bipolar bomb going off in the same frame as the time bomb under the animal between them:
// the animal goes once, is counted once and has its twin asked for once.
TEST_F(CubeTest, ATargetAlreadyGoingOffIsNotBlastedAgain) {
    Place(0, "41 7 48");
    Run(110);
    EXPECT_EQ(Game().skippedIds, std::vector<int>{7});
    EXPECT_EQ(Game().record.m_Statistics.m_ObjectsCleared, 1);
    EXPECT_EQ(Describe(0), "");
}

TEST_F(CubeTest, ABombSpinsItsTargetsAsAWarningUntilItGoesOff) {
    Place(0, "3 44 4 5");
    Run(1);
    const StackList& stack = Face(0)->GetStack();
    const eng::Matrix4f before = *stack.back()->GetModel()->GetMatrix();
    Cube().UpdateAllModels(0.25f);
    EXPECT_FALSE(*stack.back()->GetModel()->GetMatrix() == before);
    EXPECT_TRUE(*stack.front()->GetModel()->GetMatrix() == *stack.front()->GetModel()->GetMatrix());
}

TEST_F(CubeTest, ABombThatSavesAGreyFaceShowsXTen) {
    Game().stackLimit = 4;
    Place(0, "1 2 3 4");
    Run(1);
    ASSERT_TRUE(Face(0)->IsFrozen());
    Face(0)->StackFallingObject(MakeFalling(36, 0, 4.0f));
    Run(1);
    EXPECT_EQ(Game().Multipliers(), (std::vector<float>{2.0f, 10.0f}));
    EXPECT_EQ(Game().record.m_Statistics.m_LivesSaved, 1);
    EXPECT_EQ(Count(Game().sounds.Spots(), eSpotGreyStackSaved), 1);
}

// Both animals of a merge blasted: each leaves its partner's link as it goes (run under the
// address sanitizer, a partner read once deleted is caught).
TEST_F(CubeTest, BlastingAMergingPairLeavesNothingDangling) {
    Place(0, "3 9 9");
    Run(1);
    ASSERT_TRUE(Face(0)->GetStack().back()->IsMerging());
    Face(0)->StackFallingObject(MakeFalling(37, 0, 3.0f));
    Run(60);
    EXPECT_EQ(Describe(0), "3");
    EXPECT_TRUE(Game().heads.empty());
}

// ---------------------------------------------------------------------------------------------
// Expiry and power-ups

TEST_F(CubeTest, AnExpiredObjectLeavesAndWhatStoodOnItFallsAndRestacks) {
    Place(0, "3 4 5");
    (*std::next(Face(0)->GetStack().begin()))->Explode(false, false, 42, 0.08f, 1);
    Run(1);
    EXPECT_EQ(Describe(0), "3 5:3");
    Run(70);
    EXPECT_EQ(Describe(0), "3 5");
    EXPECT_FLOAT_EQ(Face(0)->GetStack().back()->GetHeight(), 1.0f);
}

TEST_F(CubeTest, APowerUpWaitingAboveTheBottomIsLostAfterItsTime) {
    Place(0, "3 50");
    Run(104);
    EXPECT_EQ(Describe(0), "3 50");
    Run(2);
    EXPECT_EQ(Describe(0), "3");
    EXPECT_EQ(Cube().GetGravitySpeed(), 0);
    EXPECT_EQ(Game().record.m_Statistics.m_PowerUps, 0);
}

TEST_F(CubeTest, APowerUpLandingAtTheBottomIsAbsorbedThenActs) {
    Face(0)->StackFallingObject(MakeFalling(52, 0, 0.0f));
    EXPECT_EQ(Describe(0), "52:6");
    Run(59);
    EXPECT_EQ(Cube().GetRotationLevel(), 0);
    Run(2);
    EXPECT_EQ(Describe(0), "");
    EXPECT_EQ(Cube().GetRotationLevel(), 1);
    EXPECT_EQ(Game().Multipliers(), std::vector<float>{8.0f});
    EXPECT_EQ(Game().record.m_Statistics.m_PowerUps, 1);
}

// Juggled to the bottom, the power-up is absorbed and what stands on it falls once, when the
// absorption begins: not again when it acts.
TEST_F(CubeTest, APowerUpJuggledToTheBottomIsAbsorbedAndTheStackFallsOnce) {
    Game().objectSpeed = 4.0f;
    Place(0, "3 50");
    Run(kLandingRecoil);
    Cube().JuggleUp();
    Run(18);
    // The juggle's closing update let the 3 come down onto the sinking power-up.
    EXPECT_EQ(Describe(0), "50:6 3");
    Run(61);
    EXPECT_EQ(Describe(0), "3");
    EXPECT_EQ(Cube().GetGravitySpeed(), 1);
}

TEST_F(CubeTest, SmartBombsTakeTheBottomAndAllSidedBlastsTheTopOfEveryFace) {
    for (int p = 0; p < 6; ++p) Place(p, "10 11 12");
    Cube().SmartBomb();
    for (int p = 0; p < 6; ++p) EXPECT_EQ(Describe(p), "11:3 12:3") << p;
    Cube().ReverseSmartBomb();
    for (int p = 0; p < 6; ++p) EXPECT_EQ(Describe(p), "11:3") << p;
    EXPECT_EQ(Game().skippedIds.size(), 12u);
}

TEST_F(CubeTest, TheEndsOfAMergingStackStayUntouched) {
    Place(0, "9 9");
    Run(1);
    Face(0)->ExplodeStackTop();
    Face(0)->ExplodeStackBottom();
    EXPECT_EQ(Face(0)->GetStack().size(), 2u);
}

TEST_F(CubeTest, TheGameOverExplosionClearsEveryFaceAndCountsEachObject) {
    for (int p = 0; p < 6; ++p) Place(p, "10 11");
    Cube().Explode();
    EXPECT_TRUE(Cube().IsClear());
    EXPECT_EQ(Game().record.m_Score.m_ObjectsExploded, 12);
}

// ---------------------------------------------------------------------------------------------
// Juggles

struct JuggleCase {
    const char* name;
    const char* stack;
    bool up;
    float speed;
    int frames;  // to the end of the juggle
    const char* after;
};

void PrintTo(const JuggleCase& c, std::ostream* os) { *os << c.name; }

class JuggleTest : public CubeTest, public ::testing::WithParamInterface<JuggleCase> {};

TEST_P(JuggleTest, AJuggleMovesOneEndToTheOtherInItsTime) {
    const JuggleCase& c = GetParam();
    Place(0, c.stack);
    Run(kLandingRecoil);
    while (Cube().GetJuggleSpeed() < c.speed - 1e-4f) Cube().IncJuggleSpeed();
    const bool isExpanded = Face(0)->IsExpanded();
    StackObject* travelling = c.up ? Face(0)->GetStack().back() : Face(0)->GetStack().front();
    if (isExpanded && !c.up) travelling = *std::next(Face(0)->GetStack().begin());
    const eng::Matrix4f facing = *travelling->GetModel()->GetMatrix();
    if (c.up) {
        Cube().JuggleUp();
    } else {
        Cube().JuggleDown();
    }
    Run(c.frames - 1);
    EXPECT_FALSE(Face(0)->IsStill());
    EXPECT_FALSE(Face(0)->IsOkayToStack());
    Run(1);
    EXPECT_TRUE(Face(0)->IsStill());
    EXPECT_EQ(Describe(0), c.after);
    // One whole turn about its right axis: facing out of the face again.
    const eng::Matrix4f& now = *travelling->GetModel()->GetMatrix();
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(now.Row(r).x, facing.Row(r).x, 1e-3f) << r;
        EXPECT_NEAR(now.Row(r).y, facing.Row(r).y, 1e-3f) << r;
        EXPECT_NEAR(now.Row(r).z, facing.Row(r).z, 1e-3f) << r;
    }
    float h = 0.0f;
    for (const StackObject* o : Face(0)->GetStack()) {
        EXPECT_FLOAT_EQ(o->GetHeight(), h);
        h += 1.0f;
    }
}

INSTANTIATE_TEST_SUITE_P(Juggles, JuggleTest,
                         ::testing::Values(JuggleCase{"Up", "1 2 3", true, 1.0f, 18, "3 1 2"},
                                           JuggleCase{"Down", "1 2 3", false, 1.0f, 18, "2 3 1"},
                                           JuggleCase{"UpOverAnExpander", "105 1 2", true, 1.0f, 18, "105 2 1"},
                                           JuggleCase{"DownOverAnExpander", "105 1 2 3", false, 1.0f, 18, "105 2 3 1"},
                                           JuggleCase{"UpAtTopSpeed", "1 2 3", true, 1.3f, 14, "3 1 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeTest, TheSwingCurveSpansThreeTenthsOfASecond) {
    EXPECT_FLOAT_EQ(GetSwingOut(0.0f), 0.0f);
    EXPECT_NEAR(GetSwingOut(0.15f), 1.3f, 1e-6f);
    // At top juggle speed the juggle ends before the curve does.
    EXPECT_NEAR(GetSwingOut(GameParameters::GetJuggleSpeed() / 1.3f), 0.86f, 0.01f);
    // The last step of a juggle at speed 1.0 turns its object only because sin(pi) in floating
    // point is not exactly 0.
    EXPECT_NE(GetSwingOut(GameParameters::GetJuggleSpeed()), 0.0f);
    EXPECT_FLOAT_EQ(GetSwingOut(1.0f), GetSwingOut(GameParameters::GetJuggleSpeed()));
}

TEST_F(CubeTest, AJuggleNeedsTwoObjectsThatAreNoExpander) {
    Place(0, "3");
    Place(1, "105 3");
    Cube().JuggleUp();
    EXPECT_TRUE(Face(0)->IsStill());
    EXPECT_TRUE(Face(1)->IsStill());
    EXPECT_TRUE(Game().sounds.plays.empty());
}

// An object taken away mid-juggle stops it; the next juggle turns its object a whole turn.
TEST_F(CubeTest, AnAbortedJuggleLeavesTheNextOneWhole) {
    Place(0, "1 2");
    Run(kLandingRecoil);
    const eng::Matrix4f facing = *Face(0)->GetStack().back()->GetModel()->GetMatrix();
    Cube().JuggleUp();
    Run(9);
    EXPECT_GT(Face(0)->GetSwingProgress(), 0.4f);
    delete Face(0)->PopObject();
    Run(1);
    EXPECT_TRUE(Face(0)->IsStill());
    EXPECT_EQ(Face(0)->GetSwingProgress(), 0.0f);
    Place(0, "3");
    Run(kLandingRecoil);
    StackObject* travelling = Face(0)->GetStack().back();
    Cube().JuggleUp();
    Run(18);
    EXPECT_EQ(Describe(0), "3 1");
    const eng::Matrix4f& now = *travelling->GetModel()->GetMatrix();
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(now.Row(r).y, facing.Row(r).y, 1e-3f) << r;
        EXPECT_NEAR(now.Row(r).z, facing.Row(r).z, 1e-3f) << r;
    }
}

TEST_F(CubeTest, AJuggleEndingOnAPairMergesItAsACombo) {
    Place(0, "9 3 9");
    Run(kLandingRecoil);
    Cube().JuggleUp();
    Run(18);
    EXPECT_EQ(Game().record.m_Statistics.m_Combos, 1);
    EXPECT_TRUE(Face(0)->GetStack().front()->IsMerging());
    EXPECT_EQ(Game().Multipliers(), std::vector<float>{3.0f});
}
