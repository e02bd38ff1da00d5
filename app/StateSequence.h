// The current state plus the links (state, branch) -> next state. The sequence does not own
// its states. Branches are compared as pointers: two strings with the same text are different
// branches, and null is a branch of its own (the one LinkState makes).
#pragma once

#include <cstdint>
#include <map>

#include "app/State.h"

struct StateLinkKey {
    State* from = nullptr;
    const char* branch = nullptr;

    friend bool operator<(const StateLinkKey& a, const StateLinkKey& b) {
        uintptr_t af = reinterpret_cast<uintptr_t>(a.from), bf = reinterpret_cast<uintptr_t>(b.from);
        if (af != bf) return af < bf;
        return reinterpret_cast<uintptr_t>(a.branch) < reinterpret_cast<uintptr_t>(b.branch);
    }
};

class StateSequence {
public:
    StateSequence() = default;
    virtual ~StateSequence() = default;
    StateSequence(const StateSequence&) = delete;
    StateSequence& operator=(const StateSequence&) = delete;

    // The first link made for a key stays; later ones for the same key change nothing. A null
    // target ends the sequence like a missing link.
    void LinkState(State& from, State* to);
    void LinkStateToBranch(State& from, const char* branch, State* to);

    // Leaves the current state (if any), then enters s (if not null).
    void SetState(State* s);
    State* GetCurrentState() const { return current_; }
    bool IsFinished() const { return current_ == nullptr; }

    // Updates the current state; once it is finished, leaves it and enters the state linked
    // to its branch (in the same call), or ends the sequence when there is no link.
    void Update(float dt);

    // The target linked to (from, branch), or null.
    State* GetLinkedState(State* from, const char* branch) const;

    // Told of each move Update makes along a link (or off the graph, to null): the state left,
    // the branch it left by and the state entered. For following a run through the graph.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void Moved(State* from, const char* branch, State* to) = 0;
    };
    void SetObserver(Observer* observer) { observer_ = observer; }

private:
    State* current_ = nullptr;
    Observer* observer_ = nullptr;
    std::map<StateLinkKey, State*> links_;
};
