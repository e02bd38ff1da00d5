/*
 * Keeps ten scores in descending order, starting from built-in defaults. AddEntry does the
 * ordering by inserting an entry and pushing the lower ones down; Merge feeds another table
 * through it. Names are fixed 12-byte fields compared as raw bytes, so the bytes after the text
 * matter as well.
 */
#include "screens/HighScoreTable.h"

#include <cstdio>
#include <cstring>

HighScoreEntry::HighScoreEntry() : score(0) {
    std::memset(name, ' ', HIGH_SCORE_NAME_BYTES - 1);
    name[HIGH_SCORE_NAME_BYTES - 1] = '\0';
}

HighScoreEntry::HighScoreEntry(const char* newName, int newScore) : score(newScore) {
    // IsSameEntry compares all the name bytes, so clearing them first makes equal names compare
    // equal. It also supplies the terminator, since the loop stops at 11 characters.
    std::memset(name, 0, sizeof(name));
    if (newName != nullptr) {
        for (int i = 0; i < HIGH_SCORE_NAME_BYTES - 1 && newName[i] != '\0'; ++i) {
            name[i] = newName[i];
        }
    }
}

bool HighScoreEntry::IsSameEntry(const HighScoreEntry& other) const {
    return std::memcmp(name, other.name, sizeof(name)) == 0 && score == other.score;
}

void HighScoreEntry::CopyScoreToString(std::string& out) const {
    // Room for any int: "-2147483648" and its NUL.
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), MAX_SCORE_FORMAT, static_cast<int>(score));
    out = buffer;
}

bool operator<(const HighScoreEntry& a, const HighScoreEntry& b) { return a.score < b.score; }

namespace {
struct DefaultEntry {
    const char* name;
    int score;
};
constexpr DefaultEntry kDefaults[HIGH_SCORE_ENTRIES] = {
    {"ORVIK", 1000000}, {"JURV", 750000}, {"HOLSTAV", 500000}, {"YURD", 250000}, {"VASKE", 100000},
    {"OBBI", 50000},    {"PELQ", 25000},  {"GRIMTOAD", 10000}, {"WUXO", 5000},   {"MORLOTH", 2500},
};
}  // namespace

HighScoreTable::HighScoreTable() : highlight(-1) {
    SetToDefault();
    ResetHightlight();
}

void HighScoreTable::SetToDefault() {
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        entries[i] = HighScoreEntry(kDefaults[i].name, kDefaults[i].score);
    }
}

// Looks at every slot, so the answer does not depend on the table's order.
bool HighScoreTable::ScoreQualifies(int score) const {
    for (const HighScoreEntry& e : entries) {
        if (e.score < score) {
            return true;
        }
    }
    return false;
}

// One pass that holds the entry in hand and swaps it with each lower slot. Adding 60000 to the
// defaults passes slots 0 to 4, takes slot 5 from OBBI (50000), moves the rest down one and drops
// MORLOTH. On a tie the older entry stays above. If the entry finds no place, the highlight keeps
// its old value.
void HighScoreTable::AddEntry(const HighScoreEntry& entry, bool highlightIt) {
    HighScoreEntry carried = entry;
    // An entry may come from a card: its name must end inside its 12 bytes.
    carried.ForceTerminator();
    bool flag = highlightIt;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        HighScoreEntry& slot = entries[i];
        // Stops duplicates: the same name and score is stored once, and the highlight then points
        // at the entry already there.
        if (slot.IsSameEntry(carried)) {
            if (flag) {
                highlight = i;
            }
            return;
        }
        if (slot < carried) {
            if (flag) {
                highlight = i;
                // From here on the carried entry is a displaced one, which must not take the
                // highlight.
                flag = false;
            }
            HighScoreEntry old = slot;
            slot = carried;
            carried = old;
        }
    }
}

void HighScoreTable::Merge(const HighScoreTable& other) {
    // Copied first: merging a table into itself must read the entries as they were.
    const HighScoreTable source = other;
    for (const HighScoreEntry& e : source.entries) {
        // Tested against the table as it stands now, so entries added earlier in this loop raise
        // the bar for later ones.
        if (ScoreQualifies(e.score)) {
            AddEntry(e, false);
        }
    }
    // Entries already here that came in by other ways end inside their bytes too.
    for (HighScoreEntry& e : entries) {
        e.ForceTerminator();
    }
}

HighScoreTable& GetHighScoreTable() {
    static HighScoreTable table;
    return table;
}
