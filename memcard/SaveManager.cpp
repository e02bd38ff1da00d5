// The save manager and the card in slot A.
#include "memcard/SaveManager.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/AlignedMemoryBlock.h"
#include "app/ZuziDaz.h"
#include "match/GameLevelManager.h"
#include "match/GameSpeed.h"
#include "memcard/SaveImage.h"
#include "platform/card.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/log.h"
#include "screens/HighScoreTable.h"
#include "ui/Strings.h"

namespace {

constexpr int kChannel = 0;
// Creating, opening and deleting all go by this name, so a save stored under another name would
// not be found.
const char* const s_FileName = "Moxolar";
constexpr int kWorkAreaBytes = 40960;
constexpr int kMaxTplBytes = 1 << 20;

// A file static, so its constructor initialises the card library during static initialisation, and
// the card's flags outlive any save manager.
MemoryCard s_MemoryCardInSlotA;
AlignedMemoryBlock* s_pWorkArea = nullptr;
// The image that is written to the card. CreateLoadSaveData puts the picture in once, each save
// refreshes the progress part, and saving fails while this is null.
AlignedMemoryBlock* s_pLoadSaveData = nullptr;

// Asks again while the card answers busy: the card never stays busy.
template <typename Call> int UntilNotBusy(Call call) {
    int r;
    do {
        // May run several times, so the call must be repeatable. The caller is blocked until
        // another answer comes, and that answer is returned.
        r = call();
    } while (r == plat::CARD_BUSY);
    return r;
}

// The length of the file and of each image buffer. BuildPicture clears kFileBytes in such a
// buffer, so this must not come out smaller: with 8192-byte sectors it is 2 blocks, 16384 bytes.
int FileBytes() { return BlocksToBytes(RequiredBlocks()); }

}  // namespace

int BlockSize() { return plat::kCardSectorSize; }
int BlocksToBytes(int blocks) { return blocks * BlockSize(); }
// Rounds up: with 8192-byte blocks, 12584 bytes give (12584 + 8191) / 8192 = 2, while 8192 bytes
// give exactly 1.
int BytesToBlocks(int bytes) { return (bytes + BlocksToBytes(1) - 1) / BlocksToBytes(1); }
int RequiredBlocks() { return BytesToBlocks(save_image::kImageBytes); }

MemoryCard& MemoryCardInSlotA() { return s_MemoryCardInSlotA; }

// Handed to CardMount by Connect. It clears the mounted flag through Disconnect, so the next
// status query probes the slot again instead of trusting the old mount.
void DetachCallback(long channel, long) {
    if (channel != kChannel) return;
    s_MemoryCardInSlotA.Disconnect();
    std::srand(static_cast<unsigned>(plat::NowNs()));
}

// ---- GameCubeSaveManager

GameCubeSaveManager::GameCubeSaveManager() {
    delete s_pWorkArea;
    s_pWorkArea = new AlignedMemoryBlock(32, kWorkAreaBytes);
}

GameCubeSaveManager::~GameCubeSaveManager() {
    // The card object stays behind when the manager goes, so its mount is ended here.
    if (s_MemoryCardInSlotA.mounted) s_MemoryCardInSlotA.Disconnect();
    delete s_pWorkArea;
    s_pWorkArea = nullptr;
}

