/*
 * Runs a graph of states whose links sit in one map keyed by state and branch pointer; a link is
 * looked up only when its state finishes, so it may be added until then.
 */
#include "app/StateSequence.h"

void StateSequence::LinkState(State& from, State* to) { links_.emplace(StateLinkKey{&from, nullptr}, to); }

void StateSequence::LinkStateToBranch(State& from, const char* branch, State* to) {
    links_.emplace(StateLinkKey{&from, branch}, to);
}

void StateSequence::SetState(State* s) {
    if (current_) current_->Leave();
    current_ = s;
    if (current_) current_->Enter();
}

State* StateSequence::GetLinkedState(State* from, const char* branch) const {
    auto it = links_.find(StateLinkKey{from, branch});
    return it == links_.end() ? nullptr : it->second;
}

void StateSequence::Update(float dt) {
    if (!current_) return;
    current_->Update(dt);
    if (!current_->IsFinished()) return;
    State* left = current_;
    const char* branch = left->NextBranch();
    left->Leave();
    current_ = GetLinkedState(left, branch);
    // The observer is told between the old state's Leave and the new one's Enter.
    if (observer_) observer_->Moved(left, branch, current_);
    if (current_) current_->Enter();
}
