// Reader of the game's keyword text files (levels, model list). A file is free text in which
// keywords start with "@"; after a keyword the caller reads the values it expects, in its own
// order. While looking for the next keyword a "*" or "/" turns the rest of the line into a
// comment.
//
//     DataFileReader reader("GameData/Silver.txt");
//     while (true) {
//         std::string key = reader.GetToken();
//         if (reader.error() || reader.eof()) break;
//         if (key == "Level") level = reader.GetNumber();
//         ...
//     }
//
// A file that cannot be opened stops the calling thread for ever (after printing the file's
// name): the readers run on the data-loading screen's loader thread, which then never ends.
#pragma once

#include <string>

#include "platform/disc.h"

class DataFileReader {
public:
    // The longest keyword, number or word kept; longer ones are cut and the rest skipped.
    static constexpr int kWordSize = 160;
    // How much of a comment line one read drops (the rest of a longer line is scanned again).
    static constexpr int kCommentRead = 158;

    explicit DataFileReader(const char* name);
    ~DataFileReader();
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // The next keyword without its "@", or "End of File" (which also sets eof()).
    std::string GetToken();
    // The next integer: blanks skipped, then a run of digits and signs converted like "%d"
    // (0 when nothing converts; clamped to the int range).
    int GetNumber();
    // As GetNumber, with "." also in the run, converted like "%f".
    float GetFloat();
    // The characters up to the next blank (none skipped first), then the blanks after it.
    std::string GetString();

    int eof() const { return eof_; }
    int error() const { return error_; }  // no operation sets it; kept for callers' loops
    const std::string& Name() const { return name_; }

private:
    static bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // Skips blanks; false at the end of the file. The first other character stays unread.
    bool SkipBlanks();
    // Collects the run of characters accepted by isPart into word_ (cut at kWordSize, the rest
    // of the run consumed); returns its length. The first other character stays unread.
    template <typename IsPart> int CollectRun(IsPart isPart);

    std::string name_;
    int error_ = 0;
    int eof_ = 0;
    plat::DiscFile file_;
    char word_[kWordSize + 1] = {};
};
