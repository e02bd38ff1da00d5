/*
 * Fills sequences in three ways, by a random deal of a number of kinds, by a deal for a stage of
 * the level catalogue and by reading a text file, and inspects the slots that result. A successful
 * fill leaves the same shape: words packing owner and kind from slot 0 up to the total, empty
 * markers after it. The deals draw on std::rand, so tests that depend on a particular order seed
 * it first. Files come from the memory disc, which is shared state that a test clears before
 * filling and again when done with it.
 */
#include "cube/ObjectSequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "match/GameLevel.h"
#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"
#include "tests/support/TempFiles.h"

namespace {

using Seq = ObjectSequence;

// (owner, kind) -> the slots holding it.
std::map<std::pair<int, int>, std::vector<int>> Copies(const ObjectSequence& s, int from, int to) {
    // The range is half open. The map's size is the number of different (owner, kind) pairs and a
    // vector's size is the number of copies, so a missing kind and a doubled one show up
    // separately. The range should hold dealt slots only, since an empty marker would be taken
    // apart and counted like any other word.
    std::map<std::pair<int, int>, std::vector<int>> copies;
    for (int i = from; i < to; ++i) {
        const int word = s.GetSlot(i);
        copies[{Seq::GetSlotOwner(word), Seq::GetSlotObjectId(word)}].push_back(i);
    }
    return copies;
}

// The kinds are per player. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct GenerateCase {
    const char* name;
    int kinds;
    int flags;
};

// GoogleTest finds this by argument type and prints the name in failures in place of the raw
// bytes.
void PrintTo(const GenerateCase& c, std::ostream* os) { *os << c.name; }

class GenerateTest : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(GenerateTest, DealsTwoOfEveryKindPerPlayerInTheRightHalves) {
    const GenerateCase& c = GetParam();
    const bool collaborative = (c.flags & MATCH_COLLABORATIVE) != 0;
    const bool knockout = (c.flags & MATCH_KNOCKOUT) != 0;
    const int n = c.kinds;
    const int players = collaborative ? 2 : 1;

