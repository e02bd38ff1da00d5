// The memory card in slot A (channel 0): probe, mount, check, format and the files on it, by
// card name (never a path). Every call answers one of the codes below; a call may answer busy,
// and the caller then asks again. Channels other than 0 have no card.
// Real: the folder "card-a" in UserDataFolder(); headless: an in-memory card set by tests.
#pragma once

#include <cstdint>

namespace plat {

enum CardResult : int {
    CARD_READY = 0,
    CARD_BUSY = -1,
    CARD_WRONG_DEVICE = -2,
    CARD_NO_CARD = -3,
    CARD_NO_FILE = -4,
    CARD_IO_ERROR = -5,
    CARD_BROKEN = -6,
    CARD_EXISTS = -7,
    CARD_NO_ROOM = -9,
    CARD_ENCODING = -13,
    CARD_WRITE_FAILED = -20,  // nothing was changed: the file keeps its old bytes
};

constexpr int kCardSectorSize = 8192;
constexpr int kCardBlocks = 128;
constexpr int kCardEntries = 32;
constexpr int kCardNameMax = 31;

// Called (on the main thread, before the next card call answers) when a mounted card is pulled.
using CardDetachHandler = void (*)(int channel, int result);

// An open file: which channel and which file number the status calls take.
struct CardFile {
    int channel = -1;
    int fileNo = -1;
};

// What the console's card menu reads about a file. bannerFormat: two-bit format (1 = C8) and bit
// 4 = ping-pong animation; iconFormat and iconSpeed: eight two-bit fields, frame 0 lowest.
struct CardFileStatus {
    uint32_t length = 0;  // read only
    uint8_t bannerFormat = 0;
    uint32_t iconAddress = 0xFFFFFFFFu;
    uint16_t iconFormat = 0;
    uint16_t iconSpeed = 0;
    uint32_t commentAddress = 0xFFFFFFFFu;
    uint32_t modifiedTime = 0;  // seconds, set by every write
};

// Safe before Init and more than once.
void CardInit();
// Runs the detach handler of a card pulled out since the last card call, if any (every card
// call does this first).
void CardRunPendingDetach();
// Ready with the card's size (megabits) and sector size; wrong device or no card.
int CardProbe(int channel, int32_t* memorySize, int32_t* sectorSize);
int CardMount(int channel, CardDetachHandler onDetach);
int CardCheck(int channel);
int CardUnmount(int channel);
int CardFormat(int channel);
int CardOpen(int channel, const char* name, CardFile* file);
int CardClose(CardFile* file);
int CardCreate(int channel, const char* name, int size, CardFile* file);
// Whole or part of a file; offset and length multiples of 512, inside the file.
int CardRead(CardFile* file, void* buffer, int length, int offset);
// Replaces the bytes at once: afterwards the file has the old or the new bytes, never a mix.
int CardWrite(CardFile* file, const void* buffer, int length, int offset);
int CardGetStatus(int channel, int fileNo, CardFileStatus* status);
int CardSetStatus(int channel, int fileNo, const CardFileStatus& status);
int CardDelete(int channel, const char* name);
int CardFreeBlocks(int channel, int32_t* bytesFree, int32_t* entriesFree);

}  // namespace plat