// More than a query: it may mount the card, check its file system and read the whole save,
// blocking meanwhile. The other manager calls rely on the mounted flag it leaves. The order of the
// tests decides which condition is reported when several hold.
int GameCubeSaveManager::GetMediaStatus() {
    MemoryCard& card = s_MemoryCardInSlotA;
    plat::CardRunPendingDetach();  // a card pulled out since the last call is unmounted first
    if (!card.mounted) {
        int32_t memorySize = 0, sectorSize = 0;
        // Asked only while unmounted; a mounted card is judged by the flags below.
        int r = UntilNotBusy([&] { return plat::CardProbe(kChannel, &memorySize, &sectorSize); });
        if (r == plat::CARD_READY) {
            // The file length is computed from BlockSize, so a card with another sector size
            // cannot be used.
            if (memorySize == 0 || sectorSize != BlockSize()) return MEDIA_INCOMPATIBLE;
            card.Connect();
            // Connect reports through the flag alone: a mount that answered something other than
            // ready, broken or wrong encoding leaves it false.
            if (!card.mounted) return MEDIA_DAMAGED;
        } else if (r == plat::CARD_NO_CARD) {
            return MEDIA_NO_CARD;
        } else if (r == plat::CARD_WRONG_DEVICE) {
            return MEDIA_WRONG_DEVICE;
        } else {
            return MEDIA_DAMAGED;
        }
    }
    // Sticky: Connect alone clears ioError, and it runs only on an unmounted card. After one
    // input/output error the card therefore stays damaged until it has been unmounted.
    if (card.ioError) return MEDIA_DAMAGED;
    if (card.wrongEncoding) return MEDIA_OTHER_MARKET;
    if (card.broken) return MEDIA_CORRUPT;
    if (card.HasMoxolarSave()) {
        bool valid = card.VerifySaveFile();
        // A read that answered input/output error is a damaged card, not a corrupt save.
        if (card.ioError) return MEDIA_DAMAGED;
        return valid ? MEDIA_SAVE_VALID : MEDIA_SAVE_CORRUPT;
    }
    // HasMoxolarSave answers false both for no file and for a failed open. The flag tells them
    // apart before the free space is looked at.
    if (card.ioError) return MEDIA_DAMAGED;
    return card.HasRoomForSave() ? MEDIA_ROOM : MEDIA_FULL;
}

// This and the calls below act on the card as the last status query left it; none of them mounts
// it.
bool GameCubeSaveManager::Format() { return s_MemoryCardInSlotA.mounted && s_MemoryCardInSlotA.Format(); }
bool GameCubeSaveManager::Load() {
    return s_MemoryCardInSlotA.mounted && s_MemoryCardInSlotA.HasMoxolarSave() && s_MemoryCardInSlotA.Load();
}
bool GameCubeSaveManager::CreateSave() { return s_MemoryCardInSlotA.mounted && s_MemoryCardInSlotA.CreateSave(); }
bool GameCubeSaveManager::Overwrite() { return s_MemoryCardInSlotA.mounted && s_MemoryCardInSlotA.Overwrite(); }
bool GameCubeSaveManager::Erase() {
    return s_MemoryCardInSlotA.mounted && s_MemoryCardInSlotA.HasMoxolarSave() && s_MemoryCardInSlotA.Erase();
}

// ---- MemoryCard

MemoryCard::MemoryCard() { plat::CardInit(); }
MemoryCard::~MemoryCard() = default;

void MemoryCard::Connect() {
    // A new mount starts with no findings from the card that was there before.
    wrongEncoding = broken = ioError = mounted = false;
    int r = UntilNotBusy(
        [] { return plat::CardMount(kChannel, [](int channel, int result) { DetachCallback(channel, result); }); });
    if (r == plat::CARD_ENCODING) {
        wrongEncoding = true;
        // Counts as mounted although its contents cannot be used, because Format refuses an
        // unmounted card. The check in Fix is skipped.
        mounted = true;
    } else if (r == plat::CARD_READY || r == plat::CARD_BROKEN) {
        // Assumed broken until Fix finds otherwise, even when the mount answered ready. If the
        // check fails, the card is still mounted with broken set, so the status can name the fault
        // and Format can be tried.
        broken = true;
        Fix();
        mounted = true;
    }
}

int MemoryCard::Disconnect() {
    int r = UntilNotBusy([] { return plat::CardUnmount(kChannel); });
    // A card already gone counts as unmounted too. Any other answer leaves the flag as it was.
    if (r == plat::CARD_READY || r == plat::CARD_NO_CARD) mounted = false;
    return r;
}

int MemoryCard::Fix() {
    int r = UntilNotBusy([] { return plat::CardCheck(kChannel); });
    // broken stays set as well, but GetMediaStatus tests ioError first and reports a damaged card.
    if (r == plat::CARD_IO_ERROR) {
        ioError = true;
    } else if (r == plat::CARD_READY || r == plat::CARD_ENCODING) {
        broken = false;
        if (r == plat::CARD_ENCODING) wrongEncoding = true;
    }
    return r;
}

