/*
 * Runs one card operation behind a message and turns its outcome into a branch name. Enter shows
 * the busy text and starts a timer. Update draws first and moves the phase on afterwards, so the
 * text is on screen before MakeAttempt blocks, and the Update after that reads AttemptSucceeded.
 * The outcome is a completion message, an immediate retry, or a menu whose options are bound to
 * m_pBranch. A branch that is not null makes the state finished. The modes at the end supply the
 * texts and reach the card through the save manager.
 */
#include "memcard/RetryCancelMode.h"

#include <memory>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "input/GamePad.h"
#include "input/PadConfig.h"
#include "memcard/SaveManager.h"
#include "screens/ScreenPads.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

namespace {
// Branch names for NextBranch, not menu labels: the options take their visible text from the
// string table.
const char kRetry[] = "Retry";
const char kCancel[] = "Cancel";
const char kContinue[] = "Continue";

const char* Str(StringEnums id) { return Strings::Get(id); }

void AllowResets(bool allowed) {
    if (ZuziDaz::_pSingleton != nullptr) ZuziDaz::_pSingleton->m_bResetsAllowed = allowed;
}
}  // namespace

const char* const RetryCancelMode::Retry = kRetry;
const char* const RetryCancelMode::Cancel = kCancel;
const char* const RetryCancelMode::Continue = kContinue;

namespace cardscreen {

Controller* TakePad0() {
    GamePad* pad = screens::Pad0();
    if (pad != nullptr) pad->SetConfig(GetOrvikLeftHandPadConfig());
    return pad;
}

// Enter, Leave and the destructor all come through here, so each pointer is nulled to make a
// second call harmless. The drum goes before the menu it was given.
void Controls::Release() {
    delete drum;
    drum = nullptr;
    delete message;
    message = nullptr;
    delete menu;
    menu = nullptr;
    shownText = nullptr;
}

void Controls::ShowMessage(const char* text, bool atMessagePosition) {
    delete message;
    message = new TextMessage(text, nullptr);
    if (atMessagePosition) message->SetPosition(kMessageX, kMessageY);
    // Keeps the pointer, not a copy, so the text must outlive its use through GetShownText.
    shownText = text;
}

void Controls::ShowMenu(Menu* shown) {
    // The current menu is deleted before the new one is stored, so shown must be a different
    // object.
    delete drum;
    delete menu;
    menu = shown;
    drum = new ScrollingTextMenu();
    drum->SetOption(*menu);
    drum->centreY = kDrumCentreY;
}

void Controls::Drive(Controller* pad, float dt) {
    if (menu == nullptr || drum == nullptr) return;
    if (pad != nullptr && !drum->IsScrolling()) {
        // Directions are left on: a held one turns the drum again each time it comes to rest.
        if (pad->IsFunctionActive(Controller::CF_UP)) {
            // Up means the next entry. Menu and drum are moved by separate calls, and the pair
            // must stay together or the drum would show one entry while select took another.
            menu->GoToNextOption();
            drum->ScrollUp();
        } else if (pad->IsFunctionActive(Controller::CF_DOWN)) {
            menu->GoToPreviousOption();
            drum->ScrollDown();
        }
        // Still inside the test made before any turn: with up and select active in one frame, the
        // menu moves first and select takes the new entry.
        if (pad->IsFunctionActive(Controller::CF_SELECT)) {
            pad->DeActivateFunction(Controller::CF_SELECT);
            if (Option* option = menu->GetCurrentOption()) option->Select();
        }
    }
    // Runs without a pad too, so a turn already begun comes to rest.
    drum->Update(dt);
}

void Controls::Render() {
    if (drum != nullptr) drum->Render();
    if (message != nullptr) message->Render();
}

}  // namespace cardscreen

RetryAttemptOption::RetryAttemptOption() : ManageMenuOption(Str(STR_RETRY)) {}
void RetryAttemptOption::Select() { SetNextBranch(RetryCancelMode::Retry); }
CancelAttemptOption::CancelAttemptOption() : ManageMenuOption(Str(STR_CANCEL)) {}
void CancelAttemptOption::Select() { SetNextBranch(RetryCancelMode::Cancel); }
ContinueAttemptOption::ContinueAttemptOption() : ManageMenuOption(Str(STR_CONTINUE_WITHOUT_SAVING)) {}
void ContinueAttemptOption::Select() { SetNextBranch(RetryCancelMode::Continue); }

// ---- RetryCancelMode

RetryCancelMode::RetryCancelMode(const char* busy, const char* success, const char* fail)
    : m_pBusyText(busy), m_pSuccessText(success), m_pFailText(fail) {}

void RetryCancelMode::Enter() {
    m_Controls.Release();
    m_pController = cardscreen::TakePad0();
    m_Controls.ShowMessage(m_pBusyText, true);
    // A branch left from an earlier visit would make IsFinished true at once.
    m_pBranch = nullptr;
    // No reset may cut the card off until the operation has returned.
    AllowResets(false);
    m_Phase = WAITING;
    m_Timer.Set(kBusySeconds);
}

