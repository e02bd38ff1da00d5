// The first screen of a run: "LOADING..." while its loader thread brings up everything that
// needs the disc (sounds, music, levels, save manager, fonts, shaders, HUD, particles, models),
// then on to the 50/60 Hz question when it is due, else to the splash screen.
#pragma once

#include "app/ModeLoadingState.h"

class Text;

class ModeLoadGameData : public ModeLoadingState {
public:
    static const char* const SplashScreen;   // "SplashScreen"
    static const char* const SelectRefresh;  // "SelectRefresh"
    static constexpr unsigned kStackSize = 16384;
    // While the loader runs the text is drawn again every this many frames.
    static constexpr int kRePrintFrames = 10;

    ModeLoadGameData();
    ~ModeLoadGameData() override;

    void Enter() override;
    void Update(float dt) override;
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float) override {}
    bool IsNonLoadingStateFinished() const override { return true; }

    // The branch after loading: the question comes when the application still asks it and
    // the console's 60 Hz setting is on or the player held B at power-on.
    static const char* BranchAfterLoading(bool askRefreshRate, bool euRgb60, bool refreshSelectRequested);

private:
    void DrawFrame();

    const char* m_pNextBranch;
    Text* m_pText = nullptr;
    int m_RePrintCount = kRePrintFrames;
};
