// The string table tool (see StringTable.h).
//
// Usage: stringtable <source.txt> <output.cpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "StringTable.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: stringtable <source.txt> <output.cpp>\n";
        return 2;
    }
    // Binary mode keeps line endings as they are; BuildStringTable strips a trailing carriage
    // return itself.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    std::string text, errors;
    // Returning here, before the output is touched, leaves the previous generated file in place
    // when the table has faults.
    if (!BuildStringTable(source.str(), argv[1], text, errors)) {
        std::cerr << errors;
        return 1;
    }

    // Leave an unchanged output alone so that nothing recompiles.
    {
        std::ifstream old(argv[2], std::ios::binary);
        if (old) {
            std::ostringstream previous;
            previous << old.rdbuf();
            if (previous.str() == text) {
                return 0;
            }
        }
    }
    // The text goes to a neighbouring file first, so a failed write does not damage the existing
    // output.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        // The inner block closes the stream, which flushes its buffer, before the rename below
        // moves the file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) {
            std::cerr << temporary << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
