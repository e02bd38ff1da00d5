// The small screens inside the memory-card screen: the detection screen that asks the card's
// condition and branches on it, the message screens that explain a condition and offer the
// choices for it, and the sequence that runs them with the four operation screens.
#pragma once

#include "app/State.h"
#include "app/StateSequence.h"
#include "memcard/RetryCancelMode.h"
#include "ui/Menu.h"

class Controller;
class ScrollingTextMenu;
class TextMessage;

// Asks the save manager once per entry and leaves at once by the condition's branch; what a
// condition leads to depends on the visit's purpose (0 start-up, 1 save, 2 load).
class DetectMemoryCardMode : public State {
public:
    static const char* const NoMedia;
    static const char* const WrongType;
    static const char* const Incompatible;
    static const char* const Format;
    static const char* const Broken;
    static const char* const Corrupt;
    static const char* const SaveCorrupt;
    static const char* const Full;
    static const char* const AskCreate;
    static const char* const Load;
    static const char* const Save;

    enum ePurpose { START_UP = 0, SAVE = 1, LOAD = 2 };

    void Enter() override { m_pBranch = nullptr; }
    void Update(float dt) override;
    void Leave() override {}
    bool IsFinished() const override { return m_pBranch != nullptr; }
    const char* NextBranch() const override { return m_pBranch; }

    // The branch for a media status and purpose (null for a status outside 0-9).
    static const char* BranchFor(int status, int purpose);

    int purpose = START_UP;

private:
    const char* m_pBranch = nullptr;
};

// The message screens' menu.
class ManageMenu : public Menu {
public:
    ManageMenu() : Menu("MANAGE MEMORY") {}
};

class ContinueWithoutSaveOption : public ManageMenuOption {
public:
    ContinueWithoutSaveOption();
    void Select() override;
};
class RetryOption : public ManageMenuOption {
public:
    RetryOption();
    void Select() override;
};
class FormatOption : public ManageMenuOption {
public:
    FormatOption();
    void Select() override;
};
class CreateSaveOption : public ManageMenuOption {
public:
    CreateSaveOption();
    void Select() override;
};
// Blanks the picture and resets into the console's own menu, where cards are managed: the
// program ends.
class ManageMemoryCardOption : public ManageMenuOption {
public:
    ManageMemoryCardOption();
    void Select() override;
};
class EraseFileOption : public ManageMenuOption {
public:
    EraseFileOption();
    void Select() override;
};
class FormatYesOption : public ManageMenuOption {
public:
    FormatYesOption();
    void Select() override;
};
class FormatNoOption : public ManageMenuOption {
public:
    FormatNoOption();
    void Select() override;
};

// A condition's message over its menu of choices. Each screen's Enter builds both.
class MessageMode : public State {
public:
    static const char* const Retry;
    static const char* const Continue;
    static const char* const CreateSave;
    static const char* const Format;
    static const char* const EraseFile;

    explicit MessageMode(int textId);
    ~MessageMode() override = default;
    MessageMode(const MessageMode&) = delete;
    MessageMode& operator=(const MessageMode&) = delete;

    void Enter() override = 0;
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return m_pBranch != nullptr; }
    const char* NextBranch() const override { return m_pBranch; }

    const char* GetText() const { return m_pText; }
    const Menu* GetMenu() const { return m_Controls.menu; }

protected:
    // Pad 0, the menu with these options in order, the drum, the message.
    void Build(std::initializer_list<ManageMenuOption*> options);

private:
    Controller* m_pController = nullptr;
    cardscreen::Controls m_Controls;
    const char* m_pBranch = nullptr;
    const char* m_pText;
};

class NoCardMode : public MessageMode {
public:
    NoCardMode();
    void Enter() override;
};
class WrongDeviceMode : public MessageMode {
public:
    WrongDeviceMode();
    void Enter() override;
};
class IncompatibleMode : public MessageMode {
public:
    IncompatibleMode();
    void Enter() override;
};
class WrongFormatMode : public MessageMode {
public:
    WrongFormatMode();
    void Enter() override;
};
class BrokenDeviceMode : public MessageMode {
public:
    BrokenDeviceMode();
    void Enter() override;
};
class CorruptDeviceMode : public MessageMode {
public:
    CorruptDeviceMode();
    void Enter() override;
};
// MANAGE MEMORY CARD is offered only at start-up.
class DeviceFullMode : public MessageMode {
public:
    DeviceFullMode();
    void Enter() override;
    bool noManageOption = false;
};
class RequestCreateSaveMode : public MessageMode {
public:
    RequestCreateSaveMode();
    void Enter() override;
};
class SaveCorruptMode : public MessageMode {
public:
    SaveCorruptMode();
    void Enter() override;
};
class FormatAreYouSureMode : public MessageMode {
public:
    FormatAreYouSureMode();
    void Enter() override;
};

// The fifteen screens of one visit, made together (their texts in the language current then)
// and linked; the sequence owns them.
class InitialMemoryCardSequence : public StateSequence {
public:
    InitialMemoryCardSequence();
    ~InitialMemoryCardSequence() override;

    DetectMemoryCardMode* detect;
    NoCardMode* noCard;
    WrongDeviceMode* wrongDevice;
    IncompatibleMode* incompatible;
    WrongFormatMode* wrongFormat;
    BrokenDeviceMode* brokenDevice;
    CorruptDeviceMode* corruptDevice;
    DeviceFullMode* deviceFull;
    RequestCreateSaveMode* requestCreateSave;
    SaveMode* save;
    FormatMode* format;
    AutoLoadMode* autoLoad;
    SaveCorruptMode* saveCorrupt;
    EraseFileMode* eraseFile;
    FormatAreYouSureMode* formatAreYouSure;

    // Makes the links between the screens (first link for a key wins).
    void MakeLinks();
};
