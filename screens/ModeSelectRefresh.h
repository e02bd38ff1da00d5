// The 50/60 Hz question, once, before the splash screens: YES and NO on the menu drum over the
// star field; the answer goes to the console setting and the display mode, is confirmed for two
// seconds, and after ten seconds without one the highlighted choice is taken.
#pragma once

#include "app/ModeLoadingState.h"
#include "app/Timer.h"
#include "ui/Menu.h"

class ScrollingTextMenu;
class TextMessage;

// An answer to the question: the rate in hertz it selects.
class SelectRefreshRate : public Option {
public:
    SelectRefreshRate(const char* text, int rate) : Option(text), m_Rate(rate) {}
    ~SelectRefreshRate() override = default;
    void Select() override;
    int GetRate() const { return m_Rate; }

private:
    int m_Rate;
};

// YES (60) then NO (50), starting on YES.
class RefreshRateMenu : public Menu {
public:
    RefreshRateMenu();
    ~RefreshRateMenu() override = default;
};

class ModeSelectRefresh : public ModeLoadingState {
public:
    static constexpr float kQuestionSeconds = 10.0f;
    static constexpr float kConfirmSeconds = 2.0f;

    ModeSelectRefresh() = default;
    ~ModeSelectRefresh() override;

    void Load() override;
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_Timer.IsFinished(); }
    void Leave() override;
    const char* NextBranch() const override { return nullptr; }

    bool IsAnswered() const { return m_bAnswered; }
    const RefreshRateMenu* GetMenu() const { return m_pMenu; }
    const TextMessage* GetMessage() const { return m_pMessage; }

private:
    void Release();

    RefreshRateMenu* m_pMenu = nullptr;
    ScrollingTextMenu* m_pDrum = nullptr;
    TextMessage* m_pMessage = nullptr;
    Timer m_Timer;
    bool m_bAnswered = false;
};
