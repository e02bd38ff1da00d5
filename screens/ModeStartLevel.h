// The start of a level: the level's introduction movie with the level's music, and once the
// movie has played its opening, the level's name over it; START ends it at once.
#pragma once

#include "app/ModeLoadingState.h"
#include "app/Timer.h"

class Text;

class ModeStartLevel : public ModeLoadingState {
public:
    ModeStartLevel() = default;
    ~ModeStartLevel() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_Timer.IsFinished(); }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    // The screen's time and the movie's loop frame for a level.
    static float SecondsFor(int level);
    static int LoopFrameFor(int level);

    const Text* GetLevelName() const { return m_pLevelName; }
    bool WasNameDrawn() const { return m_bNameDrawn; }
    float GetDuration() const { return m_Timer.GetDuration(); }

private:
    Timer m_Timer;
    Text* m_pLevelName = nullptr;
    bool m_bNameDrawn = false;
};
