// Cards and saves the card tests put in the headless slot: set-ups by what sets them apart, and
// a good and a damaged save image.
#pragma once

#include <cstdint>
#include <vector>

#include "memcard/SaveImage.h"
#include "memcard/SaveManager.h"
#include "platform/testing/card.h"

namespace cardtest {

using plat::testing::CardSetup;
using plat::testing::CardSlot;

inline CardSetup With(CardSlot slot) {
    CardSetup s;
    s.slot = slot;
    return s;
}
inline CardSetup Sized(int32_t memory, int32_t sector) {
    CardSetup s;
    s.memorySize = memory;
    s.sectorSize = sector;
    return s;
}
inline CardSetup Flags(bool otherMarket, bool broken, bool repairs) {
    CardSetup s;
    s.otherMarket = otherMarket;
    s.broken = broken;
    s.checkRepairs = repairs;
    return s;
}
// Blocks and directory entries other games' files take.
inline CardSetup Used(int blocks, int entries) {
    CardSetup s;
    s.otherBlocks = blocks;
    s.otherEntries = entries;
    return s;
}

// A save that verifies, without banner or icons, in a language.
inline std::vector<uint8_t> GoodSave(int language = 0) {
    std::vector<uint8_t> bytes(save_image::kFileBytes, 0);
    save_image::BuildPicture(bytes.data(), 0, nullptr, nullptr);
    save_image::Progress progress;
    progress.language = language;
    save_image::PutProgress(bytes.data(), progress);
    return bytes;
}
// The good save with one bit of its picture changed: the checksum no longer matches.
inline std::vector<uint8_t> DamagedSave() {
    std::vector<uint8_t> bytes = GoodSave();
    bytes[100] ^= 1;
    return bytes;
}

// A card in the slot: its set-up and the save on it (0 none, 1 good, 2 damaged).
struct Card {
    CardSetup setup;
    int save = 0;
};

// A damaged card: its save is there, and the next read of it answers an input/output error.
inline void SetDamaged() { plat::testing::ScriptCardAnswer(plat::testing::CardOp::Read, plat::CARD_IO_ERROR); }

// Every condition a card can be found in, and the card screen each leads to at start-up, for a
// save and for a load.
struct CardCondition {
    const char* name;
    Card card;  // for MEDIA_DAMAGED, with SetDamaged
    int status;
    const char* screen[3];
};

inline const CardCondition kCardConditions[] = {
    {"NoCard", {With(CardSlot::Absent)}, MEDIA_NO_CARD, {"no card", "no card", "no card"}},
    {"WrongDevice",
     {With(CardSlot::OtherDevice)},
     MEDIA_WRONG_DEVICE,
     {"wrong device", "wrong device", "wrong device"}},
    {"Incompatible", {Sized(0, 8192)}, MEDIA_INCOMPATIBLE, {"incompatible", "incompatible", "incompatible"}},
    {"OtherMarket", {Flags(true, false, true)}, MEDIA_OTHER_MARKET, {"wrong format", "wrong format", "wrong format"}},
    {"Damaged", {CardSetup{}, 1}, MEDIA_DAMAGED, {"broken device", "broken device", "broken device"}},
    {"Corrupt", {Flags(false, true, false)}, MEDIA_CORRUPT, {"corrupt device", "corrupt device", "corrupt device"}},
    {"Full", {Used(127, 1)}, MEDIA_FULL, {"device full", "device full", "auto load"}},
    {"Empty", {CardSetup{}}, MEDIA_ROOM, {"request create save", "save", "auto load"}},
    {"SaveCorrupt", {CardSetup{}, 2}, MEDIA_SAVE_CORRUPT, {"save corrupt", "save corrupt", "save corrupt"}},
    {"ValidSave", {CardSetup{}, 1}, MEDIA_SAVE_VALID, {"auto load", "save", "auto load"}},
};

}  // namespace cardtest