    // The properties below have to hold for whatever order is dealt, so several seeds are tried
    // and the trace names the one that failed.
    for (unsigned seed : {1u, 2u, 77u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        ObjectSequence s;
        ASSERT_TRUE(s.Generate(n, c.flags));
        EXPECT_EQ(s.m_Count, 2 * n);
        EXPECT_EQ(s.m_Total, 2 * n * players);
        EXPECT_EQ(s.m_Cursor, 0);
        for (int i = 0; i < Seq::k_MaxSlots; ++i) {
            // Checks both directions over the whole array: no gap before the total and nothing
            // left behind it.
            EXPECT_EQ(Seq::IsEmptySlot(s.GetSlot(i)), i >= s.m_Total) << "slot " << i;
        }

        // Every kind twice for every player, nothing else.
        const auto all = Copies(s, 0, s.m_Total);
        // Together with the lookups below this excludes strangers: with 7 kinds and two players
        // there are 14 pairs, all 14 are found, and two copies of each fill the 28 slots.
        EXPECT_EQ(static_cast<int>(all.size()), n * players);
        for (int owner = 1; owner <= players; ++owner) {
            for (int kind = 0; kind < n; ++kind) {
                auto it = all.find({owner, kind});
                ASSERT_NE(it, all.end()) << "owner " << owner << " kind " << kind;
                EXPECT_EQ(it->second.size(), 2u) << "owner " << owner << " kind " << kind;
            }
        }

        if (knockout) {
            // The first half of each player's block is pre-stacked: one of each of its own kinds.
            for (int owner = 1; owner <= players; ++owner) {
                // A player's block is 2n slots long. With 7 kinds, owner 2's block starts at 14
                // and its pre-stacked half is slots 14 to 20.
                const int base = (owner - 1) * 2 * n;
                const auto first = Copies(s, base, base + n);
                EXPECT_EQ(static_cast<int>(first.size()), n);
                for (const auto& [key, slots] : first) {
                    EXPECT_EQ(key.first, owner);
                    EXPECT_EQ(slots.size(), 1u);
                }
            }
            // The twins all wait in the second halves.
            std::map<std::pair<int, int>, std::vector<int>> twins = Copies(s, n, 2 * n);
            // The second halves are checked as one pool, because a player's twins may lie in the
            // partner's half. With 7 kinds these are slots 7 to 13 and 21 to 27. Appending to the
            // vector, and not replacing it, lets a twin found in both halves show as size 2.
            if (collaborative) {
                for (auto& [key, slots] : Copies(s, 3 * n, 4 * n)) {
                    twins[key].insert(twins[key].end(), slots.begin(), slots.end());
                }
            }
            EXPECT_EQ(static_cast<int>(twins.size()), n * players);
            for (const auto& [key, slots] : twins) EXPECT_EQ(slots.size(), 1u);
        } else if (!collaborative) {
            // The highest kind leads and its twin opens the second half.
            EXPECT_EQ(s.GetSlot(0), Seq::MakeSlotWord(1, n - 1));
            EXPECT_EQ(s.GetSlot(n), Seq::MakeSlotWord(1, n - 1));
        }
    }
}

// The kinds run from the least allowed, 1, to the most, 36, and 36 is repeated under each mix of
// knock-out and collaborative play. The largest deal is 36 kinds for two players, 144 slots.
INSTANTIATE_TEST_SUITE_P(
    Stages, GenerateTest,
    ::testing::Values(GenerateCase{"one_kind", 1, 0}, GenerateCase{"three", 3, 0}, GenerateCase{"twelve", 12, 0},
                      GenerateCase{"all_kinds", 36, 0}, GenerateCase{"knockout_three", 3, MATCH_KNOCKOUT},
                      GenerateCase{"knockout_all", 36, MATCH_KNOCKOUT},
                      GenerateCase{"bonus_level", 9, MATCH_KNOCKOUT | MATCH_BONUS_STAGE},
                      GenerateCase{"collaborative_two", 2, MATCH_COLLABORATIVE},
                      GenerateCase{"collaborative_all", 36, MATCH_COLLABORATIVE},
                      GenerateCase{"collaborative_knockout", 7, MATCH_COLLABORATIVE | MATCH_KNOCKOUT},
                      GenerateCase{"collaborative_knockout_all", 36, MATCH_COLLABORATIVE | MATCH_KNOCKOUT}),
    [](const ::testing::TestParamInfo<GenerateCase>& info) { return info.param.name; });

TEST(ObjectSequenceGenerate, ThreeKindsForOnePlayer) {
    std::srand(3);
    ObjectSequence s;
    // One player makes the count per player and the total equal, both 2 * 3. The ids checked are
    // the fixed places, not ones that follow from the seed.
    ASSERT_TRUE(s.Generate(3, 0));
    EXPECT_EQ(s.m_Count, 6);
    EXPECT_EQ(s.m_Total, 6);
    EXPECT_EQ(Seq::GetSlotObjectId(s.GetSlot(0)), 2);
    EXPECT_EQ(Seq::GetSlotObjectId(s.GetSlot(3)), 2);
    EXPECT_EQ(Seq::GetSlotOwner(s.GetSlot(0)), 1);
}

TEST(ObjectSequenceGenerate, TheSameSeedDealsTheSameOrder) {
    ObjectSequence a;
    ObjectSequence b;
    std::srand(99);
    a.Generate(20, 0);
    // Reseeding is needed because the first deal has moved the generator's state on.
    std::srand(99);
    b.Generate(20, 0);
    for (int i = 0; i < Seq::k_MaxSlots; ++i) EXPECT_EQ(a.GetSlot(i), b.GetSlot(i)) << i;
}

TEST(ObjectSequenceGenerate, KindsOutsideOneToThirtySixDealNothing) {
    for (int kinds : {0, -3, 37, 200}) {
        ObjectSequence s;
        // A good deal comes first, so the checks show that a refused one wipes it. This differs
        // from Load, which leaves the sequence alone when it cannot read the file.
        s.Generate(4, 0);
        EXPECT_FALSE(s.Generate(kinds, MATCH_COLLABORATIVE)) << kinds;
        EXPECT_EQ(s.m_Count, 0);
        EXPECT_EQ(s.m_Total, 0);
        EXPECT_TRUE(Seq::IsEmptySlot(s.GetSlot(0)));
    }
}

// A level file of eight levels whose stages have 2, 5 and 9 kinds.
std::string EightLevels() {
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "@Level L" + std::to_string(i) + "\n@Axes YZ\n@Stage 2 0\n@Stage 5 1\n@Stage 9 0\n@End\n";
    }
    return text;
}

