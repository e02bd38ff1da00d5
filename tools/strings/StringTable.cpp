// The string table compiler (see StringTable.h).
#include "StringTable.h"

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "Latin1.h"

namespace {

constexpr int kLanguages = 5;
constexpr int kIds = 171;
const char* const kLanguageCodes[kLanguages] = {"en", "fr", "de", "it", "es"};

struct Entry {
    bool set = false;
    int line = 0;
    int reference = -1;  // >= 0: the same string as this id
    std::string text;    // Latin-1
};

// Where messages go while one table is built.
struct Report {
    const std::string* source = nullptr;
    std::string* errors = nullptr;
    bool failed = false;
};

void Fail(Report& report, int line, const std::string& message) {
    *report.errors += *report.source + ":" + std::to_string(line) + ": " + message + "\n";
    report.failed = true;
}

// Decodes strict UTF-8 into Latin-1; nullopt (with a message) on bad input or characters that
// Latin-1 cannot hold or that are control characters.
std::optional<std::string> ToLatin1(const std::string& utf8, int line, Report& report) {
    std::string out, why;
    if (!Utf8ToLatin1(utf8, out, why)) {
        Fail(report, line, why);
        return std::nullopt;
    }
    return out;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::optional<int> ParseId(const std::string& s) {
    if (s.empty() || s.size() > 3) {
        return std::nullopt;
    }
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
    }
    if (v >= kIds) {
        return std::nullopt;
    }
    return v;
}

// The C++ literal of a Latin-1 text; bytes outside printable ASCII become three-digit octal
// escapes, which cannot run on into the following characters.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '?') {
            out += "\\?";  // never part of a trigraph
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        }
    }
    out += '"';
    return out;
}

}  // namespace

bool BuildStringTable(const std::string& source, const std::string& sourceName, std::string& cpp, std::string& errors) {
    cpp.clear();
    Report report{&sourceName, &errors};
    Entry table[kLanguages][kIds];
    int current = -1;
    std::string raw;
    int lineNo = 0;
    std::istringstream in(source);
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '@') {
            const size_t end = line.find_first_of(" \t");
            const auto id = ParseId(line.substr(1, end == std::string::npos ? end : end - 1));
            if (!id) {
                Fail(report, lineNo, "bad string id (0-170 expected)");
                current = -1;
                continue;
            }
            current = *id;
            for (const auto& language : table) {
                if (language[current].line) {
                    Fail(report, lineNo, "string id " + std::to_string(current) + " appears twice");
                    break;
                }
            }
            continue;
        }
        const size_t space = line.find_first_of(" \t");
        const std::string code = line.substr(0, space);
        int language = -1;
        for (int l = 0; l < kLanguages; ++l) {
            if (code == kLanguageCodes[l]) {
                language = l;
            }
        }
        if (language < 0) {
            Fail(report, lineNo, "expected a language code (en fr de it es), '@<id>' or '#'");
            continue;
        }
        if (current < 0) {
            Fail(report, lineNo, "text outside a string block");
            continue;
        }
        Entry& entry = table[language][current];
        if (entry.set) {
            Fail(report, lineNo, std::string(code) + " given twice for id " + std::to_string(current));
            continue;
        }
        const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
        if (!rest.empty() && rest[0] == '=') {
            const std::string target = Trim(rest.substr(1));
            const auto id = target.size() > 1 && target[0] == '@' ? ParseId(target.substr(1)) : std::nullopt;
            if (!id) {
                Fail(report, lineNo, "expected '= @<id>'");
                continue;
            }
            entry.reference = *id;
        } else {
            // The text runs from the first quote to the last one of the raw line, so that
            // leading and trailing spaces inside the quotes are kept.
            const size_t open = raw.find('"');
            const size_t close = raw.rfind('"');
            if (open == std::string::npos || close == open || Trim(raw.substr(close + 1)) != "") {
                Fail(report, lineNo, "expected the text in double quotes");
                continue;
            }
            const auto text = ToLatin1(raw.substr(open + 1, close - open - 1), lineNo, report);
            if (!text) {
                continue;
            }
            entry.text = *text;
        }
        entry.set = true;
        entry.line = lineNo;
    }

    for (int id = 0; id < kIds; ++id) {
        for (int l = 0; l < kLanguages; ++l) {
            if (!table[l][id].set) {
                Fail(report, lineNo,
                     std::string("id ") + std::to_string(id) + " has no " + kLanguageCodes[l] + " text");
            }
        }
    }
    if (report.failed) {
        return false;
    }

    // Resolve references (chains allowed, cycles refused).
    std::vector<std::string> resolved(kLanguages * kIds);
    for (int l = 0; l < kLanguages; ++l) {
        for (int id = 0; id < kIds; ++id) {
            int at = id;
            int steps = 0;
            while (table[l][at].reference >= 0 && steps <= kIds) {
                at = table[l][at].reference;
                ++steps;
            }
            if (steps > kIds) {
                Fail(report, table[l][id].line, "circular '= @' reference");
                continue;
            }
            resolved[l * kIds + id] = table[l][at].text;
        }
    }
    if (report.failed) {
        return false;
    }

    std::map<std::string, int> pool;
    std::vector<const std::string*> order;
    std::vector<int> index(kLanguages * kIds);
    for (size_t i = 0; i < resolved.size(); ++i) {
        auto [it, inserted] = pool.emplace(resolved[i], static_cast<int>(order.size()));
        if (inserted) {
            order.push_back(&it->first);
        }
        index[i] = it->second;
    }

    std::ostringstream out;
    out << "// Made by tools/strings from ui/StringTable.txt at build time. Do not edit.\n"
           "#include \"ui/Strings.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < order.size(); ++i) {
        out << "const char kText" << i << "[] = " << Literal(*order[i]) << ";\n";
    }
    out << "}  // namespace\n\nconst char* const g_StringTable[LANGUAGE_COUNT][STR_COUNT] = {\n";
    for (int l = 0; l < kLanguages; ++l) {
        out << "    {  // " << kLanguageCodes[l] << "\n";
        for (int id = 0; id < kIds; ++id) {
            out << "        kText" << index[l * kIds + id] << ",  // " << id << "\n";
        }
        out << "    },\n";
    }
    out << "};\n";

    cpp = out.str();
    return true;
}
