// The names of a level's movies, from the level index (0-7): the looping backdrop of play,
// which has a version for each number of players, and the level's introduction.
#pragma once

#include <string>

// The level names by index, and the string of each level's displayed name.
constexpr int kLevelCount = 8;
extern const char* const s_LevelNames[kLevelCount];

// name = the level's name, then "2", "3" or "4" when the match is set for that many players.
// False (name empty, with a message) for a level outside 0-7.
bool GetLevelMovieName(std::string& name, int level);
// name = the level's name followed by "Intro". False as above.
bool GetLevelIntroMovieName(std::string& name, int level);
