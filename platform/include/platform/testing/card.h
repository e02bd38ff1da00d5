// Test controls of the memory card: the headless card's condition and files, answers scripted
// per operation, pulling the card; and a fault injected into the real card's file writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/card.h"

namespace plat::testing {

enum class CardSlot { Absent, OtherDevice, Card };

struct CardSetup {
    CardSlot slot = CardSlot::Card;
    int32_t memorySize = 8;  // megabits; 0 is a card the game cannot use
    int32_t sectorSize = kCardSectorSize;
    bool otherMarket = false;  // mount and check answer encoding
    bool broken = false;       // mount answers broken
    bool checkRepairs = true;  // a check of a broken card repairs it
    int otherBlocks = 0;       // blocks and entries used by other games' files
    int otherEntries = 0;
};

// A new card in the slot, with no files (a formatted card unless broken or otherMarket).
void SetCard(const CardSetup& setup);
const CardSetup& CurrentCard();
void PutCardFile(const std::string& name, std::vector<uint8_t> bytes);
bool CardHasFile(const std::string& name);
std::vector<uint8_t> CardFileBytes(const std::string& name);
CardFileStatus CardStatusOf(const std::string& name);

enum class CardOp {
    Probe,
    Mount,
    Check,
    Unmount,
    Format,
    Open,
    Close,
    Create,
    Read,
    Write,
    GetStatus,
    SetStatus,
    Delete,
    FreeBlocks,
    Count
};
const char* CardOpName(CardOp op);

// The next `times` calls of op answer `answer` before doing anything (CARD_BUSY, CARD_IO_ERROR...).
void ScriptCardAnswer(CardOp op, int answer, int times = 1);
// The next write answers no card and leaves the file unchanged; the card is gone and its
// detach handler follows.
void RemoveCardDuringNextWrite();
// Pulls the card out (the detach handler follows when it was mounted) or puts it back.
void PullCard();
// Calls of op since SetCard.
int CardCalls(CardOp op);
bool CardMounted();

// Real card: the next atomic file write fails at this step, keeping the old file.
enum class WriteFault { None, TempWrite, Sync, Rename };
void FailNextFileWrite(WriteFault step);

// The in-memory card also under the real backends (the card screens drawn by the GL renderer in
// every condition). Off at first; the choice stays until changed.
void UseHeadlessCard(bool use);

}  // namespace plat::testing
