/*
 * Leads a memory-card visit from the card's condition to its end. Detection turns the save
 * manager's status and the visit's purpose into a branch string, and the links from MakeLinks map
 * that branch to a message screen, to saving or to loading. A message screen builds its menu on
 * entry and finishes once it has a branch, which often leads back to detection so that the card is
 * examined afresh. The constructor only creates the screens, so MakeLinks must be called before
 * the sequence can move between them.
 */
#include "memcard/MemoryCardScreens.h"

#include <memory>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "memcard/SaveManager.h"
#include "platform/console.h"
#include "platform/display.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

namespace {
// Each class's branches are its own strings: the sequence tells them apart by address.
const char kNoMedia[] = "NoMedia";
const char kWrongType[] = "WrongType";
const char kIncompatible[] = "Incompatible";
// Same text as kFormat below but a separate array, so its address differs and it stands for a
// different branch. Code must pass these constants, not an equal literal.
const char kDetectFormat[] = "Format";
const char kBroken[] = "Broken";
const char kCorrupt[] = "Corrupt";
const char kSaveCorrupt[] = "SaveCorrupt";
const char kFull[] = "Full";
const char kAskCreate[] = "AskCreate";
const char kLoad[] = "Load";
const char kSave[] = "Save";

const char kRetry[] = "Retry";
const char kContinue[] = "Continue";
const char kCreateSave[] = "CreateSave";
const char kFormat[] = "Format";
const char kEraseFile[] = "EraseFile";

// Looks the text up at the time of the call. Screen messages are therefore fixed when the screen
// is constructed, while option labels are looked up again on each entry.
const char* Str(StringEnums id) { return Strings::Get(id); }
}  // namespace

const char* const DetectMemoryCardMode::NoMedia = kNoMedia;
const char* const DetectMemoryCardMode::WrongType = kWrongType;
const char* const DetectMemoryCardMode::Incompatible = kIncompatible;
const char* const DetectMemoryCardMode::Format = kDetectFormat;
const char* const DetectMemoryCardMode::Broken = kBroken;
const char* const DetectMemoryCardMode::Corrupt = kCorrupt;
const char* const DetectMemoryCardMode::SaveCorrupt = kSaveCorrupt;
const char* const DetectMemoryCardMode::Full = kFull;
const char* const DetectMemoryCardMode::AskCreate = kAskCreate;
const char* const DetectMemoryCardMode::Load = kLoad;
const char* const DetectMemoryCardMode::Save = kSave;

const char* const MessageMode::Retry = kRetry;
const char* const MessageMode::Continue = kContinue;
const char* const MessageMode::CreateSave = kCreateSave;
const char* const MessageMode::Format = kFormat;
const char* const MessageMode::EraseFile = kEraseFile;

// ---- Detection

const char* DetectMemoryCardMode::BranchFor(int status, int purpose) {
    // Purpose matters only for a full card, a card with room and a valid save; the other
    // conditions lead to the same screen in every visit.
    switch (status) {
        case MEDIA_NO_CARD: return NoMedia;
        case MEDIA_WRONG_DEVICE: return WrongType;
        case MEDIA_INCOMPATIBLE: return Incompatible;
        case MEDIA_OTHER_MARKET: return Format;
        case MEDIA_DAMAGED: return Broken;
        case MEDIA_CORRUPT: return Corrupt;
        // Lack of room does not stop a load, but it stops a save and is reported at start-up.
        case MEDIA_FULL: return purpose == LOAD ? Load : Full;
        // Room without a valid save: start-up asks before creating one, a save visit writes at
        // once, and a load visit still goes to the load screen.
        case MEDIA_ROOM: return purpose == START_UP ? AskCreate : purpose == SAVE ? Save : Load;
        case MEDIA_SAVE_CORRUPT: return SaveCorrupt;
        // Start-up loads an existing save without asking, just as a load visit does.
        case MEDIA_SAVE_VALID: return purpose == SAVE ? Save : Load;
        default: return nullptr;
    }
}

