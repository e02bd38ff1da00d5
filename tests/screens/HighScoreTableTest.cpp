/*
 * Checks the high score table through its public calls and its raw entries: default contents,
 * sorted insertion, merging with another table, and how a single entry is built, compared and
 * printed. Most checks flatten a table into name and score rows and compare them with an expected
 * list in order. The parameterized cases give just the expected names; the test body looks each
 * score up in the rows that went in, so a name paired with the wrong score fails too. The merge
 * tests compare whole tables byte for byte instead.
 */
#include "screens/HighScoreTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    int score;
};

std::vector<Row> Rows(const HighScoreTable& table) {
    std::vector<Row> rows;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        rows.push_back({table.GetEntry(i).GetName(), table.GetEntry(i).score});
    }
    return rows;
}

void ExpectRows(const HighScoreTable& table, const std::vector<Row>& want) {
    const std::vector<Row> got = Rows(table);
    // The sizes must match before the loop indexes got by want's length. A failed ASSERT leaves
    // this helper but not the test that called it.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << "row " << i;
        EXPECT_EQ(got[i].score, want[i].score) << "row " << i;
    }
}

const std::vector<Row> kDefaults = {
    {"ORVIK", 1000000}, {"JURV", 750000}, {"HOLSTAV", 500000}, {"YURD", 250000}, {"VASKE", 100000},
    {"OBBI", 50000},    {"PELQ", 25000},  {"GRIMTOAD", 10000}, {"WUXO", 5000},   {"MORLOTH", 2500},
};

TEST(HighScoreTable, FreshTableHoldsTheDefaultsWithoutHighlight) {
    HighScoreTable table;
    ExpectRows(table, kDefaults);
    EXPECT_EQ(table.GetHightlight(), -1);
    EXPECT_FALSE(table.ScoreQualifies(2500));  // a tie with the lowest does not qualify
    EXPECT_TRUE(table.ScoreQualifies(2501));
    // Both calls must return the same object, since callers read and change the table through this
    // accessor.
    EXPECT_EQ(&GetHighScoreTable(), &GetHighScoreTable());
}

// The table's names after the adds, best first; each score is the one its name was added with
// or started with (a name cut to 11 characters keeps the score of the name it was cut from).
struct AddCase {
    const char* label;
    std::vector<Row> start;  // the table before (empty: the defaults)
    std::vector<Row> adds;   // each added in turn, the last with highlight
    // Row index of the last added entry once it has landed, or -1 when it does not make the table.
    int highlight;
    std::vector<const char*> names;
};

class AddEntryCases : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddEntryCases, EntryLandsWhereTheCarryPutsIt) {
    const AddCase& c = GetParam();
    HighScoreTable table;
    // Writes the rows straight into the entries, bypassing AddEntry, so equal scores stay in the
    // listed order. With an empty start the loop does nothing and the defaults remain.
    for (size_t i = 0; i < c.start.size(); ++i)
        table.entries[i] = HighScoreEntry(c.start[i].name.c_str(), c.start[i].score);
    for (size_t i = 0; i < c.adds.size(); ++i) {
        // The flag is true for the last add alone, so the highlight checked below belongs to that
        // one.
        table.AddEntry(HighScoreEntry(c.adds[i].name.c_str(), c.adds[i].score), i + 1 == c.adds.size());
    }
    EXPECT_EQ(table.GetHightlight(), c.highlight);
    const std::vector<Row>& before = c.start.empty() ? kDefaults : c.start;
    std::vector<Row> want;
    for (const char* name : c.names) {
        // -1 means not found yet, and the first match wins, with the adds searched before the
        // starting rows. For "ABCDEFGHIJK" the added "ABCDEFGHIJKLMNOP" matches after its cut to
        // 11 and gives 2000000. The comparison covers the whole cut name, so "NEW " does not match
        // "NEW".
        int score = -1;
        for (const std::vector<Row>* rows : {&c.adds, &before})
            for (const Row& r : *rows)
                if (score < 0 && r.name.substr(0, 11) == name) score = r.score;  // names are cut at 11
        want.push_back({name, score});
    }
    ExpectRows(table, want);
}

// A table of 100, 50 P, 50 Q, 10 R and zeros: the carry passes equal scores without exchanging
// (Q goes ahead of P, and Z4, carried past the other zeros, drops).
const std::vector<Row> kEqualScores = {{"A", 100}, {"P", 50}, {"Q", 50}, {"R", 10}, {"Z4", 0},
                                       {"Z5", 0},  {"Z6", 0}, {"Z7", 0}, {"Z8", 0}, {"Z9", 0}};

