// A screen whose own work is not built yet. It loads nothing and leaves in the frame it comes
// up, by one of its own branches: the one it is made with, or another of its branches that a
// test picks, so that every link of the mode graph can be taken before the screen exists.
#pragma once

#include "app/ModeLoadingState.h"

class StandInScreen : public ModeLoadingState {
public:
    explicit StandInScreen(const char* branch) : m_pNextBranch(branch) {}
    ~StandInScreen() override { WaitForLoad(); }

    // Leaves by branch from the next visit on (one of the screen's own branch statics, or null).
    void TakeBranch(const char* branch) {
        m_pNextBranch = branch;
        m_bPicked = true;
    }

    void Load() override {}
    void NonLoadingEnter() override { StandInEnter(); }
    void NonLoadingUpdate(float) override {}
    bool IsNonLoadingStateFinished() const override { return true; }
    void Leave() override {}
    const char* NextBranch() const override { return m_pNextBranch; }

protected:
    // What the stand-in does on coming up, so that the road past it stays whole.
    virtual void StandInEnter() {}

    const char* m_pNextBranch;
    bool m_bPicked = false;  // a test chose the branch
};