void DetectMemoryCardMode::Update(float) {
    SaveManager* manager = GetSaveManager();
    // Without a save manager there is no card to use.
    const int status = manager != nullptr ? manager->GetMediaStatus() : MEDIA_NO_CARD;
    m_pBranch = BranchFor(status, purpose);
    // A null branch would leave IsFinished false and hold the visit on this screen, so an unknown
    // status is shown as a broken card.
    if (m_pBranch == nullptr) m_pBranch = Broken;
}

// ---- Options

ContinueWithoutSaveOption::ContinueWithoutSaveOption() : ManageMenuOption(Str(STR_CONTINUE_WITHOUT_SAVING)) {}
// What Continue leads to depends on the screen's link: from a card condition it ends the visit,
// from the format question it returns to detection.
void ContinueWithoutSaveOption::Select() { SetNextBranch(MessageMode::Continue); }
RetryOption::RetryOption() : ManageMenuOption(Str(STR_RETRY)) {}
void RetryOption::Select() { SetNextBranch(MessageMode::Retry); }
FormatOption::FormatOption() : ManageMenuOption(Str(STR_FORMAT)) {}
void FormatOption::Select() { SetNextBranch(MessageMode::Format); }
CreateSaveOption::CreateSaveOption() : ManageMenuOption(Str(STR_CREATE_SAVE)) {}
void CreateSaveOption::Select() { SetNextBranch(MessageMode::CreateSave); }
ManageMemoryCardOption::ManageMemoryCardOption() : ManageMenuOption(Str(STR_MANAGE_MEMORY_CARD)) {}
void ManageMemoryCardOption::Select() {
    // The picture goes black and a retrace passes before the reset, so the blank frame comes
    // first. No branch is set here: should the reset call return, the quit flag is what ends the
    // program.
    plat::SetBlack(true);
    plat::WaitRetrace();
    plat::SystemReset(0, true);
    if (ZuziDaz::_pSingleton != nullptr) ZuziDaz::_pSingleton->m_bQuit = true;
}
EraseFileOption::EraseFileOption() : ManageMenuOption(Str(STR_OK)) {}
void EraseFileOption::Select() { SetNextBranch(MessageMode::EraseFile); }
FormatYesOption::FormatYesOption() : ManageMenuOption(Str(STR_YES)) {}
// Uses the same branch as FormatOption. From a condition screen it leads to the question, and from
// the question it leads to the formatting itself.
void FormatYesOption::Select() { SetNextBranch(MessageMode::Format); }
FormatNoOption::FormatNoOption() : ManageMenuOption(Str(STR_NO)) {}
void FormatNoOption::Select() { SetNextBranch(MessageMode::Continue); }

// ---- Message screens

MessageMode::MessageMode(int textId) : m_pText(Str(static_cast<StringEnums>(textId))) {}

// Runs on each entry and takes ownership of the options, which callers create with new and must
// not keep or share between menus.
void MessageMode::Build(std::initializer_list<ManageMenuOption*> options) {
    m_Controls.Release();
    m_pController = cardscreen::TakePad0();
    auto* menu = new ManageMenu();
    m_Controls.ShowMenu(menu);
    m_Controls.ShowMessage(m_pText, true);
    // The branch from an earlier visit to this screen would otherwise make IsFinished true at
    // once, closing the screen before the player could choose.
    m_pBranch = nullptr;
    for (ManageMenuOption* option : options) {
        // Ties the option to this screen's branch, the value that IsFinished and NextBranch
        // report, so the screen must outlive its menu.
        option->SetBranchRef(m_pBranch);
        menu->AddMenuItem(std::unique_ptr<Option>(option));
    }
}

void MessageMode::Update(float dt) {
    // Input is handled before drawing, so the frame shows the menu as this input left it.
    m_Controls.Drive(m_pController, dt);
    Text::BeginRender();
    m_Controls.Render();
    Text::EndRender();
}

