// A state of the game's state machines: every screen, every memory-card screen and the steps of
// a juggle ball's life. A StateSequence runs it: Enter once, Update each frame, and once
// IsFinished says so, NextBranch names the way out and Leave runs.
#pragma once

class State {
public:
    virtual ~State() = default;
    virtual void Enter() = 0;
    // One frame; dt in seconds. A screen draws its frame here.
    virtual void Update(float dt) = 0;
    virtual void Leave() = 0;
    virtual bool IsFinished() const = 0;
    // The branch to leave on, read only once IsFinished is true: one of the static branch-name
    // strings of the state's class (compared by address, never by text), or null for the
    // unconditional link.
    virtual const char* NextBranch() const = 0;
};
