// Leaving a level: shown between play and the end of the level over the level's movie, which
// play left loaded. Until it is built it unloads that movie and leaves at once.
#pragma once

#include "app/State.h"

class ModeLeaveLevel : public State {
public:
    ModeLeaveLevel() = default;
    ~ModeLeaveLevel() override = default;

    void Enter() override;
    void Update(float) override {}
    void Leave() override {}
    bool IsFinished() const override { return true; }
    const char* NextBranch() const override { return nullptr; }
};
