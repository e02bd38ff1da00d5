/*
 * Runs the container helpers over small lists of heap objects and checks both the results and how
 * the work was done. Items report their destruction through a shared counter, and predicates count
 * their calls through a pointer, so early stops and deletions can be seen from outside. The
 * fixture owns the objects in its vector and deletes what is left after each test. A test that
 * deletes one itself must therefore take its pointer out or leave it null.
 */
#include "cube/ContainerTemplates.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

struct Item {
    explicit Item(int v, int* deaths = nullptr) : value(v), deathCount(deaths) {}
    // Virtual, so deleting a BigItem through an Item pointer is well defined and still counts the
    // death.
    virtual ~Item() {
        if (deathCount) ++*deathCount;
    }
    virtual void Bump() { value += 1; }
    int value;
    int* deathCount;
};

struct BigItem : Item {
    using Item::Item;
    void Bump() override { value += 100; }
};

// A predicate that counts how often it is asked.
struct CountingTest {
    // A pointer, because the helpers may copy the predicate: each copy then adds to the same
    // count.
    int* calls;
    int threshold;
    bool operator()(const Item* item) const {
        ++*calls;
        return item->value >= threshold;
    }
};

// Keeps its totals inside itself, unlike CountingTest, so they can be read only from the copy that
// did the visiting.
struct Summer {
    int sum = 0;
    int visits = 0;
    void operator()(Item* item) {
        sum += item->value;
        ++visits;
    }
};

class ContainerTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int v : {1, 5, 2, 7, 3}) items.push_back(new Item(v, &deaths));
    }
    void TearDown() override { DeleteAndClear(items); }

    // Holds owning pointers; the lists the tests build from it only borrow them.
    std::vector<Item*> items;
    int deaths = 0;
};

TEST(ContainerTemplatesEmpty, EveryIsTrueAnyIsFalseFindFindsNothing) {
    const std::vector<Item*> none;
    int calls = 0;
    EXPECT_TRUE(IsEvery(none, CountingTest{&calls, 0}));
    EXPECT_FALSE(IsAny(none, CountingTest{&calls, 0}));
    std::vector<Item*>::const_iterator found;
    EXPECT_FALSE(Find(none, CountingTest{&calls, 0}, found));
    EXPECT_EQ(found, none.end());
    EXPECT_EQ(calls, 0);
}

TEST_F(ContainerTemplatesTest, IsEveryAndIsAnyStopAtTheFirstDecidingElement) {
    // With threshold 6, IsEvery is done after the 1, while IsAny asks 1, 5, 2 and 7 and stops
    // there, after four calls.
    struct Case {
        int threshold;
        bool every;
        int everyCalls;  // IsEvery stops at the first false
        bool any;
        int anyCalls;  // IsAny stops at the first true
    };
    // Values in order: 1 5 2 7 3.
    const Case cases[] = {
        {0, true, 5, true, 1},
        {2, false, 1, true, 2},
        {6, false, 1, true, 4},
        {8, false, 1, false, 5},
    };
    for (const Case& c : cases) {
        int everyCalls = 0;
        int anyCalls = 0;
        EXPECT_EQ(IsEvery(items, CountingTest{&everyCalls, c.threshold}), c.every) << c.threshold;
        EXPECT_EQ(everyCalls, c.everyCalls) << c.threshold;
        EXPECT_EQ(IsAny(items, CountingTest{&anyCalls, c.threshold}), c.any) << c.threshold;
        EXPECT_EQ(anyCalls, c.anyCalls) << c.threshold;
    }
}

TEST_F(ContainerTemplatesTest, ForEachReturnsTheFunctorItUsedAndLeavesTheCallersCopy) {
    Summer mine;
    Summer used = ForEach(items, mine);
    EXPECT_EQ(used.sum, 18);
    EXPECT_EQ(used.visits, 5);
    EXPECT_EQ(mine.visits, 0);  // passed by value: the caller's functor is untouched

    struct ConstCounter {
        int big = 0;
        void operator()(const Item* item) { big += item->value > 2; }
    };
    const std::vector<Item*>& readOnly = items;
    // 5, 7 and 3 are above 2.
    EXPECT_EQ(ForEachConst(readOnly, ConstCounter{}).big, 3);
}

TEST_F(ContainerTemplatesTest, ForEachVisitsInContainerOrder) {
    std::vector<int> order;
    ForEach(items, [&order](Item* item) { order.push_back(item->value); });
    EXPECT_EQ(order, (std::vector<int>{1, 5, 2, 7, 3}));
}