// Frees the controls but keeps m_pBranch, so NextBranch still gives the choice after the screen is
// left; the next Build clears it.
void MessageMode::Leave() {
    m_Controls.Release();
    m_pController = nullptr;
}

NoCardMode::NoCardMode() : MessageMode(STR_CARD_NOT_INSERTED) {}
void NoCardMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption()}); }
WrongDeviceMode::WrongDeviceMode() : MessageMode(STR_CARD_DEVICE_NOT_SUPPORTED) {}
void WrongDeviceMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption()}); }
IncompatibleMode::IncompatibleMode() : MessageMode(STR_CARD_NOT_COMPATIBLE) {}
void IncompatibleMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption()}); }
WrongFormatMode::WrongFormatMode() : MessageMode(STR_CARD_OTHER_MARKET) {}
void WrongFormatMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption(), new FormatOption()}); }
BrokenDeviceMode::BrokenDeviceMode() : MessageMode(STR_CARD_DAMAGED) {}
void BrokenDeviceMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption()}); }
CorruptDeviceMode::CorruptDeviceMode() : MessageMode(STR_CARD_CORRUPT_NEEDS_FORMAT) {}
void CorruptDeviceMode::Enter() { Build({new ContinueWithoutSaveOption(), new RetryOption(), new FormatOption()}); }
DeviceFullMode::DeviceFullMode() : MessageMode(STR_CARD_INSUFFICIENT_SPACE) {}
void DeviceFullMode::Enter() {
    // The flag is read on entry, so it has to be set before the sequence reaches this screen.
    if (noManageOption)
        Build({new ContinueWithoutSaveOption(), new RetryOption()});
    else
        Build({new ContinueWithoutSaveOption(), new RetryOption(), new ManageMemoryCardOption()});
}
RequestCreateSaveMode::RequestCreateSaveMode() : MessageMode(STR_CARD_CREATE_SAVE_QUESTION) {}
void RequestCreateSaveMode::Enter() {
    Build({new ContinueWithoutSaveOption(), new RetryOption(), new CreateSaveOption()});
}
SaveCorruptMode::SaveCorruptMode() : MessageMode(STR_CARD_FILE_CORRUPTED) {}
// The only choice is to erase, so a corrupt save cannot be passed over from this menu.
void SaveCorruptMode::Enter() { Build({new EraseFileOption()}); }
FormatAreYouSureMode::FormatAreYouSureMode() : MessageMode(STR_ARE_YOU_SURE) {}
void FormatAreYouSureMode::Enter() { Build({new FormatYesOption(), new FormatNoOption()}); }

// ---- The sequence

InitialMemoryCardSequence::InitialMemoryCardSequence()
    : detect(new DetectMemoryCardMode()),
      noCard(new NoCardMode()),
      wrongDevice(new WrongDeviceMode()),
      incompatible(new IncompatibleMode()),
      wrongFormat(new WrongFormatMode()),
      brokenDevice(new BrokenDeviceMode()),
      corruptDevice(new CorruptDeviceMode()),
      deviceFull(new DeviceFullMode()),
      requestCreateSave(new RequestCreateSaveMode()),
      save(new SaveMode()),
      format(new FormatMode()),
      autoLoad(new AutoLoadMode()),
      saveCorrupt(new SaveCorruptMode()),
      eraseFile(new EraseFileMode()),
      formatAreYouSure(new FormatAreYouSureMode()) {}

InitialMemoryCardSequence::~InitialMemoryCardSequence() {
    // The current state may be one of the screens deleted below, so it is given up while they all
    // still exist.
    SetState(nullptr);
    delete detect;
    delete noCard;
    delete wrongDevice;
    delete incompatible;
    delete wrongFormat;
    delete brokenDevice;
    delete corruptDevice;
    delete deviceFull;
    delete requestCreateSave;
    delete save;
    delete format;
    delete autoLoad;
    delete saveCorrupt;
    delete eraseFile;
    delete formatAreYouSure;
}

