// A state that waits for a set time and leaves on the unconditional link.
#pragma once

#include "app/State.h"
#include "app/Timer.h"

class WaitingState : public State {
public:
    void Initialise(float seconds) { timer_.Set(seconds); }

    void Enter() override { timer_.Reset(); }
    void Update(float dt) override { timer_.Advance(dt); }
    void Leave() override {}
    bool IsFinished() const override { return timer_.IsFinished(); }
    const char* NextBranch() const override { return nullptr; }

    const Timer& GetTimer() const { return timer_; }

private:
    Timer timer_;
};
