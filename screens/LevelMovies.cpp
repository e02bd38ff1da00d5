/*
 * Builds movie names from a table of level names plus a suffix. Both builders first pass the index
 * through one range check, which empties the output string, so a rejected level never leaves an
 * earlier name behind.
 */
#include "screens/LevelMovies.h"

#include "match/GameManager.h"
#include "platform/log.h"

const char* const s_LevelNames[kLevelCount] = {"China",  "India",    "Egypt",   "Med",
                                               "Arctic", "Atlantic", "Pacific", "Gulf"};

namespace {
// A level index comes from the menu, and also from files (demonstration scripts).
bool KnownLevel(std::string& name, int level) {
    name.clear();
    if (level >= 0 && level < kLevelCount) return true;
    plat::Error("moxolar: level %d has no movies (levels are 0-%d)\n", level, kLevelCount - 1);
    return false;
}
}  // namespace

bool GetLevelMovieName(std::string& name, int level) {
    if (!KnownLevel(name, level)) return false;
    name = s_LevelNames[level];
    const int players = GameManager::Get().GetNumPlayers();
    // One digit is enough for 2 to 4: level 2 with three players gives "Egypt3", with one player
    // plain "Egypt".
    if (players >= 2 && players <= 4) name += static_cast<char>('0' + players);
    return true;
}

bool GetLevelIntroMovieName(std::string& name, int level) {
    if (!KnownLevel(name, level)) return false;
    name = s_LevelNames[level];
    name += "Intro";
    return true;
}
