// The save manager: the card in slot A, its condition (media status 0-9) and the operations on
// the game's one save file. Every card call is repeated while the card answers busy.
#pragma once

#include <cstdint>

class AlignedMemoryBlock;

int BlockSize();
int BlocksToBytes(int blocks);
int BytesToBlocks(int bytes);
int RequiredBlocks();

// The media status: what GetMediaStatus answers.
enum eMediaStatus : int {
    MEDIA_NO_CARD = 0,
    MEDIA_WRONG_DEVICE = 1,
    MEDIA_INCOMPATIBLE = 2,
    MEDIA_OTHER_MARKET = 3,
    MEDIA_DAMAGED = 4,
    MEDIA_CORRUPT = 5,
    MEDIA_FULL = 6,
    MEDIA_ROOM = 7,
    MEDIA_SAVE_CORRUPT = 8,
    MEDIA_SAVE_VALID = 9,
};

class SaveManager {
public:
    virtual ~SaveManager() = default;
    virtual int GetMediaStatus() = 0;
    virtual bool Format() = 0;
    virtual bool Load() = 0;
    virtual bool CreateSave() = 0;
    virtual bool Overwrite() = 0;
    virtual bool Erase() = 0;
};

class GameCubeSaveManager final : public SaveManager {
public:
    GameCubeSaveManager();
    ~GameCubeSaveManager() override;
    int GetMediaStatus() override;
    bool Format() override;
    bool Load() override;
    bool CreateSave() override;
    bool Overwrite() override;
    bool Erase() override;
};

// The card in slot A and its mount state. The flags mean something only while mounted.
class MemoryCard {
public:
    MemoryCard();
    ~MemoryCard();

    void Connect();
    int Disconnect();
    int Fix();
    bool Format();
    bool HasMoxolarSave() const;
    bool VerifySaveFile();
    bool HasRoomForSave() const;
    bool CreateSave();
    bool Overwrite();
    bool Load();
    bool Erase();

    // The save image buffer of a visit to the memory-card screen, with its banner and icons.
    static void CreateLoadSaveData();
    static void DeleteLoadSaveData();
    static uint8_t* LoadSaveData();

    bool wrongEncoding = false;
    bool broken = false;
    bool ioError = false;
    bool mounted = false;

private:
    // Opens the save, reads its status and the whole file into buffer; closes it. False on any
    // failure; an input/output error sets ioError.
    bool ReadSave(uint8_t* buffer);
    // Writes the image through an open handle, closes it, sets its status.
    bool WriteAndSetStatus(void* file);
};

MemoryCard& MemoryCardInSlotA();
// Called by the card when a mounted card is pulled out.
void DetachCallback(long channel, long result);

// The image's progress part from the game (version, high scores, unlocks, language, checksum),
// and a verified image applied to the game; false, applying nothing, when it does not verify.
void WriteSaveDataToImage(uint8_t* image);
bool LoadFromMemory(const uint8_t* image);
