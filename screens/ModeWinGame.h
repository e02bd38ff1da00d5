// The won match: 42 s of the "GameWin" movie with its music, or after the last level the looping
// "DiscoA" with its dance track (START cuts it short); then name entry for a single player whose
// score makes the high-score table, else the main menu.
#pragma once

#include "app/ModeLoadingState.h"
#include "app/Timer.h"

class ModeWinGame : public ModeLoadingState {
public:
    static const char* const Continue;   // "Continue"
    static const char* const HighScore;  // "HighScore"
    static constexpr float kSeconds = 42.0f;

    ModeWinGame() = default;
    ~ModeWinGame() override { WaitForLoad(); }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_Timer.IsFinished(); }
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

    const Timer& GetTimer() const { return m_Timer; }

private:
    Timer m_Timer;
    const char* m_pNextBranch = nullptr;
};
