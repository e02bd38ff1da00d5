// The string table compiler: the UTF-8 table source (ui/StringTable.txt) becomes the game's
// Latin-1 table as a C++ source. The source holds one block per string id:
//
//   @<id> [label]
//   en "<text>"          the text, exactly as it stands between the quotes
//   fr = @<id>           the same string as that id in the same language
//
// with one line for each of en, fr, de, it, es. "#" starts a comment line. Every character must
// be printable Latin-1 (U+0020-U+007E, U+00A0-U+00FF); anything else stops the build with the
// line that holds it. Equal texts are emitted once and shared.
#pragma once

#include <string>

// The generated source for the table text in source; false, with one "name:line: why" line per
// fault in errors, when the table is broken. sourceName is used in messages only.
bool BuildStringTable(const std::string& source, const std::string& sourceName, std::string& cpp, std::string& errors);
