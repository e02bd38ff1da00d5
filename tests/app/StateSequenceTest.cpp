/*
 * Checks how a state sequence moves from one state to the next through links looked up by the
 * finished state and its branch pointer. The fixture's states append their calls to one shared
 * log, so a test can compare the exact order of Enter, Update and Leave. A transition test adds
 * links, makes a state current with SetState, sets finished_ and branch_ by hand, then calls
 * Update once to trigger the move. With no current state the sequence reports itself finished.
 */
#include "app/StateSequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A state that records what happens to it into a shared log and finishes on request.
class LogState : public State {
public:
    LogState(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
    void Enter() override { log_ += name_ + ".Enter "; }
    void Update(float) override { log_ += name_ + ".Update "; }
    void Leave() override { log_ += name_ + ".Leave "; }
    bool IsFinished() const override { return finished_; }
    const char* NextBranch() const override { return branch_; }

    bool finished_ = false;
    const char* branch_ = nullptr;

private:
    std::string name_;
    // Held by reference, so the string must outlive the state.
    std::string& log_;
};

const char* const kGo = "Go";
// An array has its own storage, whereas two equal literals may share one address.
const char kGoCopy[] = "Go";  // the same text in another string object

class StateSequenceTest : public ::testing::Test {
protected:
    // Declared before the states because members are built in this order and each state binds to
    // it.
    std::string log;
    LogState a{"a", log}, b{"b", log}, c{"c", log};
    StateSequence seq;
};

TEST_F(StateSequenceTest, IdleUntilSetAndUpdatesTheCurrentState) {
    EXPECT_TRUE(seq.IsFinished());
    seq.Update(0.1f);
    EXPECT_EQ(log, "");
    seq.SetState(&a);
    seq.Update(0.1f);
    EXPECT_EQ(log, "a.Enter a.Update ");
    EXPECT_EQ(seq.GetCurrentState(), &a);
}

TEST_F(StateSequenceTest, FinishedStateLeavesAndNextEntersInTheSameUpdate) {
    seq.LinkStateToBranch(a, kGo, &b);
    seq.SetState(&a);
    a.finished_ = true;
    a.branch_ = kGo;
    seq.Update(0.1f);
    EXPECT_EQ(log, "a.Enter a.Update a.Leave b.Enter ");
    EXPECT_EQ(seq.GetCurrentState(), &b);
    // b gets its first update in the next call, even if it is finished at once.
    b.finished_ = true;
    log.clear();
    seq.Update(0.1f);
    EXPECT_EQ(log, "b.Update b.Leave ");
    EXPECT_TRUE(seq.IsFinished());
    log.clear();
    seq.Update(0.1f);
    EXPECT_EQ(log, "");
}

TEST_F(StateSequenceTest, FirstLinkForAKeyWins) {
    seq.LinkStateToBranch(a, kGo, &b);
    seq.LinkStateToBranch(a, kGo, &c);
    // Linked in the opposite order to the branch above, so each lookup has a different winner: b
    // for kGo, c for no branch.
    seq.LinkState(a, &c);
    seq.LinkState(a, &b);
    seq.SetState(&a);
    a.finished_ = true;
    a.branch_ = kGo;
    seq.Update(0.0f);
    EXPECT_EQ(seq.GetCurrentState(), &b);
    // finished_ is still true from the first pass, so one Update is enough to leave again.
    seq.SetState(&a);
    a.branch_ = nullptr;
    seq.Update(0.0f);
    EXPECT_EQ(seq.GetCurrentState(), &c);
}

TEST_F(StateSequenceTest, BranchesAreComparedAsPointers) {
    // Equal text shows that the address alone makes the lookup fail.
    ASSERT_STREQ(kGo, kGoCopy);
    seq.LinkStateToBranch(a, kGo, &b);
    seq.SetState(&a);
    a.finished_ = true;
    a.branch_ = kGoCopy;
    seq.Update(0.0f);
    EXPECT_TRUE(seq.IsFinished());
}

TEST_F(StateSequenceTest, NullBranchFindsOnlyTheUnconditionalLink) {
    seq.LinkStateToBranch(a, kGo, &b);
    seq.SetState(&a);
    a.finished_ = true;
    seq.Update(0.0f);
    EXPECT_TRUE(seq.IsFinished());

    seq.LinkState(a, &c);
    seq.SetState(&a);
    seq.Update(0.0f);
    EXPECT_EQ(seq.GetCurrentState(), &c);
    // A branch does not fall back on the unconditional link.
    seq.SetState(&a);
    a.branch_ = "Other";
    seq.Update(0.0f);
    EXPECT_TRUE(seq.IsFinished());
}

TEST_F(StateSequenceTest, NullTargetEndsTheSequence) {
    seq.LinkState(a, nullptr);
    seq.SetState(&a);
    a.finished_ = true;
    seq.Update(0.0f);
    EXPECT_TRUE(seq.IsFinished());
    EXPECT_EQ(log, "a.Enter a.Update a.Leave ");
}

TEST_F(StateSequenceTest, SelfLinkLeavesAndEntersAgain) {
    seq.LinkState(a, &a);
    seq.SetState(&a);
    a.finished_ = true;
    seq.Update(0.0f);
    EXPECT_EQ(log, "a.Enter a.Update a.Leave a.Enter ");
    EXPECT_EQ(seq.GetCurrentState(), &a);
}

TEST_F(StateSequenceTest, SetStateLeavesBeforeEntering) {
    seq.SetState(&a);
    seq.SetState(&b);
    // Setting the state that is already current is not skipped: b leaves and enters again.
    seq.SetState(&b);
    seq.SetState(nullptr);
    EXPECT_EQ(log, "a.Enter a.Leave b.Enter b.Leave b.Enter b.Leave ");
    EXPECT_TRUE(seq.IsFinished());
}

TEST_F(StateSequenceTest, LinksAreKeyedByState) {
    seq.LinkStateToBranch(a, kGo, &c);
    seq.LinkStateToBranch(b, kGo, &a);
    seq.SetState(&b);
    b.finished_ = true;
    b.branch_ = kGo;
    seq.Update(0.0f);
    EXPECT_EQ(seq.GetCurrentState(), &a);
    // Being the target of a link under kGo gives c no link of its own.
    EXPECT_EQ(seq.GetLinkedState(&c, kGo), nullptr);
}

}  // namespace
