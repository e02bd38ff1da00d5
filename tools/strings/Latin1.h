// UTF-8 to Latin-1, the game's encoding, for the tools that turn hand-edited UTF-8 sources into
// disc or program data (the string table, the disc's text files).
#pragma once

#include <string>
#include <string_view>

// Decodes strict UTF-8 into Latin-1. False, with why set, on malformed, truncated or overlong
// UTF-8 and on characters that Latin-1 cannot hold or that are control characters.
bool Utf8ToLatin1(std::string_view utf8, std::string& latin1, std::string& why);
