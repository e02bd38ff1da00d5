// The four card operations of the memory-card screen (save, format, load, erase) as one shared
// screen: a busy message for a second, then the operation once, then either a completion message
// that waits for A or a failure message with RETRY and CANCEL (or RETRY and CONTINUE WITHOUT
// SAVING). Console resets wait from the screen's entry until the frame after the operation, so
// that a card is never cut off in the middle of a write.
#pragma once

#include "app/State.h"
#include "app/Timer.h"
#include "ui/Menu.h"

class Controller;
class ScrollingTextMenu;
class TextMessage;

namespace cardscreen {
// Pad 0 with the default layout, or null without a pad.
Controller* TakePad0();
// The message and drum positions on the card screens.
constexpr float kMessageX = 320.0f;
constexpr float kMessageY = 80.0f;
constexpr float kDrumCentreY = 320.0f;

// What a card screen shows: a message and, when it offers choices, their menu on the drum below
// it. Owns all three.
struct Controls {
    Controls() = default;
    ~Controls() { Release(); }
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    void Release();
    // Replaces the message: at the card screens' message position, or the default centre.
    void ShowMessage(const char* text, bool atMessagePosition);
    // Shows menu (owned from now on) on a new drum.
    void ShowMenu(Menu* menu);
    // While the drum rests, up or down turns it and moves the menu; then an active select is
    // switched off and selects the current entry (a turning drum reads nothing). Then the drum
    // turns on by dt.
    void Drive(Controller* pad, float dt);
    // Between Text::BeginRender and Text::EndRender: the drum, then the message.
    void Render();

    Menu* menu = nullptr;
    ScrollingTextMenu* drum = nullptr;
    TextMessage* message = nullptr;
    const char* shownText = nullptr;  // what the message shows
};
}  // namespace cardscreen

// RETRY and CANCEL (or CONTINUE WITHOUT SAVING) after a failed operation.
class RetryCancelMenu : public Menu {
public:
    RetryCancelMenu() : Menu("RETRY CANCEL") {}
};

class RetryAttemptOption : public ManageMenuOption {
public:
    RetryAttemptOption();
    void Select() override;
};
class CancelAttemptOption : public ManageMenuOption {
public:
    CancelAttemptOption();
    void Select() override;
};
class ContinueAttemptOption : public ManageMenuOption {
public:
    ContinueAttemptOption();
    void Select() override;
};

class RetryCancelMode : public State {
public:
    static const char* const Retry;
    static const char* const Cancel;
    static const char* const Continue;

    enum ePhase { WAITING = 0, ATTEMPTED = 1, FAILURE_MENU = 2, SUCCEEDED = 3 };
    static constexpr float kBusySeconds = 1.0f;

    RetryCancelMode(const char* busy, const char* success, const char* fail);
    ~RetryCancelMode() override = default;
    RetryCancelMode(const RetryCancelMode&) = delete;
    RetryCancelMode& operator=(const RetryCancelMode&) = delete;

    void Enter() override;
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return m_pBranch != nullptr; }
    const char* NextBranch() const override { return m_pBranch; }

    // Runs the card operation and keeps its result.
    virtual void MakeAttempt() = 0;
    virtual bool AttemptSucceeded() const = 0;

    void SetContinueOption() { m_bContinueOption = true; }
    void SkipFailMessage() { m_bSkipFailMessage = true; }
    void SetFailMessageText(const char* text) { m_pFailText = text; }

    int GetPhase() const { return m_Phase; }
    // The text the message shows now (null before the first entry).
    const char* GetShownText() const { return m_Controls.shownText; }
    // The failure menu while it is shown.
    const Menu* GetMenu() const { return m_Controls.menu; }

private:
    Controller* m_pController = nullptr;
    cardscreen::Controls m_Controls;  // the message, and the failure menu on its drum
    const char* m_pBranch = nullptr;
    const char* m_pBusyText;
    const char* m_pSuccessText;
    const char* m_pFailText;
    int m_Phase = WAITING;
    Timer m_Timer;
    bool m_bContinueOption = false;
    bool m_bSkipFailMessage = false;
};

// Creates the save at status 7, overwrites it at 9, fails otherwise; a card found gone after a
// failure shows the no-card text from then on.
class SaveMode : public RetryCancelMode {
public:
    SaveMode();
    void MakeAttempt() override;
    bool AttemptSucceeded() const override { return m_bResult; }

private:
    bool m_bResult = false;
};

// Formats without asking; a failure goes straight back to detection.
class FormatMode : public RetryCancelMode {
public:
    FormatMode();
    void MakeAttempt() override;
    bool AttemptSucceeded() const override { return m_bResult; }

private:
    bool m_bResult = false;
};

// Loads only a valid save (status 9).
class AutoLoadMode : public RetryCancelMode {
public:
    AutoLoadMode();
    void MakeAttempt() override;
    bool AttemptSucceeded() const override { return m_bResult; }

private:
    bool m_bResult = false;
};

// Deletes only a corrupt save (status 8).
class EraseFileMode : public RetryCancelMode {
public:
    EraseFileMode();
    void MakeAttempt() override;
    bool AttemptSucceeded() const override { return m_bResult; }

private:
    bool m_bResult = false;
};
