// The object generator: the name table's bounds, dealing a stage from the sequence (empty
// and unusable slots, skip flags), the queue, dropping a destroyed animal's twin, and the
// goodie a dropped animal carries.
#include "cube/ObjectGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CubeObjectFixture.h"
#include "cube/Animal.h"
#include "cube/ObjectSequence.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"
#include "render/ModelAlchemy.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"

namespace {

using Seq = ObjectSequence;

// The generator is constructed from the game's sequence, scene and the game itself, so its life
// has to sit inside that of the game. The tests write slots straight into the record's sequence
// and then let the generator deal from it.
class GeneratorTest : public CubeObjectTest {
protected:
    void SetUp() override {
        CubeObjectTest::SetUp();
        Remake();
    }
    void TearDown() override {
        // The generator goes before the base fixture's tear-down, since it was built on the game
        // that the base provides.
        m_pGenerator.reset();
        CubeObjectTest::TearDown();
    }
    void Remake() {
        // The old generator is dropped before MakeGame replaces the game it was built on. A remade
        // game also means a new record and an empty queue, which the tests that loop over cases
        // rely on.
        m_pGenerator.reset();
        MakeGame();
        m_pGenerator = std::make_unique<ObjectGenerator>(Sequence(), m_pGame->scene, *m_pGame);
    }
    ObjectSequence& Sequence() { return m_pGame->record.m_Sequence; }
    // Slots given as (owner, id) pairs; count per player = the number of slots.
    void SetSlots(const std::vector<std::pair<int, int>>& slots, int count = -1) {
        // A negative id writes the empty marker whatever the owner, so {1, -1} is a hole in the
        // sequence. Slots past the list keep their old words; m_Total alone marks where the list
        // ends. The count can be set below the total to leave slots over for the ones a deal
        // passes over.
        Seq& s = Sequence();
        s.m_Cursor = 0;
        s.m_Total = static_cast<int>(slots.size());
        s.m_Count = count < 0 ? s.m_Total : count;
        for (size_t i = 0; i < slots.size(); ++i)
            s.m_Slots[i] = slots[i].second < 0 ? Seq::k_EmptySlot : Seq::MakeSlotWord(slots[i].first, slots[i].second);
    }
    // Reads the queue without taking from it, relying on Peek to give null one past the last
    // object. Pairs come out as (owner, id), the same order SetSlots takes, so a deal can be
    // compared directly with its slots.
    std::vector<std::pair<int, int>> Queue() const {
        std::vector<std::pair<int, int>> q;
        for (int i = 0; StackObject* o = m_pGenerator->Peek(i); ++i) q.push_back({o->GetPlayer(), o->GetId()});
        return q;
    }
    // Create hands over a raw pointer that the caller owns. The objects made here play the
    // destroyed animal for Skip and ToggleSkip and never enter the queue.
    static std::unique_ptr<StackObject> MakeObject(int id, int owner) {
        return std::unique_ptr<StackObject>(StackObject::Create(nullptr, id, owner));
    }