TEST(ObjectSequenceGenerate, TakesTheStageOfTheLevelCatalogue) {
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscPut("GameData/Gold.txt", EightLevels());
    StartUpGameLevelManager();
    ASSERT_TRUE(GetGameLevelManager()->ReadLevelFile(GameLevelManager::GOLD, "GameData/Gold.txt"));

    ObjectSequence s;
    // Levels and stages count from 0, so stage 1 is the one with 5 kinds: 10 slots for each
    // player, 20 for both. For the same reason stage 3 and level 8 below are one past the end.
    EXPECT_TRUE(s.Generate(GameLevelManager::GOLD, 3, 1, MATCH_COLLABORATIVE));
    EXPECT_EQ(s.m_Count, 10);
    EXPECT_EQ(s.m_Total, 20);

    // A stage, level or load that does not exist deals nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Generate(GameLevelManager::GOLD, 3, 3, 0));
    EXPECT_EQ(s.m_Total, 0);
    EXPECT_FALSE(s.Generate(GameLevelManager::GOLD, 8, 0, 0));
    EXPECT_FALSE(s.Generate(GameLevelManager::SILVER, 0, 0, 0));  // never read
    // One capture covers the three failed calls, so this shows that something was reported, not
    // that each call did so.
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());

    ShutDownGameLevelManager();
    // With the manager shut down the call has no catalogue to look in and must still return false.
    EXPECT_FALSE(s.Generate(GameLevelManager::GOLD, 0, 0, 0));
    plat::testing::MemoryDiscClear();
}

// The ids are listed in slot order, after the skipped lines are gone. A file that complains still
// loads: the flag concerns the message, not the result.
struct LoadCase {
    const char* name;
    std::string file;
    int count;
    std::vector<int> ids;  // owner 1 each
    bool complains;        // a message on stderr
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, ReadsTheCountAndTheIds) {
    const LoadCase& c = GetParam();
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscPut("GameData/test.seq", c.file);
    ObjectSequence s;
    std::srand(5);
    // Thirty kinds fill 60 slots and the cursor is moved off 0, so a Load that forgot to clear the
    // tail or reset the cursor would be caught, above all in the cases with no ids.
    s.Generate(30, 0);  // earlier contents must not survive
    s.m_Cursor = 4;

    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.Load("GameData/test.seq"));
    const std::string messages = testing::internal::GetCapturedStderr();
    // Compared for equality, so a well-formed file must also stay silent.
    EXPECT_EQ(!messages.empty(), c.complains) << messages;

    EXPECT_EQ(s.m_Count, c.count);
    EXPECT_EQ(s.m_Total, c.count);
    EXPECT_EQ(s.m_Cursor, 0);
    // Stops here if the table's list and count disagree, as the loop below indexes ids by the
    // count.
    ASSERT_EQ(static_cast<int>(c.ids.size()), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(s.GetSlot(i), Seq::MakeSlotWord(1, c.ids[i])) << i;
    for (int i = c.count; i < Seq::k_MaxSlots; ++i) EXPECT_TRUE(Seq::IsEmptySlot(s.GetSlot(i))) << i;
    plat::testing::MemoryDiscClear();
}

