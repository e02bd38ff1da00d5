// disctext SOURCE OUTPUT: writes one text file of the disc. A file whose name has a format in
// the table (Formats.cpp) is read as UTF-8, checked line by line against what its screen reads
// and written in Latin-1; the build stops on the first broken file with one
// "file:line: format: what is wrong" line per fault. Any other file is copied unchanged.
//
// Adding a format (one entry per kind of file):
//   1. In Formats.cpp write a checker, std::string CheckXLine(const std::string& line), that
//      returns what is wrong with one Latin-1 line (without its line break), or "" when it is
//      fine; parse with the screen's own parser where it can be shared, measure widths with
//      textlayout::TextWidth and glyphs with MissingGlyph. A check over the whole file (line
//      counts, sections) is a FileCheck.
//   2. Add its row to the table in Formats(): {"credits_*.txt", "credits", 128, CheckXLine,
//      nullptr}: the file-name pattern, the name shown in messages, the reader's line buffer
//      (the line length limit comes from it), the checkers.
//   3. Add good and bad lines to the table in tests/disctext/DiscTextTest.cpp.
// disc/CMakeLists.txt runs this tool on every file under disc/GameData/; nothing else to change.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "DiscText.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: disctext SOURCE OUTPUT\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out = bytes;
    if (const disctext::Format* format = disctext::FindFormat(source)) {
        std::string errors;
        if (!disctext::Convert(bytes, *format, source, out, errors)) {
            std::cerr << errors;
            std::remove(output.c_str());
            return 1;
        }
    }
    // Written beside the output and renamed, so that a failed run leaves no half-written file.
    const std::string temporary = output + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) {
            std::cerr << output << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot write\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