bool MemoryCard::Format() {
    int r = UntilNotBusy([] { return plat::CardFormat(kChannel); });
    if (r == plat::CARD_IO_ERROR) {
        ioError = true;
        // Unmounting makes the next status query probe and mount again, which clears ioError and
        // gives the card a fresh chance.
        Disconnect();
    } else if (r == plat::CARD_READY) {
        // The card stays mounted, so the next status query goes straight on to look for a save or
        // for room.
        wrongEncoding = broken = false;
    }
    return r == plat::CARD_READY;
}

bool MemoryCard::HasMoxolarSave() const {
    plat::CardFile file;
    // Existence is tested by opening the file. Reading and writing open it again for themselves,
    // so this handle is closed at once.
    int r = UntilNotBusy([&] { return plat::CardOpen(kChannel, s_FileName, &file); });
    // The method is const for its callers, yet the error has to be kept: without it, a failed open
    // would look like a card with no save.
    if (r == plat::CARD_IO_ERROR) const_cast<MemoryCard*>(this)->ioError = true;
    if (r != plat::CARD_READY) return false;
    UntilNotBusy([&] { return plat::CardClose(&file); });
    return true;
}

bool MemoryCard::HasRoomForSave() const {
    int32_t bytes = 0, entries = 0;
    int r = UntilNotBusy([&] { return plat::CardFreeBlocks(kChannel, &bytes, &entries); });
    if (r == plat::CARD_IO_ERROR) const_cast<MemoryCard*>(this)->ioError = true;
    // A new file needs a directory entry as well as space. With 8192-byte blocks, 16384 free bytes
    // are enough and 8192 are not, since two blocks are required.
    return r == plat::CARD_READY && entries >= 1 && BytesToBlocks(bytes) >= RequiredBlocks();
}