// A sequence file larger than any text file of the game is refused from its size, and the
// sequence stays as it was.
TEST(ObjectSequenceLoad, AHugeFileIsRefusedBeforeItIsRead) {
    moxtest::TempDir folder;
    // The file begins with a valid count and id, so its size is the sole ground for refusal. 2ll
    // makes the shift 64 bits wide: 2 GiB is 2147483648, one more than a signed 32-bit integer
    // holds.
    std::filesystem::resize_file(folder.Write("GameData/huge.seq", "1\n5\n"), 2ll << 30);
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscMountFolder(folder.path());
    ObjectSequence s;
    std::srand(5);
    s.Generate(30, 0);
    const int before = s.GetSlot(0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load("GameData/huge.seq"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GameData/huge.seq"), std::string::npos);
    // The deal put kind 29 in slot 0; had the file been read, kind 5 would be there.
    EXPECT_EQ(s.GetSlot(0), before);
    plat::testing::MemoryDiscClear();
}

std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// Numbers follow C notation, so 014, 0xc and 12 are the same id. Lines without a number are passed
// over silently, while an unusable id is reported and does not use up the count: 57, 103, 111, -1
// and 256 are skipped and 5, 6, 7 still make three. When count and lines disagree the smaller
// wins, with 256 as the ceiling. In the over-long line the 8 lies far behind the 7, and it must
// not come back as an id of its own: the result is 7, 9.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"plain", "3\n12\n12\n40\n", 3, {12, 12, 40}, false},
        LoadCase{"octal_and_hex", "3\n014\n0xc\n0x28", 3, {12, 12, 40}, false},
        LoadCase{"comments_and_blanks", "* demo 1\n\n  2\nfrog\n24\n  24 trailing words\n", 2, {24, 24}, false},
        LoadCase{"every_kind_of_object", "6\n0\n35\n56\n104\n110\n0x10\n", 6, {0, 35, 56, 104, 110, 16}, false},
        LoadCase{"goodie_models_and_unknown_ids_skipped", "3\n57\n5\n103\n111\n-1\n256\n6\n7\n", 3, {5, 6, 7}, true},
        LoadCase{"count_above_the_lines", "5\n1\n2\n", 2, {1, 2}, true},
        LoadCase{"lines_beyond_the_count", "2\n1\n2\n3\n", 2, {1, 2}, true},
        LoadCase{"negative_count", "-4\n1\n", 0, {}, true}, LoadCase{"no_count", "* nothing here\n", 0, {}, true},
        LoadCase{"count_above_256", "1000\n" + Lines(300, "9"), 256, std::vector<int>(256, 9), true},
        LoadCase{"more_than_256_lines", "256\n" + Lines(256, "3") + Lines(10, "4"), 256, std::vector<int>(256, 3),
                 true},
        LoadCase{"over_long_line_is_not_read_twice", "2\n7                                  8\n9\n", 2, {7, 9}, true}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(ObjectSequenceLoad, AMissingFileLeavesTheSequenceAsItWas) {
    plat::testing::MemoryDiscClear();
    ObjectSequence s;
    std::srand(8);
    s.Generate(4, 0);
    // Slot 2 is used because its kind comes from the shuffle, whereas slot 0 would hold kind 3
    // after any deal of four.
    const int before = s.GetSlot(2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load("GameData/none.seq"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(s.m_Total, 8);
    EXPECT_EQ(s.GetSlot(2), before);
}

TEST(ObjectSequenceSlots, TheEmptyMarkerIsAWholeWord) {
    // 10000 has 16 (an animal id) in its low byte: only the whole word marks a free slot.
    EXPECT_TRUE(Seq::IsEmptySlot(10000));
    // These words share the low byte 16 with the marker and differ above it, so a test of the low
    // byte alone would lose every animal 16. Owner 0 is included as the case where the owner adds
    // nothing to the word.
    EXPECT_FALSE(Seq::IsEmptySlot(Seq::MakeSlotWord(1, 16)));
    EXPECT_FALSE(Seq::IsEmptySlot(Seq::MakeSlotWord(0, 16)));
    EXPECT_EQ(Seq::GetSlotOwner(Seq::MakeSlotWord(2, 104)), 2);
    EXPECT_EQ(Seq::GetSlotObjectId(Seq::MakeSlotWord(2, 104)), 104);
}

}  // namespace
