// The main menu: a looping movie with its music behind the text drum, the pad picture's
// lights and the two sticks (MenuDisplay), and the tree of entries built each visit. Choosing
// an entry opens a list, edits a setting in place, or writes a branch, which ends the screen.
// 45 s without input at the top list starts an attract demonstration.
#pragma once

#include <memory>

#include "app/ModeLoadingState.h"

class GamePad;
class Menu;
class MenuDisplay;
class Option;

class ModeMenu : public ModeLoadingState {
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

    static constexpr float kIdleSeconds = 45.0f;

    ModeMenu();
    ~ModeMenu() override;

    void Enter() override;
    void Leave() override;
    const char* NextBranch() const override { return m_pNextBranch; }
    bool IsNonLoadingStateFinished() const override { return m_pNextBranch != nullptr; }
    void NonLoadingEnter() override;
    void NonLoadingUpdate(float dt) override;
    void Load() override;

    // What tests look at.
    Menu* GetMainMenu() const { return m_pMainMenu.get(); }
    Option* GetCurrent() const { return m_pCurrent; }
    MenuDisplay* GetDisplay() const { return m_pDisplay; }
    float GetIdleTime() const { return m_IdleTime; }

private:
    GamePad* m_pPad = nullptr;
    std::unique_ptr<Menu> m_pMainMenu;
    Option* m_pCurrent = nullptr;
    MenuDisplay* m_pDisplay = nullptr;
    const char* m_pNextBranch = nullptr;
    float m_IdleTime = 0.0f;
    Option* m_pConfiguration = nullptr;
};