TEST_F(ContainerTemplatesTest, FindGivesTheFirstMatchAndAnIteratorThatCanErase) {
    int calls = 0;
    std::vector<Item*>::iterator found;
    ASSERT_TRUE(Find(items, CountingTest{&calls, 5}, found));
    EXPECT_EQ((*found)->value, 5);
    EXPECT_EQ(calls, 2);
    // erase removes only the pointer, so the object is deleted first. Left in the vector, the
    // pointer would be deleted again in TearDown.
    delete *found;
    items.erase(found);
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(deaths, 1);

    std::vector<Item*>::iterator missing;
    EXPECT_FALSE(Find(items, CountingTest{&calls, 50}, missing));
    EXPECT_EQ(missing, items.end());
}

TEST_F(ContainerTemplatesTest, DeleteEachLeavesNullsAndDeleteAndClearEmpties) {
    std::vector<Item*> owned = {new Item(1, &deaths), new BigItem(2, &deaths)};
    DeleteEach(owned);
    EXPECT_EQ(deaths, 2);  // through the virtual destructor
    // DeleteEach keeps the length: the slots stay, set to null, so a second delete over them would
    // do no harm.
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0], nullptr);
    EXPECT_EQ(owned[1], nullptr);

    DeleteAndClear(items);
    // The two from above and the fixture's five. TearDown then finds an empty vector.
    EXPECT_EQ(deaths, 7);
    EXPECT_TRUE(items.empty());
}

TEST_F(ContainerTemplatesTest, MoveOnConditionKeepsBothOrders) {
    std::list<Item*> source(items.begin(), items.end());
    std::list<Item*> destination = {items[0]};  // moved elements go after what is there
    // The odd values 1, 5, 7 and 3 move behind the 1 already there, which is a second pointer to
    // the same item.
    MoveOnCondition(source, destination, [](const Item* item) { return item->value % 2 == 1; });

    std::vector<int> moved;
    for (const Item* item : destination) moved.push_back(item->value);
    std::vector<int> kept;
    for (const Item* item : source) kept.push_back(item->value);
    EXPECT_EQ(moved, (std::vector<int>{1, 1, 5, 7, 3}));
    EXPECT_EQ(kept, (std::vector<int>{2}));
}

// Between lists the nodes themselves move (nothing is copied or allocated): an element keeps
// its address; other containers get copies, in the same order.
TEST_F(ContainerTemplatesTest, MoveOnConditionBetweenListsMovesTheNodes) {
    std::list<Item*> source(items.begin(), items.end());
    // The address of the pointer stored in the list node, not of the item: a copied pointer would
    // lead to the same item but sit at another address.
    Item* const* first = &source.front();
    std::list<Item*> destination;
    MoveOnCondition(source, destination, [](const Item* item) { return item->value == 1; });
    ASSERT_FALSE(destination.empty());
    EXPECT_EQ(&destination.front(), first);

    std::vector<Item*> copies;
    // The source still holds 5, 2, 7 and 3 here, so only the 2 stays behind.
    MoveOnCondition(source, copies, [](const Item* item) { return item->value > 2; });
    std::vector<int> values;
    for (const Item* item : copies) values.push_back(item->value);
    EXPECT_EQ(values, (std::vector<int>{5, 7, 3}));
    EXPECT_EQ(source.size(), 1u);
}

void AddScaled(Item& item, float dt) { item.value += static_cast<int>(dt * 10.0f); }

TEST_F(ContainerTemplatesTest, UpdaterPassesTheStepAndMemberFunctionCallsTheOverride) {
    // A step of 0.5 adds 5 to each value: the first goes from 1 to 6, the last from 3 to 8.
    ForEach(items, Updater<Item>(0.5f, AddScaled));
    EXPECT_EQ(items[0]->value, 6);
    EXPECT_EQ(items[4]->value, 8);

    std::vector<Item*> mixed = {new Item(0, &deaths), new BigItem(0, &deaths)};
    // A pointer to a virtual member calls the override of the object it is used on, so the BigItem
    // gains 100 and not 1.
    ForEach(mixed, MemberFunctionTemplate<Item>(&Item::Bump));
    EXPECT_EQ(mixed[0]->value, 1);
    EXPECT_EQ(mixed[1]->value, 100);
    DeleteAndClear(mixed);
}

}  // namespace
