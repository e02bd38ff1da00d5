/*
 * Picks a format by file name and turns UTF-8 source text into checked Latin-1. FindFormat takes
 * the first table row whose pattern matches the base name; Convert then puts each line through the
 * encoding, length and format checks, and the collected lines through the whole-file check. Faults
 * add up instead of stopping the run, and a single one leaves the output empty.
 */
#include "DiscText.h"

#include "Latin1.h"

namespace disctext {

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // Tries each run length, shortest first: for "legal_*.txt" and "legal_uk.txt" the star
        // settles on "uk" at skip 2.
        for (size_t skip = 0; skip <= name.size(); ++skip) {
            if (MatchesPattern(pattern.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    if (name.empty() || (pattern[0] != '?' && pattern[0] != name[0])) return false;
    return MatchesPattern(pattern.substr(1), name.substr(1));
}

const Format* FindFormat(std::string_view fileName) {
    const size_t slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    for (const Format& f : Formats()) {
        if (MatchesPattern(f.pattern, base)) return &f;
    }
    return nullptr;
}

bool Convert(std::string_view utf8, const Format& format, const std::string& sourceName, std::string& latin1,
             std::string& errors) {
    latin1.clear();
    bool ok = true;
    const auto fail = [&](int line, const std::string& why) {
        errors += sourceName + ":" + std::to_string(line) + ": " + format.name + ": " + why + "\n";
        ok = false;
    };
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
        fail(1, "the file starts with a byte-order mark: save it as UTF-8 without one");
        utf8.remove_prefix(3);
    }
    std::vector<std::string> lines;
    int number = 0;
    for (size_t at = 0; at < utf8.size();) {
        ++number;
        const size_t end = utf8.find('\n', at);
        const bool hasBreak = end != std::string_view::npos;
        std::string_view raw = utf8.substr(at, hasBreak ? end - at : std::string_view::npos);
        at = hasBreak ? end + 1 : utf8.size();
        std::string line, why;
        if (!raw.empty() && raw.back() == '\r') {
            fail(number, "the line ends in a carriage return: save the file with Unix line ends");
            raw.remove_suffix(1);
        }
        if (!Utf8ToLatin1(raw, line, why)) {
            fail(number, why);
            lines.push_back("");
            continue;
        }
        const size_t bytes = line.size() + (hasBreak ? 1 : 0);
        // With a lineBuffer of 128, 126 characters and a break pass, while 127 and a break are
        // refused and skip checkLine.
        if (format.lineBuffer > 0 && bytes > static_cast<size_t>(format.lineBuffer - 1)) {
            fail(number, std::to_string(bytes) + " characters with its line break; the game reads at most " +
                             std::to_string(format.lineBuffer - 1));
        } else if (format.checkLine != nullptr) {
            why = format.checkLine(line);
            if (!why.empty()) fail(number, why);
        }
        latin1 += line;
        if (hasBreak) latin1 += '\n';
        lines.push_back(std::move(line));
    }
    if (format.checkFile != nullptr) {
        int line = 0;
        const std::string why = format.checkFile(lines, line);
        if (!why.empty()) fail(line, why);
    }
    if (!ok) latin1.clear();
    return ok;
}

}  // namespace disctext
