// Save files: the input is the file "Moxolar" on the headless memory card, which the save
// manager detects (reading and verifying it) and loads, as the card screen does. The same bytes
// are then sealed (version 2 and the right checksum written in) and loaded again, so that what a
// verified image carries reaches the game: names, scores, speed, levels, stack load, language.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Services.h"
#include "memcard/SaveImage.h"
#include "memcard/SaveManager.h"
#include "platform/testing/card.h"
#include "screens/HighScoreTable.h"
#include "ui/Strings.h"

namespace {

void LoadThroughTheCard(SaveManager& manager, std::vector<uint8_t> file) {
    plat::testing::SetCard(plat::testing::CardSetup{});
    plat::testing::PutCardFile("Moxolar", std::move(file));
    MemoryCard& card = MemoryCardInSlotA();
    card.mounted = card.ioError = card.broken = card.wrongEncoding = false;
    if (manager.GetMediaStatus() == MEDIA_SAVE_VALID) manager.Load();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    if (!fuzz::StartHeadless()) return 0;
    static GameCubeSaveManager* manager = new GameCubeSaveManager;  // lives for the run, as the game's does

    // Each input starts from the game's first state.
    GetHighScoreTable().SetToDefault();
    Strings::SetLanguage(0);
    ShutDownGameLevelManager();
    StartUpGameLevelManager();

    LoadThroughTheCard(*manager, std::vector<uint8_t>(data, data + size));

    std::vector<uint8_t> sealed(save_image::kFileBytes, 0);
    std::copy(data, data + std::min<size_t>(size, sealed.size()), sealed.begin());
    save_image::Put32(&sealed[save_image::kVersion], save_image::kVersionValue);
    save_image::Put32(&sealed[save_image::kChecksum],
                      static_cast<int32_t>(save_image::CalculateCheckSum(sealed.data())));
    LoadFromMemory(sealed.data());
    LoadThroughTheCard(*manager, sealed);
    return 0;
}