// buffer must hold FileBytes() bytes. A false result covers a missing file and a failed read
// alike; ioError tells the caller which failures came from the card itself.
bool MemoryCard::ReadSave(uint8_t* buffer) {
    plat::CardFile file;
    int r = UntilNotBusy([&] { return plat::CardOpen(kChannel, s_FileName, &file); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    if (r != plat::CARD_READY) return false;
    plat::CardFileStatus status;
    r = UntilNotBusy([&] { return plat::CardGetStatus(kChannel, file.fileNo, &status); });
    // Skipped when the status could not be read, so r keeps the first failure. The result of the
    // close below does not replace it.
    if (r == plat::CARD_READY) r = UntilNotBusy([&] { return plat::CardRead(&file, buffer, FileBytes(), 0); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    // Closed whichever step failed.
    UntilNotBusy([&] { return plat::CardClose(&file); });
    return r == plat::CARD_READY;
}

bool MemoryCard::VerifySaveFile() {
    // Aligned to 32 bytes, as the console's card transfers need, and as long as the file rather
    // than the shorter image.
    AlignedMemoryBlock buffer(32, FileBytes());
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.Pointer());
    return ReadSave(bytes) && save_image::VerifyFromMemory(bytes);
}

bool MemoryCard::Load() {
    AlignedMemoryBlock buffer(32, FileBytes());
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.Pointer());
    // A failed read returns before any progress is touched.
    if (!ReadSave(bytes)) return false;
    bool result = LoadFromMemory(bytes);
    // What the card holds is what the game now has, so nothing is left to save.
    if (ZuziDaz::_pSingleton) ZuziDaz::_pSingleton->m_bProgressChanged = false;
    return result;
}

// handle is an open plat::CardFile, and it is closed here whether or not the write succeeds. The
// menu attributes follow in a second step, so true means that data and attributes were both
// stored.
bool MemoryCard::WriteAndSetStatus(void* handle) {
    plat::CardFile& file = *static_cast<plat::CardFile*>(handle);
    // Taken before the close, because the status calls further down need the number after the
    // handle has been given up.
    const int fileNo = file.fileNo;
    int w = UntilNotBusy([&] { return plat::CardWrite(&file, s_pLoadSaveData->Pointer(), FileBytes(), 0); });
    if (w == plat::CARD_IO_ERROR) ioError = true;
    int c = UntilNotBusy([&] { return plat::CardClose(&file); });
    if (c == plat::CARD_IO_ERROR) ioError = true;
    // Both answers are tested after the close, so a failed write does not leave the file open.
    if (c != plat::CARD_READY || w != plat::CARD_READY) return false;
    plat::CardFileStatus status;
    // The current status is read and then changed in place, so fields not set below go back as
    // they were.
    int g = UntilNotBusy([&] { return plat::CardGetStatus(kChannel, fileNo, &status); });
    if (g == plat::CARD_IO_ERROR) ioError = true;
    if (g != plat::CARD_READY) return false;
    // Replaces the low three bits and keeps the rest: 0xFE becomes 0xF9.
    status.bannerFormat = static_cast<uint8_t>((status.bannerFormat & ~0x07u) | 1u);  // C8, looping
    // The picture data starts at 64, behind the two 32-byte text lines. The icons and their
    // palette follow the banner in the order the image lays them out.
    status.iconAddress = save_image::kBannerPixels;
    // Two bits for each frame: 0x5555 is 01 eight times over, and the speed below is packed the
    // same way.
    status.iconFormat = 0x5555;  // eight C8 frames
    status.iconSpeed = 0x5555;   // each fast
    status.commentAddress = 0;
    int r = UntilNotBusy([&] { return plat::CardSetStatus(kChannel, fileNo, status); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    return r == plat::CARD_READY;
}

bool MemoryCard::CreateSave() {
    if (!s_pLoadSaveData) return false;
    // The image is brought up to date before the card is touched; the picture part stays as
    // CreateLoadSaveData built it.
    WriteSaveDataToImage(reinterpret_cast<uint8_t*>(s_pLoadSaveData->Pointer()));
    plat::CardFile file;
    int r = UntilNotBusy([&] { return plat::CardCreate(kChannel, s_FileName, FileBytes(), &file); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    if (r != plat::CARD_READY) return false;
    return WriteAndSetStatus(&file);
}

// A failed write leaves the old save whole (the card replaces a file at once), so nothing is
// erased after one.
bool MemoryCard::Overwrite() {
    if (!s_pLoadSaveData) return false;
    WriteSaveDataToImage(reinterpret_cast<uint8_t*>(s_pLoadSaveData->Pointer()));
    plat::CardFile file;
    // Opens the existing file and writes over it from its start, so a missing file is a failure
    // here, not a reason to create one.
    int r = UntilNotBusy([&] { return plat::CardOpen(kChannel, s_FileName, &file); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    if (r != plat::CARD_READY) return false;
    return WriteAndSetStatus(&file);
}

bool MemoryCard::Erase() {
    int r = UntilNotBusy([] { return plat::CardDelete(kChannel, s_FileName); });
    if (r == plat::CARD_IO_ERROR) ioError = true;
    return r == plat::CARD_READY;
}

void MemoryCard::CreateLoadSaveData() {
    // Frees an earlier image first, so calling this again rebuilds the picture instead of leaking
    // a buffer.
    DeleteLoadSaveData();
    s_pLoadSaveData = new AlignedMemoryBlock(32, FileBytes());
    std::vector<uint8_t> banner, icons;
    bool haveBanner = plat::ReadDiscFile("icons/banner.tpl", banner, kMaxTplBytes);
    bool haveIcons = plat::ReadDiscFile("icons/memorycube.tpl", icons, kMaxTplBytes);
    // The comment line takes the language in force now. A later language change reaches the saved
    // progress, but not this line until the image is rebuilt. A file that could not be read is
    // passed as null and leaves its part blank.
    save_image::BuildPicture(reinterpret_cast<uint8_t*>(s_pLoadSaveData->Pointer()), Strings::GetLanguage(),
                             haveBanner ? &banner : nullptr, haveIcons ? &icons : nullptr);
}

void MemoryCard::DeleteLoadSaveData() {
    delete s_pLoadSaveData;
    s_pLoadSaveData = nullptr;
}

uint8_t* MemoryCard::LoadSaveData() {
    return s_pLoadSaveData ? reinterpret_cast<uint8_t*>(s_pLoadSaveData->Pointer()) : nullptr;
}

// ---- The progress part and the game

void WriteSaveDataToImage(uint8_t* image) {
    save_image::Progress p;
    // The default table with the game's merged in, so a short table still fills ten places.
    HighScoreTable table = GetHighScoreTable();
    // The copy above supplies the object; its contents are replaced by the defaults before the
    // game's scores are merged in. The game's own table is not changed.
    table.SetToDefault();
    table.Merge(GetHighScoreTable());
    for (int i = 0; i < save_image::kScoreEntries; ++i) {
        std::memcpy(p.scores[i].name, table.entries[i].name, save_image::kNameBytes);
        p.scores[i].score = table.entries[i].score;
    }
    p.gameSpeed = GameSpeed::MaxUnlockedSpeed();
    GameLevelManager* levels = GetGameLevelManager();
    // Without a level manager each place gets -1, which LoadFromMemory passes over, so such a save
    // unlocks no level when it is loaded.
    for (int t = 0; t < save_image::kGameTypes; ++t)
        for (int l = 0; l < save_image::kStackLoads; ++l)
            p.openLevels[t][l] = levels ? levels->MaximumUnlockedLevel(static_cast<GameLevelManager::eGameType>(t),
                                                                       static_cast<GameLevelManager::eStackLoad>(l))
                                        : -1;
    p.stackLoad = levels ? levels->MaximumUnlockedLoad() : 0;
    p.language = Strings::GetLanguage();
    // Also writes the version and the checksum, so the image is complete after this call.
    save_image::PutProgress(image, p);
}

bool LoadFromMemory(const uint8_t* image) {
    // Comes before any change, so an image that fails the check leaves the game as it was.
    if (!save_image::VerifyFromMemory(image)) return false;
    const save_image::Progress p = save_image::GetProgress(image);
    // Starts as a copy of the game's table, then takes its first ten entries from the save.
    HighScoreTable saved = GetHighScoreTable();
    for (int i = 0; i < save_image::kScoreEntries; ++i) {
        std::memcpy(saved.entries[i].name, p.scores[i].name, save_image::kNameBytes);
        saved.entries[i].ForceTerminator();
        saved.entries[i].score = p.scores[i].score;
    }
    // Merged rather than assigned, so scores made since the save still compete for a place.
    GetHighScoreTable().Merge(saved);
    // The checksum finds damage, not values no game wrote: those are skipped with a message.
    if (GameSpeed::IsValidSpeed(p.gameSpeed))
        GameSpeed::Unlock(static_cast<GameSpeed::Speed>(p.gameSpeed));
    else
        plat::Error("moxolar: the save's game speed %d is not a speed; skipped\n", p.gameSpeed);
    GameLevelManager* levels = GetGameLevelManager();
    if (levels) {
        for (int t = 0; t < save_image::kGameTypes; ++t)
            for (int l = 0; l < save_image::kStackLoads; ++l) {
                // A level out of range is passed over without a message, since -1 is an ordinary
                // value here: it is what a save made without a level manager holds.
                int level = p.openLevels[t][l];
                if (level >= 0 && level < GameLevelManager::NUM_LEVELS)
                    levels->UnlockLevel(static_cast<GameLevelManager::eLevel>(level),
                                        static_cast<GameLevelManager::eGameType>(t),
                                        static_cast<GameLevelManager::eStackLoad>(l));
            }
        if (p.stackLoad >= 0 && p.stackLoad < GameLevelManager::NUM_STACK_LOADS)
            levels->UnlockLoad(static_cast<GameLevelManager::eStackLoad>(p.stackLoad));
        else
            plat::Error("moxolar: the save's stack load %d is not a load; skipped\n", p.stackLoad);
    }
    if (p.language >= 0 && p.language < LANGUAGE_COUNT)
        Strings::SetLanguage(p.language);
    else
        plat::Error("moxolar: the save's language %d is not a language; skipped\n", p.language);
    // True even when single values were skipped: the result says that the image was verified, not
    // that each value was used.
    return true;
}
