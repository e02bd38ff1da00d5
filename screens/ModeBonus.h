// The timed bonus level a single player earns: the same games under the bonus-stage flags over
// one of two backdrops that alternate over the run. Leaves by "Continue" (back to play), "Win"
// (the bonus ended the level) or "Quit".
#pragma once

#include "app/ModeLoadingState.h"

class ModeBonus : public ModeLoadingState {
public:
    static const char* const QuitBranch;      // "Quit"
    static const char* const WinBranch;       // "Win"
    static const char* const ContinueBranch;  // "Continue"
    static constexpr int kHotTrack = 8;
    static constexpr int kColdTrack = 9;

    ModeBonus() = default;
    ~ModeBonus() override { WaitForLoad(); }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

private:
    const char* m_pNextBranch = nullptr;
    bool m_bFinished = false;
};