    std::unique_ptr<ObjectGenerator> m_pGenerator;
};

using Queued = std::vector<std::pair<int, int>>;

TEST_F(GeneratorTest, NamesAreGivenOnlyForTheTable) {
    // Both tables are tried at their first and last index and one step outside: 0 to 148 for
    // object names, 0 to 35 for heads. Outside, the answer is null and not an empty string.
    EXPECT_STREQ(ObjectGenerator::GetObjectName(0), "tiger_ab");
    EXPECT_STREQ(ObjectGenerator::GetObjectName(104), "blocker");
    EXPECT_STREQ(ObjectGenerator::GetObjectName(148), "currobj");
    EXPECT_EQ(ObjectGenerator::GetObjectName(-1), nullptr);
    EXPECT_EQ(ObjectGenerator::GetObjectName(149), nullptr);
    EXPECT_STREQ(ObjectGenerator::GetFloatyHeadName(0), "tiger");
    EXPECT_STREQ(ObjectGenerator::GetFloatyHeadName(35), "goat");
    EXPECT_EQ(ObjectGenerator::GetFloatyHeadName(36), nullptr);
    EXPECT_EQ(ObjectGenerator::GetFloatyHeadName(-1), nullptr);
}

TEST_F(GeneratorTest, DealingPassesOverEmptySlotsAndIdsThatMakeNoObject) {
    // Goodie model 60, 111 (a head) and 200 name no stack object.
    SetSlots({{1, -1}, {2, 12}, {1, 60}, {1, 104}, {1, 111}, {3, 200}, {1, -1}, {2, 55}}, 3);
    Seq& s = Sequence();
    std::unique_ptr<StackObject> a(s.GetNext());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetId(), 12);
    EXPECT_EQ(a->GetPlayer(), 2);
    std::unique_ptr<StackObject> b(s.GetNext());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetId(), 104);
    // The cursor stands one past the slot that was dealt: 12 came from slot 1, 60 in slot 2 was
    // passed over, and 104 came from slot 3. The next call passes slots 4 to 6 and finds 55 in
    // slot 7, the last.
    EXPECT_EQ(s.m_Cursor, 4);
    std::unique_ptr<StackObject> c(s.GetNext());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetId(), 55);
    EXPECT_EQ(s.GetNext(), nullptr) << "past the end";
    s.m_Cursor = -3;
    EXPECT_EQ(s.GetNext(), nullptr) << "a cursor before the start";

    // The generator asks count (3) times and queues what it gets.
    SetSlots({{1, 60}, {1, 7}, {1, 111}, {1, 8}, {1, 9}}, 3);
    // Slots passed over inside a call do not use up the count. If they did, three slots would give
    // 60, 7 and 111, and 7 alone would be queued.
    m_pGenerator->LoadGenerator();
    EXPECT_EQ(Queue(), (Queued{{1, 7}, {1, 8}, {1, 9}}));
}

