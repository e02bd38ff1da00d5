// Level files through the level catalogue's reader, with every rule check it makes.
#include "FuzzSupport.h"
#include "match/GameLevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PutOnDisc("GameData/Silver.txt", data, size);
    GameLevelManager levels;
    levels.ReadLevelFile(GameLevelManager::SILVER, "GameData/Silver.txt");
    return 0;
}
