// The start of a match: makes its games and, when the match begins at the first level, plays the
// game's introduction movie with its music for 27.5 s or until START.
#pragma once

#include "app/ModeLoadingState.h"
#include "app/Timer.h"

class ModeStartGame : public ModeLoadingState {
public:
    static constexpr float kIntroSeconds = 27.5f;
    static constexpr int kIntroTrack = 16;

    ModeStartGame() = default;
    ~ModeStartGame() override { WaitForLoad(); }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_Timer.IsFinished(); }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    bool HasIntro() const { return !m_bNoIntro; }

private:
    Timer m_Timer;
    bool m_bNoIntro = false;
};
