// The disc's text files: authored in UTF-8 under disc/GameData/, checked against the format
// their screen reads and written to the built disc in Latin-1, the game's encoding. See
// disctext.cpp for how to add a format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace disctext {

// The frame every screen lays its texts out in.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// What is wrong with one line (Latin-1, without its line break); empty when it is fine.
using LineCheck = std::string (*)(const std::string& line);
// What is wrong with the file as a whole; empty when it is fine, else line is set to the
// 1-based line the message is about.
using FileCheck = std::string (*)(const std::vector<std::string>& lines, int& line);

struct Format {
    const char* pattern;  // file name ('*' any run of characters, '?' one character)
    const char* name;     // what the file is, for messages ("legal text")
    int lineBuffer;       // the reader's line buffer: a line and its break fit in one less
    LineCheck checkLine;  // every line (null: none)
    FileCheck checkFile;  // the whole file (null: none)
};

// Every format, in the order they are tried.
const std::vector<Format>& Formats();
// The format of a file (by its base name), or null: such a file goes to the disc unchanged.
const Format* FindFormat(std::string_view fileName);
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The Latin-1 disc file for a UTF-8 source of the given format. False, with one
// "sourceName:line: why" line per fault in errors, when a line breaks the format.
bool Convert(std::string_view utf8, const Format& format, const std::string& sourceName, std::string& latin1,
             std::string& errors);

}  // namespace disctext
