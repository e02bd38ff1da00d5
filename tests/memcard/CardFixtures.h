// Cards and saves the card tests put in the headless slot: set-ups by what sets them apart, and
// a good and a damaged save image.
#pragma once

#include <cstdint>
#include <vector>

#include "memcard/SaveImage.h"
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

}  // namespace cardtest
