// The main menu. Until it is built it shows "PRESS START" and, on START on pad 0, sets the
// match to the game manager's defaults and leaves by "Play" (or by the branch a test picks).
#pragma once

#include "screens/StandInScreen.h"

class Text;

class ModeMenu : public StandInScreen {
public:
    static const char* const PlayBranch;       // "Play"
    static const char* const CreditsBranch;    // "Credits"
    static const char* const HelpBranch;       // "Help"
    static const char* const HighScoreBranch;  // "HighScore"
    static const char* const ResetMenu;        // "ResetMenu"
    static const char* const EnterPassword;    // "EnterPassword"
    static const char* const DemoBranch;       // "DemoLanguage"
    static const char* const SaveBranch;       // "Save"
    static const char* const LoadBranch;       // "Load"

    ModeMenu();
    ~ModeMenu() override;

    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    bool IsNonLoadingStateFinished() const override { return m_bFinished; }
    void Leave() override;

    int GetEnterCount() const { return m_EnterCount; }
    int GetLeaveCount() const { return m_LeaveCount; }

private:
    Text* m_pPrompt = nullptr;
    bool m_bFinished = false;
    int m_EnterCount = 0;
    int m_LeaveCount = 0;
};
