// A face's stack: measures, landing, merging, grey and dead faces, obfuscation, send-back and
// expanders, on a real cube in a recorded game.
#include <gtest/gtest.h>

#include "CubeHost.h"
#include "cube/Animal.h"
#include "cube/Goodie.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"
#include "render/Model.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

using CubeFaceTest = CubeTest;

// ---------------------------------------------------------------------------------------------
// Measures

struct StackCase {
    const char* name;
    const char* stack;
    // The counts expected from CountStack for one stack. In EveryKind the six ids give 6 in all, 5
    // without the bomb 41, 3 as animals because the blocker 104 and the expander 105 count with
    // them, and 5 without the expander.
    int all, notBomb, animals, notExpander;
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackMeasureTest : public CubeTest, public ::testing::WithParamInterface<StackCase> {};

// The count starts at the lowest stacked object and ends at the next one that is not stacked;
// objects of the run that fail the test do not end it.
TEST_P(StackMeasureTest, CountsTheUnbrokenStackedRunByEachTest) {
    const StackCase& c = GetParam();
    Place(0, c.stack);
    const CubeFace& face = *Face(0);
    EXPECT_EQ(face.CountStack(AllObjects), c.all);
    EXPECT_EQ(face.CountStack(NotBombObjects), c.notBomb);
    EXPECT_EQ(face.CountStack(AnimalObjects), c.animals);
    EXPECT_EQ(face.CountStack(NotExpanderObjects), c.notExpander);
    // The height is the count of all stacked objects in the run, so objects in the air add nothing
    // to it.
    EXPECT_FLOAT_EQ(face.GetStackHeight(), static_cast<float>(c.all));
}

// A falling object at the bottom is passed over, so "38:f 3 4" measures 2. One in the middle stops
// the count: "3 41:f 4 104" measures 1, although stacked objects follow it.
INSTANTIATE_TEST_SUITE_P(Stacks, StackMeasureTest,
                         ::testing::Values(StackCase{"Empty", "", 0, 0, 0, 0},
                                           StackCase{"EveryKind", "3 41 104 50 105 55", 6, 5, 3, 5},
                                           StackCase{"FallingBottomIsSkipped", "38:f 3 4", 2, 2, 2, 2},
                                           StackCase{"FallingMiddleEndsTheRun", "3 41:f 4 104", 1, 1, 1, 1},
                                           StackCase{"BombsAmongAnimals", "41 3 42 4 43", 5, 2, 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two measures part once something falls: the top of the stack is the highest stacked object,
// while the minimum height also leaves room above what is still in the air.
TEST_F(CubeFaceTest, TopOfStackAndMinimumHeightFollowTheFallingObjects) {
    CubeFace& face = *Face(1);
    EXPECT_EQ(face.GetTopOfStack(), nullptr);
    EXPECT_EQ(face.GetMinHeight(nullptr), 0.0f);
    Place(1, "3 4");
    EXPECT_EQ(face.GetTopOfStack()->GetId(), 4);
    EXPECT_EQ(face.GetMinHeight(nullptr), 2.0f);
    Place(1, "5:f");  // at height 5
    EXPECT_EQ(face.GetTopOfStack()->GetId(), 4);
    // The 5 went in at 2 + 3 = 5, and the next object has to stay one size above it, hence 6.
    EXPECT_FLOAT_EQ(face.GetMinHeight(nullptr), 6.0f);
    // The cube asks the face the object is locked to, by its own index.
    StackObject* locked = face.GetStack().back();
    Cube().RotateFaces(RotaCube::ROTATE_UP);
    // Position 1 now names another face, so a lookup by position would measure the wrong stack and
    // not give 6.
    ASSERT_NE(Face(1), &face);
    EXPECT_FLOAT_EQ(Cube().GetMinHeight(locked), 6.0f);
}

struct GreyCase {
    const char* name;
    const char* stack;
    int limit;
    // Grey needs at least limit non-bombs in the unbroken stacked run; dead needs more than limit
    // objects that count as animals, so a dead face is also grey here.
    bool grey, dead;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

class GreyAndDeadTest : public CubeTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyAndDeadTest, AFaceIsGreyAtTheLimitOfNonBombsAndDeadPastItWithAnimals) {
    const GreyCase& c = GetParam();
    Game().stackLimit = c.limit;
    Place(0, c.stack);
    // Place only pushes objects; the frame lets the face judge its stack and the objects take on
    // its look.
    Run(1);
    EXPECT_EQ(Face(0)->IsFrozen(), c.grey);
    EXPECT_EQ(Face(0)->IsDead(), c.dead);
    for (const StackObject* o : Face(0)->GetStack()) EXPECT_EQ(o->IsFrozen(), c.grey) << o->GetId();
}

// "3 41 4 42 5 6 7" has seven objects but five non-bombs, just enough for a limit of 5. With "3 4
// 5 6 7 53" there are six non-bombs but five animals, so the face is grey and lives. A falling 7
// ends the run at four, and the 8 after it is not counted.
INSTANTIATE_TEST_SUITE_P(Faces, GreyAndDeadTest,
                         ::testing::Values(GreyCase{"BelowTheLimit", "3 4 5 6", 5, false, false},
                                           GreyCase{"AtTheLimit", "3 4 5 6 7", 5, true, false},
                                           GreyCase{"BombsDoNotCount", "3 4 41 5 6", 5, false, false},
                                           GreyCase{"BombsDoNotBreakTheRun", "3 41 4 42 5 6 7", 5, true, false},
                                           GreyCase{"PastTheLimitWithAnimals", "3 4 5 6 7 8", 5, true, true},
                                           GreyCase{"BlockersAndExpandersKill", "3 104 105 6 7 8", 5, true, true},
                                           GreyCase{"PowerUpsDoNotKill", "3 4 5 6 7 53", 5, true, false},
                                           GreyCase{"ObjectsInTheAirDoNotCount", "3 4 5 6 7:f 8", 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeFaceTest, AFaceThatTurnsGreySoundsOnceEachTime) {
    Game().stackLimit = 2;
    Place(0, "3 4");
    // Two seconds of staying grey must not repeat the sound, which belongs to the change and not
    // to the state.
    Run(120);
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoGreyStack), 1);
    // One object is below the limit of 2, so the next frame unfreezes the face. The popped object
    // stays alive in the test's hands and is pushed back to cross the limit again.
    StackObject* top = Face(0)->PopObject();
    Run(1);
    EXPECT_FALSE(Face(0)->IsFrozen());
    EXPECT_FALSE(Face(0)->GetStack().front()->IsFrozen());
    Face(0)->Push(top);
    Run(2);
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoGreyStack), 2);
}

TEST_F(CubeFaceTest, ABlindGameKeepsTheGreyLookWhenAFaceUnfreezes) {
    Game().blind = true;
    Game().stackLimit = 2;
    Place(0, "3 4");
    Run(1);
    ASSERT_TRUE(Face(0)->IsFrozen());
    delete Face(0)->PopObject();
    Run(1);
    EXPECT_FALSE(Face(0)->IsFrozen());
    // The face's own state and the look of its objects are separate: here the face is no longer
    // frozen, but the object left on it still looks grey.
    EXPECT_TRUE(Face(0)->GetStack().front()->IsFrozen());
}

// Ten seconds of grey look; its end takes the look off, also on a grey face, but not in a
// blind game.
TEST_F(CubeFaceTest, AnObfuscationGreysTheFaceForTenSeconds) {
    struct Case {
        bool blind;
        int limit;
        bool greyAfter;
    };
    for (Case c : {Case{false, 5, false}, Case{true, 5, true}, Case{false, 2, false}}) {
        MakeHost();
        Game().blind = c.blind;
        Game().stackLimit = c.limit;
        Place(0, "3 4");
        Face(0)->Obfuscate();
        Run(60 * 9);
        EXPECT_TRUE(Face(0)->GetStack().back()->IsFrozen()) << c.blind << c.limit;
        // 540 + 61 frames make 601, one frame more than ten seconds, so the end has surely passed.
        Run(61);
        EXPECT_EQ(Face(0)->GetStack().back()->IsFrozen(), c.greyAfter) << c.blind << c.limit;
        // The grey state follows the stack alone: in the third case it stays on even though the
        // objects have lost the look.
        EXPECT_EQ(Face(0)->IsFrozen(), c.limit == 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Landing and merging

struct MergeCase {
    const char* name;
    int limit;
    int below;  // objects under the landed-on animal: its height
    bool dropped;
    bool frozen;
    bool partners;  // collaborative play, the animals are the partner's
    int startScore;
    int shown;  // the floating number, 0 for none
    // The plain rows fit (limit - below) * 5: 20 for a limit of 6 and a height of 2, doubled to 40
    // by a drop. The host adds the shown number on top of the points the merge gives, so 20 shown
    // makes 40. Past the limit (5 - 6) * 5 takes 5 off and shows nothing. For the partner's
    // animals the score rises by 10000 and the shown 20.
    int score;  // the score after the landing
    bool star;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeTest : public CubeTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, ALandingOnTheSameAnimalMergesAndScores) {
    const MergeCase& c = GetParam();
    if (c.partners) {
        SetMatchFlags(MATCH_COLLABORATIVE);
        SetPlayerCount(2);
    }
    Game().stackLimit = c.limit;
    Game().record.m_Score.AddPoints(c.startScore);
    int owner = c.partners ? 2 : 1;
    std::string stack;
    // The ids 20, 21 and so on all differ from each other and from 7, so only the landing can make
    // a pair.
    for (int i = 0; i < c.below; ++i) stack += std::to_string(20 + i) + " ";
    Place(0, stack + "7@" + std::to_string(owner));
    // Set by hand, because this short stack would not reach its limit, and no frame runs here that
    // could judge the face again.
    if (c.frozen) Face(0)->Freeze(true);
    // The landed-on animal is at height below, so one size higher puts the newcomer directly on
    // top of it.
    StackObject* o = MakeFalling(7, 0, static_cast<float>(c.below + 1), owner);
    if (c.dropped) o->Drop(2.0f);
    // The landing does all the work: merge, points, statistics and sounds are checked without
    // running a frame.
    Face(0)->StackFallingObject(o);

    EXPECT_TRUE(o->IsMerging());
    EXPECT_FALSE(o->HasBeenDropped());
    EXPECT_EQ(Game().ShownPoints(), c.shown > 0 ? std::vector<int>{c.shown} : std::vector<int>{});
    EXPECT_EQ(Game().record.m_Score.GetPoints(), c.score);
    const Statistics& s = Game().record.m_Statistics;
    EXPECT_EQ(s.m_ObjectsCleared, 2);
    EXPECT_EQ(s.m_AnimalsMatched, c.dropped ? 0 : 1);
    EXPECT_EQ(s.m_AnimalsMatchedWithAcceleration, c.dropped ? 1 : 0);
    EXPECT_EQ(s.m_LivesSaved, c.frozen ? 1 : 0);
    // The 10 is shown as a multiplier but does not scale the points: the grey row scores 40, as
    // the plain one does.
    EXPECT_EQ(Game().Multipliers(), c.frozen ? std::vector<float>{10.0f} : std::vector<float>{});
    EXPECT_EQ(Face(0)->GetStar() != nullptr, c.star);
    std::vector<int> spots = Game().sounds.Spots();
    EXPECT_EQ(std::count(spots.begin(), spots.end(), eSpotYellowStarAppears), c.star ? 1 : 0);
    EXPECT_EQ(std::count(spots.begin(), spots.end(), eSpotGreyStackSaved), c.frozen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Merges, MergeTest,
    ::testing::Values(MergeCase{"Plain", 6, 2, false, false, false, 0, 20, 40, false},
                      MergeCase{"Dropped", 6, 2, true, false, false, 0, 40, 80, true},
                      MergeCase{"OnTheFloor", 5, 0, false, false, false, 0, 25, 50, false},
                      MergeCase{"PastTheLimitShowsNothingAndCostsPoints", 5, 6, false, false, false, 100, 0, 95, false},
                      MergeCase{"OnAGreyFace", 6, 2, false, true, false, 0, 20, 40, false},
                      MergeCase{"ThePartnersAnimals", 6, 2, false, false, true, 0, 20, 10020, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeFaceTest, APairInsideTheStackShowsXThreeAndScoresByTheUpperAnimal) {
    Game().stackLimit = 6;
    Place(0, "20 21 9 9 22");
    // Nothing lands here, so the pair is found by the face's own update. The upper 9 is at height
    // 3, which gives (6 - 3) * 5 = 15 shown and 30 scored.
    Run(1);
    EXPECT_EQ(Game().Multipliers(), std::vector<float>{3.0f});
    EXPECT_EQ(Game().ShownPoints(), std::vector<int>{15});
    EXPECT_EQ(Game().record.m_Score.GetPoints(), 30);
    // What stood on the pair falls.
    EXPECT_EQ(Face(0)->GetStack().back()->GetState(), StackObject::LOCKED);
}

TEST_F(CubeFaceTest, AMergingPairGlidesTogetherAndBothLeave) {
    Place(0, "3 9 9");
    Run(60);
    EXPECT_EQ(Describe(0), "3");
    // One head for the pair, not one for each animal.
    ASSERT_EQ(Game().heads.size(), 1u);
    EXPECT_EQ(Game().heads[0].animal, 9);
}

TEST_F(CubeFaceTest, ALandingAnimalReleasesItsGoodieUnlessItMerges) {
    for (bool matching : {false, true}) {
        MakeHost();
        Place(0, "20 7");
        StackObject* o = MakeFalling(matching ? 7 : 8, 0, 2.0f);
        // The goodie passes to the animal here. After the landing it is either among the face's
        // goodies or, on a merge, gone with no appearing sound.
        Animal::Cast(o)->AttachGoodie(new Goodie(Game(), "coing", Cube(), 0, 3.0f, 0));
        Face(0)->StackFallingObject(o);
        EXPECT_EQ(Animal::Cast(o)->GetAttachedGoodie(), nullptr);
        EXPECT_EQ(Face(0)->GetGoodies().size(), matching ? 0u : 1u);
        std::vector<int> spots = Game().sounds.Spots();
        EXPECT_EQ(std::count(spots.begin(), spots.end(), eSpotGoodieAppears), matching ? 0 : 1);
    }
}

TEST_F(CubeFaceTest, TwoMatchingAnimalsFallingTogetherMergeOnceNeighbours) {
    Place(0, "3 9 4 9");
    // The copied list holds the same object pointers, so exploding its third entry acts on the
    // face's own 4.
    StackList stack = Face(0)->GetStack();
    StackList::iterator first, second;
    EXPECT_FALSE(FindPair(stack, first, second));
    // The 4 between them goes: the upper 9 falls and meets the lower one as its neighbour.
    (*std::next(stack.begin(), 2))->Explode(false, false, 42, 0.08f, 1);
    // The first frame removes the 4 and sets the upper 9 falling, which shows as state 3; the
    // second finds the new neighbours and starts the merge.
    Run(1);
    EXPECT_EQ(Describe(0), "3 9 9:3");
    Run(1);
    EXPECT_TRUE(Face(0)->GetStack().back()->IsMerging());
}

// ---------------------------------------------------------------------------------------------
// Stack changes

TEST_F(CubeFaceTest, PopsTakeAnEndAndTheBottomOnesLetTheRestFall) {
    // Both pops return null on an empty face. Otherwise the object leaves the stack and belongs to
    // the caller, which is why the test deletes them.
    CubeFace& face = *Face(0);
    EXPECT_EQ(face.PopObject(), nullptr);
    EXPECT_EQ(face.PopFirst(), nullptr);
    Place(0, "3 4 5");
    StackObject* top = face.PopObject();
    EXPECT_EQ(top->GetId(), 5);
    EXPECT_EQ(Describe(face), "3 4");
    StackObject* bottom = face.PopFirst();
    EXPECT_EQ(bottom->GetId(), 3);
    EXPECT_EQ(Describe(face), "4:3");
    delete top;
    delete bottom;
}

// A taken animal leaves its merge: its partner falls back onto the stack and reads nothing
// of it once it is gone.
TEST_F(CubeFaceTest, PoppingAMergingAnimalBreaksTheMerge) {
    Place(0, "3 9 9");
    Run(1);
    ASSERT_TRUE(Face(0)->GetStack().back()->IsMerging());
    StackObject* top = Face(0)->PopObject();
    EXPECT_FALSE(top->IsMerging());
    delete top;
    EXPECT_FALSE(Face(0)->GetStack().back()->IsMerging());
    // Time for the partner to land again, and for any leftover pointer to the deleted animal to be
    // used.
    Run(120);
    EXPECT_EQ(Describe(0), "3 9");
}

TEST_F(CubeFaceTest, AnExpanderGoesUnderTheStackAtHeightZero) {
    Place(0, "3 4");
    Face(0)->AddExpander();
    EXPECT_EQ(Describe(0), "105 3 4");
    const StackObject* expander = Face(0)->GetStack().front();
    EXPECT_EQ(expander->GetHeight(), 0.0f);
    EXPECT_TRUE(*expander->GetModel()->GetPosition() == (eng::Vec3f{0, RotaCube::CUBESIZE, 0}));
    Run(5);
    std::vector<float> heights;
    for (const StackObject* o : Face(0)->GetStack()) heights.push_back(o->GetHeight());
    // The expander keeps height 0 and the old stack moves up one size, from 0 and 1 to 1 and 2.
    EXPECT_EQ(heights, (std::vector<float>{0, 1, 2}));
    EXPECT_TRUE(*expander->GetModel()->GetPosition() == (eng::Vec3f{0, RotaCube::CUBESIZE, 0}));
}

TEST_F(CubeFaceTest, EmptyFacesAreNeitherExpandedNorSendAnything) {
    SetMatchFlags(MATCH_COLLABORATIVE);
    SetPlayerCount(2);
    EXPECT_FALSE(Face(3)->IsExpanded());
    EXPECT_FALSE(Cube().IsExpanded());
    Run(2);
    EXPECT_TRUE(Game().sent.empty());
    Cube().Expand();
    // Expanding the cube puts one expander on each of the six faces, empty ones included.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(Describe(p), "105") << p;
}

TEST_F(CubeFaceTest, APartnersObjectAtTheBottomIsSentBackAndTheStackFalls) {
    SetMatchFlags(MATCH_COLLABORATIVE);
    SetPlayerCount(2);
    // The 12 belongs to player 2, while the 4 and 5 have the default owner 1 and stay.
    Place(2, "12@2 4 5");
    Run(1);
    ASSERT_EQ(Game().sent.size(), 1u);
    EXPECT_EQ(Game().sent[0].id, 12);
    EXPECT_EQ(Game().sent[0].player, 2);
    EXPECT_EQ(ctest::CountStereo(Game().sounds, eStereoSendObjectInCollaborative), 1);
    EXPECT_EQ(Describe(2), "4:3 5:3");
}

// The same kind of stack without the collaborative flag: the owner alone does not send an object
// away.
TEST_F(CubeFaceTest, OutsideCollaborativePlayNothingIsSentBack) {
    Place(2, "12@2 4");
    Run(1);
    EXPECT_TRUE(Game().sent.empty());
    EXPECT_EQ(Describe(2), "12 4");
}
