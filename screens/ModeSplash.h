// The splash screens: legal text, logos, introduction and title. Until they are built the
// screen leaves at once.
#pragma once

#include "app/State.h"

class ModeSplash : public State {
public:
    ModeSplash() = default;
    ~ModeSplash() override = default;

    void Enter() override {}
    void Update(float) override {}
    void Leave() override {}
    bool IsFinished() const override { return true; }
    const char* NextBranch() const override { return nullptr; }
};
