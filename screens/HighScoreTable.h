#pragma once

#include <cstdint>
#include <string>

// The ten best single-player scores with their names. A plain record: the save
// image stores it byte for byte (highlight word, then ten 16-byte entries).

inline constexpr int HIGH_SCORE_ENTRIES = 10;
inline constexpr int HIGH_SCORE_NAME_BYTES = 12;  // up to 11 characters, then NUL
inline constexpr const char* MAX_SCORE_FORMAT = "%08d";

struct HighScoreEntry {
    char name[HIGH_SCORE_NAME_BYTES];
    std::int32_t score;

    // Score 0, a name of eleven spaces.
    HighScoreEntry();
    // At most 11 characters of `name`; the rest of the name bytes are NUL.
    HighScoreEntry(const char* name, int score);

    // All 16 bytes equal: every name byte (past the terminator too) and the score.
    bool IsSameEntry(const HighScoreEntry& other) const;
    const char* GetName() const { return name; }
    // The score as at least eight digits, leading zeros.
    void CopyScoreToString(std::string& out) const;
    // Byte 11 is the terminator whatever the bytes came from.
    void ForceTerminator() { name[HIGH_SCORE_NAME_BYTES - 1] = '\0'; }
};

// By score alone (signed); names play no part.
bool operator<(const HighScoreEntry& a, const HighScoreEntry& b);

struct HighScoreTable {
    std::int32_t highlight;
    HighScoreEntry entries[HIGH_SCORE_ENTRIES];

    HighScoreTable();

    // The ten default entries; the highlight keeps its value.
    void SetToDefault();
    const HighScoreEntry& GetEntry(int index) const { return entries[index]; }
    // True when some entry scores lower than `score` (a tie with the lowest does not).
    bool ScoreQualifies(int score) const;
    // Carries the entry down the slots: it goes before the first strictly lower
    // score; an identical entry met on the way stops the carry. With `highlight`
    // the table's highlight records where the entry stands.
    void AddEntry(const HighScoreEntry& entry, bool highlight);
    // Adds each of the other table's qualifying entries in index order; the
    // highlight is left alone.
    void Merge(const HighScoreTable& other);
    int GetHightlight() const { return highlight; }
    void ResetHightlight() { highlight = -1; }
};

static_assert(sizeof(HighScoreEntry) == 16);
static_assert(sizeof(HighScoreTable) == 164);

// The game's one table, made on first use and alive for the whole run.
HighScoreTable& GetHighScoreTable();
