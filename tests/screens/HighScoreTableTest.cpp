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
    EXPECT_EQ(&GetHighScoreTable(), &GetHighScoreTable());
}

struct AddCase {
    const char* label;
    std::vector<Row> adds;  // each added in turn, the last with highlight
    int highlight;
    std::vector<Row> rows;
};

class AddEntryCases : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddEntryCases, EntryLandsWhereTheCarryPutsIt) {
    const AddCase& c = GetParam();
    HighScoreTable table;
    for (size_t i = 0; i < c.adds.size(); ++i) {
        table.AddEntry(HighScoreEntry(c.adds[i].name.c_str(), c.adds[i].score), i + 1 == c.adds.size());
    }
    EXPECT_EQ(table.GetHightlight(), c.highlight);
    ExpectRows(table, c.rows);
}

INSTANTIATE_TEST_SUITE_P(HighScoreTable, AddEntryCases,
                         ::testing::Values(AddCase{"Above50000",
                                                   {{"NEW", 60000}},
                                                   5,
                                                   {{"ORVIK", 1000000},
                                                    {"JURV", 750000},
                                                    {"HOLSTAV", 500000},
                                                    {"YURD", 250000},
                                                    {"VASKE", 100000},
                                                    {"NEW", 60000},
                                                    {"OBBI", 50000},
                                                    {"PELQ", 25000},
                                                    {"GRIMTOAD", 10000},
                                                    {"WUXO", 5000}}},
                                           AddCase{"TieGoesBehind",
                                                   {{"NEW", 50000}},
                                                   6,
                                                   {{"ORVIK", 1000000},
                                                    {"JURV", 750000},
                                                    {"HOLSTAV", 500000},
                                                    {"YURD", 250000},
                                                    {"VASKE", 100000},
                                                    {"OBBI", 50000},
                                                    {"NEW", 50000},
                                                    {"PELQ", 25000},
                                                    {"GRIMTOAD", 10000},
                                                    {"WUXO", 5000}}},
                                           AddCase{"SameEntryTwiceStoredOnce",
                                                   {{"NEW", 60000}, {"NEW", 60000}},
                                                   5,
                                                   {{"ORVIK", 1000000},
                                                    {"JURV", 750000},
                                                    {"HOLSTAV", 500000},
                                                    {"YURD", 250000},
                                                    {"VASKE", 100000},
                                                    {"NEW", 60000},
                                                    {"OBBI", 50000},
                                                    {"PELQ", 25000},
                                                    {"GRIMTOAD", 10000},
                                                    {"WUXO", 5000}}},
                                           AddCase{"TrailingSpaceMakesAnotherEntry",
                                                   {{"NEW", 60000}, {"NEW ", 60000}},
                                                   6,
                                                   {{"ORVIK", 1000000},
                                                    {"JURV", 750000},
                                                    {"HOLSTAV", 500000},
                                                    {"YURD", 250000},
                                                    {"VASKE", 100000},
                                                    {"NEW", 60000},
                                                    {"NEW ", 60000},
                                                    {"OBBI", 50000},
                                                    {"PELQ", 25000},
                                                    {"GRIMTOAD", 10000}}},
                                           AddCase{"TooLowChangesNothing", {{"LOW", 2500}}, -1, kDefaults},
                                           AddCase{"LongNameCutToEleven",
                                                   {{"ABCDEFGHIJKLMNOP", 2000000}},
                                                   0,
                                                   {{"ABCDEFGHIJK", 2000000},
                                                    {"ORVIK", 1000000},
                                                    {"JURV", 750000},
                                                    {"HOLSTAV", 500000},
                                                    {"YURD", 250000},
                                                    {"VASKE", 100000},
                                                    {"OBBI", 50000},
                                                    {"PELQ", 25000},
                                                    {"GRIMTOAD", 10000},
                                                    {"WUXO", 5000}}}),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.label); });

TEST(HighScoreTable, EqualScoresBelowTheInsertionPointCanSwap) {
    // 100, 50 P, 50 Q, 10 R, then blanks at 0: adding 70 gives 100, 70, 50 Q, 50 P.
    HighScoreTable table;
    const Row start[] = {{"A", 100}, {"P", 50}, {"Q", 50}, {"R", 10}};
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        table.entries[i] = i < 4 ? HighScoreEntry(start[i].name.c_str(), start[i].score)
                                 : HighScoreEntry(("Z" + std::to_string(i)).c_str(), 0);
    }
    table.AddEntry(HighScoreEntry("NEW", 70), false);
    const std::vector<Row> got = Rows(table);
    EXPECT_EQ(got[1].name, "NEW");
    EXPECT_EQ(got[2].name, "Q");
    EXPECT_EQ(got[3].name, "P");
    EXPECT_EQ(got[4].name, "R");
    EXPECT_EQ(table.GetHightlight(), -1);
}

TEST(HighScoreTable, MergingIntoItselfChangesNothing) {
    HighScoreTable table;
    table.AddEntry(HighScoreEntry("NEW", 60000), true);
    const HighScoreTable before = table;
    table.Merge(table);
    EXPECT_EQ(std::memcmp(&before, &table, sizeof(table)), 0);
}

TEST(HighScoreTable, CardTableWithUnterminatedNamesMergesTerminated) {
    // A card's table whose every name byte, byte 11 included, is a letter.
    HighScoreTable card;
    for (int i = 0; i < HIGH_SCORE_ENTRIES; ++i) {
        std::memset(card.entries[i].name, 'A' + i, HIGH_SCORE_NAME_BYTES);
        card.entries[i].score = 3000000 - i;
    }
    HighScoreTable table;
    table.Merge(card);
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
    for (int i = 2; i < HIGH_SCORE_NAME_BYTES; ++i) {
        EXPECT_EQ(named.name[i], '\0');
    }
    EXPECT_TRUE(HighScoreEntry("X", 1) < HighScoreEntry("A", 2));
    EXPECT_FALSE(HighScoreEntry("A", 2) < HighScoreEntry("X", 2));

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