// In the repeated add, the second NEW stores nothing, yet the highlight still points at the row
// already there, 5. In the equal score case, NEW takes row 1 and P is carried: it passes Q (50
// against 50), takes row 3 from R, R takes row 4 from Z4, and Z4 passes the remaining zeros and
// falls off the end.
INSTANTIATE_TEST_SUITE_P(
    HighScoreTable, AddEntryCases,
    ::testing::Values(
        AddCase{"Above50000",
                {},
                {{"NEW", 60000}},
                5,
                {"ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "NEW", "OBBI", "PELQ", "GRIMTOAD", "WUXO"}},
        AddCase{"TieGoesBehind",
                {},
                {{"NEW", 50000}},
                6,
                {"ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "OBBI", "NEW", "PELQ", "GRIMTOAD", "WUXO"}},
        AddCase{"SameEntryTwiceStoredOnce",
                {},
                {{"NEW", 60000}, {"NEW", 60000}},
                5,
                {"ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "NEW", "OBBI", "PELQ", "GRIMTOAD", "WUXO"}},
        AddCase{"TrailingSpaceMakesAnotherEntry",
                {},
                {{"NEW", 60000}, {"NEW ", 60000}},
                6,
                {"ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "NEW", "NEW ", "OBBI", "PELQ", "GRIMTOAD"}},
        AddCase{"TooLowChangesNothing",
                {},
                {{"LOW", 2500}},
                -1,
                {"ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "OBBI", "PELQ", "GRIMTOAD", "WUXO", "MORLOTH"}},
        AddCase{"LongNameCutToEleven",
                {},
                {{"ABCDEFGHIJKLMNOP", 2000000}},
                0,
                {"ABCDEFGHIJK", "ORVIK", "JURV", "HOLSTAV", "YURD", "VASKE", "OBBI", "PELQ", "GRIMTOAD", "WUXO"}},
        AddCase{"EqualScoresBelowTheInsertionPointCanSwap",
                kEqualScores,
                {{"NEW", 70}},
                1,
                {"A", "NEW", "Q", "P", "R", "Z5", "Z6", "Z7", "Z8", "Z9"}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.label); });

TEST(HighScoreTable, MergingIntoItselfChangesNothing) {
    HighScoreTable table;
    table.AddEntry(HighScoreEntry("NEW", 60000), true);
    // The copy must be taken before the merge, because source and target are the same object.
    // Comparing all bytes also catches a change in the highlight or in the bytes behind a name's
    // terminator.
    const HighScoreTable before = table;
    table.Merge(table);
    EXPECT_EQ(std::memcmp(&before, &table, sizeof(table)), 0);
}

TEST(HighScoreTable, CardTableWithUnterminatedNamesMergesTerminated) {
    // A card's table whose every name byte, byte 11 included, is a letter.
    HighScoreTable card;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        std::memset(card.entries[i].name, 'A' + i, HIGH_SCORE_NAME_BYTES);
        // Scores run from 3000000 down to 2999991, distinct and above the default top of 1000000,
        // so the card's ten rows replace all the defaults and keep their order.
        card.entries[i].score = 3000000 - i;
    }
    HighScoreTable table;
    table.Merge(card);
    // Merged entries are added without a highlight.
    EXPECT_EQ(table.GetHightlight(), -1);
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        EXPECT_EQ(table.GetEntry(i).name[HIGH_SCORE_NAME_BYTES - 1], '\0');
        EXPECT_EQ(std::string(table.GetEntry(i).GetName()), std::string(11, static_cast<char>('A' + i)));
    }
    // Merged again, the terminated copies are the same entries: nothing moves.
    const HighScoreTable once = table;
    table.Merge(card);
    EXPECT_EQ(std::memcmp(&once, &table, sizeof(table)), 0);
}

TEST(HighScoreEntry, ConstructorsAndScoreText) {
    const HighScoreEntry blank;
    EXPECT_EQ(std::string(blank.GetName()), std::string(11, ' '));
    EXPECT_EQ(blank.score, 0);
    const HighScoreEntry named("AB", 5);
    // Starts at 2, just behind "AB": the constructor must clear the rest of the name, which keeps
    // byte comparisons of tables meaningful.
    for (int i = 2; i < HIGH_SCORE_NAME_BYTES; ++i) {
        EXPECT_EQ(named.name[i], '\0');
    }
    EXPECT_TRUE(HighScoreEntry("X", 1) < HighScoreEntry("A", 2));
    // Equal scores are not less than each other, even though "A" sorts before "X": the name does
    // not break the tie.
    EXPECT_FALSE(HighScoreEntry("A", 2) < HighScoreEntry("X", 2));

    // Scores are padded with zeros to eight digits, and longer ones are not cut. The lowest int is
    // written as a subtraction because the literal 2147483648 does not fit an int.
    const struct {
        int score;
        const char* text;
    } cases[] = {
        {123, "00000123"}, {123456789, "123456789"}, {-2147483647 - 1, "-2147483648"}, {2147483647, "2147483647"}};
    for (const auto& c : cases) {
        std::string text;
        HighScoreEntry("N", c.score).CopyScoreToString(text);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
