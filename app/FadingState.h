// A state that fades a model out over a set time, from opaque to invisible, and leaves on the
// unconditional link.
#pragma once

#include "app/State.h"
#include "app/Timer.h"

class Model;

class FadingState : public State {
public:
    // The model is not owned; it must outlive every visit of the state.
    void Initialise(Model& model, float seconds);

    void Enter() override;
    // The transparency is taken before the timer advances: the first frame is still opaque.
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return timer_.IsFinished(); }
    const char* NextBranch() const override { return nullptr; }

    Model* GetModel() const { return model_; }
    const Timer& GetTimer() const { return timer_; }

protected:
    // 1 opaque, 0 invisible, on the model (nothing without one).
    virtual void SetTransparency(float alpha);

private:
    Model* model_ = nullptr;
    Timer timer_;
};
