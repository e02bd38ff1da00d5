// The lost match: the "GameLose" movie with its music for 12 s (START cuts it short), then name
// entry for a single player whose score makes the high-score table, else the main menu. With
// several players it ends on its first frame, loading and drawing nothing.
#pragma once

#include "app/ModeLoadingState.h"
#include "app/Timer.h"

class ModeLoseGame : public ModeLoadingState {
public:
    static const char* const Continue;   // "Continue"
    static const char* const HighScore;  // "HighScore"
    static constexpr float kSeconds = 12.0f;

    ModeLoseGame() = default;
    ~ModeLoseGame() override { WaitForLoad(); }

    void Enter() override;
    void Load() override;
    void NonLoadingEnter() override {}
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_Timer.IsFinished(); }
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

    const Timer& GetTimer() const { return m_Timer; }

private:
    Timer m_Timer;
    const char* m_pNextBranch = nullptr;
};