// Through a match the factory keeps the models of destroyed objects: a stage dealt again (a
// knock-out stage clears the queue first) takes them back, each as a new model.
TEST_F(GeneratorTest, AStageDealtAgainTakesTheModelsTheLastDealLetGoOf) {
    for (const char* name : {"tiger_ab", "giraffe_ab"})
        rtest::PutFile(std::string("igb/") + name + ".igb", rtest::PlainModel(name, rtest::Sphere(0.5f)));
    rtest::PutFile("GameData/TSObjects.txt", "@G3D tiger_ab\n@G3D giraffe_ab\n");
    ASSERT_TRUE(ModelDefinitionManager::Get().LoadFromFile("GameData/TSObjects.txt"));
    ModelFactory& factory = *ModelFactory::_pSingleton;
    factory.KeepModels();

    SetSlots({{1, 0}, {1, 1}, {2, 0}});
    m_pGenerator->LoadGenerator();
    // These addresses are compared later and not followed, because the objects that held the
    // models are gone by then.
    std::vector<Model*> first;
    for (int i = 0; StackObject* o = m_pGenerator->Peek(i); ++i) first.push_back(o->GetModel());
    // One object takes the longer way: popped, its model put in the scene, then destroyed there.
    // Its model is kept while it has been part of a scene, which is what the later checks for no
    // scene and no parent are about.
    std::unique_ptr<StackObject> launched(m_pGenerator->Pop());
    m_pGame->scene.AddModelToCubeFrame(*launched->GetModel(), false);
    launched.reset();
    m_pGenerator->Clear();
    // One model from the launched object and two from the objects cleared out of the queue.
    EXPECT_EQ(factory.KeptModels(), 3);

    // The same kinds as before, 0 twice and 1 once, but in another order and with other owners.
    // The three kept models therefore suffice, and none may be left over after the deal.
    SetSlots({{2, 0}, {1, 0}, {1, 1}});
    m_pGenerator->LoadGenerator();
    EXPECT_EQ(Queue(), (Queued{{2, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(factory.KeptModels(), 0);
    for (int i = 0; StackObject* o = m_pGenerator->Peek(i); ++i) {
        auto* model = static_cast<ModelAlchemy*>(o->GetModel());
        EXPECT_NE(std::find(first.begin(), first.end(), model), first.end()) << "object " << i << " in a kept model";
        EXPECT_EQ(model->GetDefinition(), rtest::Definition(ObjectGenerator::GetObjectName(o->GetId())));
        EXPECT_EQ(model->GetScene(), nullptr);
        EXPECT_EQ(model->GetRootNode()->GetParentCount(), 0);
    }
    m_pGenerator->Clear();
    // The factory is reached through a singleton, so the test ends the keeping it started.
    factory.StopKeeping();
}

TEST_F(GeneratorTest, ASkippedAnimalsNextCopyIsDroppedOnceAndTheFlagCleared) {
    SetSlots({{1, 2}, {1, 1}, {1, 40}, {1, 1}, {1, 2}, {1, 0}});
    // The flag drops the first 1, in slot 1, and is cleared by doing so; the second 1, in slot 3,
    // is queued as usual. Six slots thus give five objects.
    m_pGenerator->ToggleSkip(*MakeObject(1, 1));
    m_pGenerator->ToggleSkip(*MakeObject(40, 1));  // no flag for a bomb
    EXPECT_TRUE(m_pGenerator->IsSkipped(1));
    EXPECT_FALSE(m_pGenerator->IsSkipped(40));
    m_pGenerator->LoadGenerator();
    EXPECT_EQ(Queue(), (Queued{{1, 2}, {1, 40}, {1, 1}, {1, 2}, {1, 0}}));
    EXPECT_FALSE(m_pGenerator->IsSkipped(1));

    // Flags go by kind and not by owner: the toggle for owner 2's animal 5 is undone by the one
    // for owner 1's.
    m_pGenerator->ToggleSkip(*MakeObject(5, 2));
    m_pGenerator->ToggleSkip(*MakeObject(5, 1));
    EXPECT_FALSE(m_pGenerator->IsSkipped(5)) << "a second toggle takes it back";
    m_pGenerator->ToggleSkip(*MakeObject(6, 1));
    m_pGenerator->Clear();
    EXPECT_TRUE(m_pGenerator->IsEmpty());
    EXPECT_FALSE(m_pGenerator->IsSkipped(6));
}

TEST_F(GeneratorTest, PushPutsARewardInFrontAndPeekAndPopStopAtTheEnd) {
    EXPECT_EQ(m_pGenerator->Pop(), nullptr);
    EXPECT_EQ(m_pGenerator->Peek(0), nullptr);
    SetSlots({{1, 3}, {1, 4}});
    m_pGenerator->LoadGenerator();
    // Push takes the id first and the owner second, the reverse of the pairs Queue returns. The
    // ids in the loop below name no stack object and must leave the queue as it is.
    m_pGenerator->Push(40, 2);
    for (int bad : {-1, 57, 103, 111, 149}) m_pGenerator->Push(bad, 1);
    EXPECT_EQ(Queue(), (Queued{{2, 40}, {1, 3}, {1, 4}}));
    EXPECT_EQ(m_pGenerator->Peek(-1), nullptr);
    EXPECT_EQ(m_pGenerator->Peek(3), nullptr);
    // Pop passes ownership to the caller, hence the unique_ptr; Peek leaves it with the queue.
    std::unique_ptr<StackObject> front(m_pGenerator->Pop());
    EXPECT_EQ(front->GetId(), 40);
    EXPECT_EQ(Queue(), (Queued{{1, 3}, {1, 4}}));
}

TEST_F(GeneratorTest, SkipRemovesTheFirstTwinOfTheSameOwnerAndSaysSo) {
    SetSlots({{1, 3}, {2, 3}, {1, 5}, {2, 3}, {1, 40}});
    m_pGenerator->LoadGenerator();
    // Owner and kind must both match: the 3 at index 0 belongs to owner 1 and is passed over, so
    // the one at index 1 goes. The second call takes owner 2's other 3, and the third finds
    // nothing.
    EXPECT_TRUE(m_pGenerator->Skip(*MakeObject(3, 2)));
    EXPECT_EQ(Queue(), (Queued{{1, 3}, {1, 5}, {2, 3}, {1, 40}}));
    EXPECT_TRUE(m_pGenerator->Skip(*MakeObject(3, 2)));
    EXPECT_FALSE(m_pGenerator->Skip(*MakeObject(3, 2))) << "none left";
    EXPECT_FALSE(m_pGenerator->Skip(*MakeObject(40, 1))) << "a bomb has no twin";
    EXPECT_FALSE(m_pGenerator->Skip(*MakeObject(7, 1)));
    EXPECT_EQ(Queue(), (Queued{{1, 3}, {1, 5}, {1, 40}}));
    // A Skip that finds no twin does not mark the kind. The caller has to follow a false result
    // with ToggleSkip if the sequence should drop the animal later.
    for (int id = 0; id < ObjectGenerator::k_AnimalKinds; ++id) EXPECT_FALSE(m_pGenerator->IsSkipped(id)) << id;
    EXPECT_EQ(m_pGame->record.m_Score.GetPoints(), 0) << "not a collaborative match";
}

TEST_F(GeneratorTest, APartnersTwinScoresForTheSharedRecordInCollaborativePlay) {
    struct Row {
        int flags;
        int destroyedOwner;
        int points;
    };
    for (const Row& row : {Row{MATCH_COLLABORATIVE, 2, 5000}, Row{MATCH_COLLABORATIVE, 1, 0}, Row{0, 2, 0}}) {
        SetMatchFlags(row.flags);
        // A new record starts the row at zero points. Without it the second row would still read
        // the 5000 of the first.
        Remake();
        m_pGame->player = 1;
        SetSlots({{1, 9}, {2, 9}});
        m_pGenerator->LoadGenerator();
        // The twin is removed in all three rows; the score alone depends on the flags and on
        // whether the destroyed animal belonged to someone other than player 1.
        EXPECT_TRUE(m_pGenerator->Skip(*MakeObject(9, row.destroyedOwner)));
        EXPECT_EQ(m_pGame->record.m_Score.GetPoints(), row.points) << row.flags << " " << row.destroyedOwner;
    }
}

TEST_F(GeneratorTest, InKnockOutPlayTheFirstTwinMatchesSlotZero) {
    // Slot 0 and slot n hold the same kind: the first pre-stacked object's twin is the first
    // sent, however many kinds there are.
    for (int kinds : {3, 7, 12, 36}) {
        Remake();
        ASSERT_TRUE(Sequence().Generate(kinds, MATCH_KNOCKOUT));
        m_pGenerator->LoadGenerator();
        // With 3 kinds the queue holds 6 objects, and index 0 and index 3 both hold kind 2. This
        // needs the queue to keep slot order.
        ASSERT_EQ(m_pGenerator->GetSize(), 2 * kinds);
        EXPECT_EQ(m_pGenerator->Peek(0)->GetId(), kinds - 1) << kinds;
        EXPECT_EQ(m_pGenerator->Peek(kinds)->GetId(), kinds - 1) << kinds;
    }
}

TEST_F(GeneratorTest, ADroppedAnimalCarriesAttackGoodiesOnlyInCompetitivePlay) {
    struct Row {
        int players, flags, animal, goodie;
    };
    // Animal 0 shows the choice: goodie 0 alone, 42 with two players, and 0 again when the two
    // collaborate. Animals 1 and 35 carry the same goodie in both maps, so not every animal
    // changes in competitive play.
    const Row rows[] = {
        {1, 0, 0, 0},
        {1, 0, 8, 19},
        {1, 0, 35, 30},
        {2, 0, 0, 42},
        {2, 0, 2, 43},
        {2, 0, 4, 44},
        {2, 0, 6, 46},
        {2, 0, 8, 47},
        {4, 0, 11, 45},
        {2, 0, 1, 1},
        {2, 0, 35, 30},
        {2, MATCH_COLLABORATIVE, 0, 0},
        {2, MATCH_COLLABORATIVE, 11, 16},
    };
    for (const Row& row : rows) {
        SetPlayerCount(row.players);
        SetMatchFlags(row.flags);
        std::unique_ptr<StackObject> a = MakeObject(row.animal, 1);
        EXPECT_EQ(ObjectGenerator::GetGoodieID(*Animal::Cast(a.get())), row.goodie)
            << row.players << " players, flags " << row.flags << ", animal " << row.animal;
    }
}

TEST_F(GeneratorTest, EveryGoodieOfTheMapsIsAGoodieAndEveryAnimalCarriesADifferentOne) {
    for (const int* map : {ObjectGenerator::s_NormalObjectToGoodieMap, ObjectGenerator::s_CombatObjectToGoodieMap}) {
        std::vector<bool> seen(48, false);
        for (int a = 0; a < ObjectGenerator::k_AnimalKinds; ++a) {
            // The range is asserted before the goodie is used as an index into seen. With 36
            // animals and 48 goodies, each map leaves 12 goodies uncarried; seen is made anew per
            // map, so the two maps may share a goodie.
            ASSERT_GE(map[a], 0);
            ASSERT_LT(map[a], 48);
            EXPECT_FALSE(seen[map[a]]) << "goodie " << map[a] << " twice";
            seen[map[a]] = true;
        }
    }
}

}  // namespace