void RetryCancelMode::Update(float dt) {
    if (m_Phase == FAILURE_MENU) {
        m_Controls.Drive(m_pController, dt);
    } else if (m_Phase == SUCCEEDED && m_pController != nullptr &&
               m_pController->IsFunctionActive(Controller::CF_SELECT)) {
        m_pController->DeActivateFunction(Controller::CF_SELECT);
        m_pBranch = Continue;
    }

    // Drawn before the phase moves on, so a message or menu built below first appears in the next
    // frame.
    Text::BeginRender();
    m_Controls.Render();
    Text::EndRender();

    if (m_Phase == WAITING) {
        m_Timer.Advance(dt);
        if (m_Timer.IsFinished()) {
            m_Phase = ATTEMPTED;
            // Blocks this frame until the card has answered; the busy text is already drawn.
            MakeAttempt();
        }
    } else if (m_Phase == ATTEMPTED) {
        // Reached one Update after MakeAttempt, which is why each mode keeps its result in a
        // member.
        AllowResets(true);
        if (AttemptSucceeded()) {
            m_Phase = SUCCEEDED;
            m_Controls.ShowMessage(m_pSuccessText, false);
        } else if (m_bSkipFailMessage) {
            // No one is asked: the branch is set directly and m_pFailText is not read, so a mode
            // taking this path may leave that text null.
            m_pBranch = Retry;
        } else {
            m_Phase = FAILURE_MENU;
            m_Controls.ShowMessage(m_pFailText, true);
            auto* menu = new RetryCancelMenu();
            std::unique_ptr<ManageMenuOption> options[2] = {std::make_unique<RetryAttemptOption>(), nullptr};
            if (m_bContinueOption)
                options[1] = std::make_unique<ContinueAttemptOption>();
            else
                options[1] = std::make_unique<CancelAttemptOption>();
            for (auto& option : options) {
                // Bound before the move, which leaves option null. Both options write to the same
                // m_pBranch.
                option->SetBranchRef(m_pBranch);
                menu->AddMenuItem(std::move(option));
            }
            m_Controls.ShowMenu(menu);
        }
    }
}

// m_pBranch stays set, so NextBranch can still be read after leaving.
void RetryCancelMode::Leave() {
    m_Controls.Release();
    m_pController = nullptr;
}

// ---- The four operations

SaveMode::SaveMode() : RetryCancelMode(Str(STR_CARD_SAVING), Str(STR_CARD_SAVE_COMPLETE), Str(STR_CARD_DAMAGED_2)) {
    SetContinueOption();
}

void SaveMode::MakeAttempt() {
    SaveManager* manager = GetSaveManager();
    // Cleared first, so the early return and a status that allows no save both count as failures.
    m_bResult = false;
    if (manager == nullptr) return;
    // Asked afresh because the card may have changed during the busy second. The query also mounts
    // a card that is not yet mounted, and the save calls refuse an unmounted one.
    const int status = manager->GetMediaStatus();
    if (status == MEDIA_ROOM)
        m_bResult = manager->CreateSave();
    else if (status == MEDIA_SAVE_VALID)
        m_bResult = manager->Overwrite();
    // A card pulled out before or during the write is a missing card, not a damaged one; the
    // failure says so for the rest of this visit.
    if (!m_bResult && manager->GetMediaStatus() == MEDIA_NO_CARD) SetFailMessageText(Str(STR_CARD_NOT_INSERTED));
}

FormatMode::FormatMode() : RetryCancelMode(Str(STR_CARD_FORMATTING), Str(STR_CARD_FORMAT_COMPLETE), nullptr) {
    SkipFailMessage();
}

void FormatMode::MakeAttempt() {
    // Format does not mount the card, so this relies on an earlier status query having done so.
    SaveManager* manager = GetSaveManager();
    m_bResult = manager != nullptr && manager->Format();
}

AutoLoadMode::AutoLoadMode()
    : RetryCancelMode(Str(STR_CARD_LOADING), Str(STR_CARD_LOAD_COMPLETE), Str(STR_CARD_LOAD_FAILED)) {}

void AutoLoadMode::MakeAttempt() {
    SaveManager* manager = GetSaveManager();
    m_bResult = manager != nullptr && manager->GetMediaStatus() == MEDIA_SAVE_VALID && manager->Load();
}

EraseFileMode::EraseFileMode()
    : RetryCancelMode(Str(STR_CARD_DELETING), Str(STR_CARD_DELETE_COMPLETE), Str(STR_CARD_DELETE_FAILED)) {}

void EraseFileMode::MakeAttempt() {
    SaveManager* manager = GetSaveManager();
    // The status is tested before Erase: a valid save (9) ends the attempt as a failure with the
    // file untouched.
    m_bResult = manager != nullptr && manager->GetMediaStatus() == MEDIA_SAVE_CORRUPT && manager->Erase();
}
