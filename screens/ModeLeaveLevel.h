// Leaving a level: the games play their level transition over the level's movie, which play
// left loaded, and the end of the level follows once every game has finished it.
#pragma once

#include "app/State.h"

class ModeLeaveLevel : public State {
public:
    ModeLeaveLevel() = default;
    ~ModeLeaveLevel() override = default;

    void Enter() override;
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return m_bFinished; }
    const char* NextBranch() const override { return nullptr; }

private:
    bool m_bFinished = false;
};