void InitialMemoryCardSequence::MakeLinks() {
    using D = DetectMemoryCardMode;
    using M = MessageMode;
    using R = RetryCancelMode;
    // One link for each branch BranchFor can return, so detection always has somewhere to go. A
    // new branch there needs a link here.
    LinkStateToBranch(*detect, D::NoMedia, noCard);
    LinkStateToBranch(*detect, D::WrongType, wrongDevice);
    LinkStateToBranch(*detect, D::Incompatible, incompatible);
    LinkStateToBranch(*detect, D::Format, wrongFormat);
    LinkStateToBranch(*detect, D::Broken, brokenDevice);
    LinkStateToBranch(*detect, D::Corrupt, corruptDevice);
    LinkStateToBranch(*detect, D::SaveCorrupt, saveCorrupt);
    LinkStateToBranch(*detect, D::Full, deviceFull);
    LinkStateToBranch(*detect, D::AskCreate, requestCreateSave);
    LinkStateToBranch(*detect, D::Load, autoLoad);
    LinkStateToBranch(*detect, D::Save, save);
    // Every condition's RETRY detects again; CONTINUE WITHOUT SAVING ends the visit.
    for (MessageMode* m : std::initializer_list<MessageMode*>{noCard, wrongDevice, incompatible, wrongFormat,
                                                              brokenDevice, corruptDevice, saveCorrupt, deviceFull}) {
        LinkStateToBranch(*m, M::Retry, detect);
        LinkStateToBranch(*m, M::Continue, nullptr);
    }
    // Formatting is never started straight from a condition screen; the question comes between.
    LinkStateToBranch(*wrongFormat, M::Format, formatAreYouSure);
    LinkStateToBranch(*corruptDevice, M::Format, formatAreYouSure);
    LinkStateToBranch(*saveCorrupt, M::EraseFile, eraseFile);
    // This screen is not in the loop above, so it needs its own retry and continue links beside
    // the one for creating the save.
    LinkStateToBranch(*requestCreateSave, M::Retry, detect);
    LinkStateToBranch(*requestCreateSave, M::CreateSave, save);
    LinkStateToBranch(*requestCreateSave, M::Continue, nullptr);
    // Retrying a save goes through detection, so a card changed in the meantime is noticed. In a
    // save visit, a card with room or a valid save then leads straight back here.
    LinkStateToBranch(*save, R::Retry, detect);
    LinkStateToBranch(*save, R::Cancel, nullptr);
    LinkStateToBranch(*save, R::Continue, nullptr);
    // A failed erase is tried again from its busy second.
    LinkStateToBranch(*eraseFile, R::Retry, eraseFile);
    // Giving up the erase also detects again, so a save still reported as corrupt brings its
    // message back.
    LinkStateToBranch(*eraseFile, R::Cancel, detect);
    LinkStateToBranch(*eraseFile, R::Continue, detect);
    // NO returns to detection, which shows the card's condition again if it has not changed.
    LinkStateToBranch(*formatAreYouSure, M::Continue, detect);
    LinkStateToBranch(*formatAreYouSure, M::Format, format);
    // Every outcome of formatting leads to detection. At start-up, a card that then reports room
    // goes on to the question about creating a save.
    LinkStateToBranch(*format, R::Retry, detect);
    LinkStateToBranch(*format, R::Cancel, detect);
    LinkStateToBranch(*format, R::Continue, detect);
    LinkStateToBranch(*autoLoad, R::Retry, detect);
    // Cancelling or finishing a load ends the visit; only a retry looks at the card again.
    LinkStateToBranch(*autoLoad, R::Cancel, nullptr);
    LinkStateToBranch(*autoLoad, R::Continue, nullptr);
}
