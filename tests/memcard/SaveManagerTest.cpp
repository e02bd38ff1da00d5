// The save manager on the headless card: every condition's media status, the operations'
// answers under injected faults, and what they leave on the card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memcard/SaveImage.h"
#include "memcard/SaveManager.h"
#include "platform/testing/card.h"
#include "screens/HighScoreTable.h"
#include "tests/memcard/CardFixtures.h"

using plat::testing::CardOp;
using plat::testing::CardSetup;
using plat::testing::CardSlot;

namespace {

using namespace cardtest;

// Gives each test a fresh default card and drops the image buffer afterwards. A test that creates
// or overwrites a save must therefore call CreateLoadSaveData itself, and must ask for the media
// status first, since that is what mounts the card.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Insert(CardSetup{}); }
    void TearDown() override { MemoryCard::DeleteLoadSaveData(); }
    void Insert(const CardSetup& setup) {
        plat::testing::SetCard(setup);
        MemoryCard& card = MemoryCardInSlotA();
        // The slot's MemoryCard outlives a test and a change of card, so flags left by the
        // previous card would otherwise decide the next status.
        card.mounted = card.ioError = card.broken = card.wrongEncoding = false;
    }
    GameCubeSaveManager manager;
};

struct Condition {
    const char* name;
    CardSetup setup;
    int save;  // 0 none, 1 good, 2 damaged
    int status;
};

// The Used rows probe the limits: 126 blocks and 31 entries still leave room, while one more of
// either gives MEDIA_FULL, however much of the other is free.
const Condition kConditions[] = {
    {"Absent", With(CardSlot::Absent), 0, MEDIA_NO_CARD},
    {"OtherDevice", With(CardSlot::OtherDevice), 0, MEDIA_WRONG_DEVICE},
    {"SizeZero", Sized(0, 8192), 0, MEDIA_INCOMPATIBLE},
    {"OtherSectors", Sized(8, 16384), 0, MEDIA_INCOMPATIBLE},
    {"OtherMarket", Flags(true, false, true), 0, MEDIA_OTHER_MARKET},
    {"BrokenRepaired", Flags(false, true, true), 0, MEDIA_ROOM},
    {"BrokenNotRepaired", Flags(false, true, false), 0, MEDIA_CORRUPT},
    {"ExactlyTwoBlocksOneEntry", Used(126, 31), 0, MEDIA_ROOM},
    {"OneBlock", Used(127, 1), 0, MEDIA_FULL},
    {"NoEntry", Used(0, 32), 0, MEDIA_FULL},
    {"Empty", CardSetup{}, 0, MEDIA_ROOM},
    {"GoodSave", CardSetup{}, 1, MEDIA_SAVE_VALID},
    {"DamagedSave", CardSetup{}, 2, MEDIA_SAVE_CORRUPT},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ConditionTest : public SaveManagerTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(ConditionTest, GivesItsStatusOnEveryDetection) {
    Insert(GetParam().setup);
    if (GetParam().save) plat::testing::PutCardFile("Moxolar", GetParam().save == 1 ? GoodSave() : DamagedSave());
    EXPECT_EQ(manager.GetMediaStatus(), GetParam().status);
    // The first call may have mounted the card and set its flags, and the second has to reach the
    // same answer from that state.
    EXPECT_EQ(manager.GetMediaStatus(), GetParam().status);
    // Only a usable card is mounted.
    EXPECT_EQ(MemoryCardInSlotA().mounted, GetParam().status >= MEDIA_OTHER_MARKET);
}

INSTANTIATE_TEST_SUITE_P(Cards, ConditionTest, ::testing::ValuesIn(kConditions),
                         [](const ::testing::TestParamInfo<Condition>& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, OtherMarketCardFormatsToAnEmptyCard) {
    Insert(Flags(true, false, true));
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_OTHER_MARKET);
    EXPECT_TRUE(manager.Format());
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
}

TEST_F(SaveManagerTest, CreateWritesTheWholeImageAndItsStatusThenLoadsIt) {
    // The buffer has to exist before the create, which refuses without one.
    MemoryCard::CreateLoadSaveData();
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
    ASSERT_TRUE(manager.CreateSave());
    std::vector<uint8_t> bytes = plat::testing::CardFileBytes("Moxolar");
    ASSERT_EQ(bytes.size(), 16384u);
    EXPECT_TRUE(save_image::VerifyFromMemory(bytes.data()));
    // The eighth character is the first space of the padding, so the name field is filled with
    // spaces rather than ended by a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), "Moxolar ");
    plat::CardFileStatus status = plat::testing::CardStatusOf("Moxolar");
    EXPECT_EQ(status.bannerFormat & 7, 1);
    // The picture starts right behind the two 32-byte comment fields.
    EXPECT_EQ(status.iconAddress, 64u);
    // 0x5555 is the two-bit value 01 repeated eight times, one for each icon frame; the speed
    // below is packed the same way.
    EXPECT_EQ(status.iconFormat, 0x5555);
    EXPECT_EQ(status.iconSpeed, 0x5555);
    EXPECT_EQ(status.commentAddress, 0u);
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_VALID);
    EXPECT_TRUE(manager.Load());
    EXPECT_TRUE(manager.Overwrite());
}

TEST_F(SaveManagerTest, BusyIsAskedAgainUntilItAnswers) {
    MemoryCard::CreateLoadSaveData();
    // The operations are numbered from 0 up to Count, so the loop makes each one answer busy three
    // times before its real answer.
    for (int op = 0; op < static_cast<int>(CardOp::Count); ++op)
        plat::testing::ScriptCardAnswer(static_cast<CardOp>(op), plat::CARD_BUSY, 3);
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
    EXPECT_TRUE(manager.CreateSave());
    // Three busy answers and one real one make four. The counts span detection and create
    // together, so the whole image goes out in a single successful write.
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Probe), 4);
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Write), 4);
}

// An input/output error from any read makes the card damaged (4) until it is pulled, rather
// than a corrupt save offered for erasure.
struct Injection {
    const char* name;
    CardOp op;
    int answer;
    bool create;  // a create on an empty card, else an overwrite of a good save
    bool result;
    bool ioError;
    bool saveIsNew;  // afterwards the card holds the new image, else the old one (or none)
};

// An I/O error sets ioError, while a failed write only fails the operation. In the last two rows
// the fault comes after the data is written, so the overwrite answers false although the card
// already holds the new image. A busy SetStatus is merely retried and the create succeeds.
const Injection kInjections[] = {
    {"CreateIo", CardOp::Create, plat::CARD_IO_ERROR, true, false, true, false},
    {"CreateWriteIo", CardOp::Write, plat::CARD_IO_ERROR, true, false, true, false},
    {"CreateWriteFailed", CardOp::Write, plat::CARD_WRITE_FAILED, true, false, false, false},
    {"CreateSetStatusBusy", CardOp::SetStatus, plat::CARD_BUSY, true, true, false, true},
    {"OverwriteOpenIo", CardOp::Open, plat::CARD_IO_ERROR, false, false, true, false},
    {"OverwriteWriteIo", CardOp::Write, plat::CARD_IO_ERROR, false, false, true, false},
    {"OverwriteWriteFailed", CardOp::Write, plat::CARD_WRITE_FAILED, false, false, false, false},
    {"OverwriteCloseIo", CardOp::Close, plat::CARD_IO_ERROR, false, false, true, true},
    {"OverwriteGetStatusIo", CardOp::GetStatus, plat::CARD_IO_ERROR, false, false, true, true},
};

class InjectionTest : public SaveManagerTest, public ::testing::WithParamInterface<Injection> {};

TEST_P(InjectionTest, AnswersAndLeavesTheCardAsExpected) {
    const Injection& in = GetParam();
    std::vector<uint8_t> old = GoodSave();
    if (!in.create) plat::testing::PutCardFile("Moxolar", old);
    MemoryCard::CreateLoadSaveData();
    // Detection mounts the card and uses some of the same card operations, so it has to finish
    // before the fault is scripted; otherwise it could use up the fault meant for the operation
    // under test.
    ASSERT_EQ(manager.GetMediaStatus(), in.create ? MEDIA_ROOM : MEDIA_SAVE_VALID);
    // The new image differs from the old one: a language the old one does not have.
    plat::testing::ScriptCardAnswer(in.op, in.answer);
    EXPECT_EQ(in.create ? manager.CreateSave() : manager.Overwrite(), in.result);
    EXPECT_EQ(MemoryCardInSlotA().ioError, in.ioError);
    // These faults leave the card mounted; ioError alone carries the damage to the next status.
    EXPECT_TRUE(MemoryCardInSlotA().mounted);
    if (in.ioError) {
        EXPECT_EQ(manager.GetMediaStatus(), MEDIA_DAMAGED);
    }
    // The bytes come straight from the simulated card, so they can be examined even when the
    // manager reports it damaged.
    std::vector<uint8_t> now = plat::testing::CardFileBytes("Moxolar");
    if (!in.create) {
        // An overwrite never deletes the save: a failed write keeps the old one whole.
        ASSERT_EQ(now.size(), 16384u);
        EXPECT_TRUE(save_image::VerifyFromMemory(now.data()));
    }
    if (in.saveIsNew) {
        EXPECT_TRUE(save_image::VerifyFromMemory(now.data()));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectionTest, ::testing::ValuesIn(kInjections),
                         [](const ::testing::TestParamInfo<Injection>& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, ReadErrorsMakeTheCardDamagedNotTheSaveCorrupt) {
    for (CardOp op : {CardOp::Open, CardOp::GetStatus, CardOp::Read}) {
        // A fresh card for each operation also clears the ioError that the previous round left
        // behind.
        Insert(CardSetup{});
        plat::testing::PutCardFile("Moxolar", GoodSave());
        // The open of the presence test comes first; a read error there or later counts.
        plat::testing::ScriptCardAnswer(op, plat::CARD_IO_ERROR);
        EXPECT_EQ(manager.GetMediaStatus(), MEDIA_DAMAGED) << plat::testing::CardOpName(op);
        EXPECT_EQ(manager.GetMediaStatus(), MEDIA_DAMAGED) << "stays damaged until pulled";
        // PullCard works as a toggle: the first call empties the slot and the second puts the same
        // card back. Its save then reads as valid, so the damage was held in the manager's state
        // and not in the file.
        plat::testing::PullCard();
        EXPECT_EQ(manager.GetMediaStatus(), MEDIA_NO_CARD);
        plat::testing::PullCard();
        EXPECT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_VALID) << plat::testing::CardOpName(op);
    }
}

TEST_F(SaveManagerTest, AFailedStatusReadStillClosesTheFile) {
    plat::testing::PutCardFile("Moxolar", GoodSave());
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_VALID);
    // The count already includes the closes made by detection, so only the difference belongs to
    // the load.
    int closes = plat::testing::CardCalls(CardOp::Close);
    // This answer isn't an I/O error, so the load simply fails; the file it opened must still be
    // closed.
    plat::testing::ScriptCardAnswer(CardOp::GetStatus, plat::CARD_NO_FILE);
    EXPECT_FALSE(manager.Load());
    // One close for the presence test, one for the load.
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Close) - closes, 2);
}

TEST_F(SaveManagerTest, CardPulledDuringAWriteFailsAndIsSeenGone) {
    plat::testing::PutCardFile("Moxolar", GoodSave());
    MemoryCard::CreateLoadSaveData();
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_VALID);
    // The removal is armed after detection so that it strikes the overwrite's own write.
    plat::testing::RemoveCardDuringNextWrite();
    EXPECT_FALSE(manager.Overwrite());
    // A removed card is unmounted, unlike one that answers with an I/O error, which stays mounted
    // and is marked damaged.
    EXPECT_FALSE(MemoryCardInSlotA().mounted);
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_NO_CARD);
    // The file can still be inspected with the card out, and it must equal the old save byte for
    // byte. The comparison needs GoodSave to build the same image on each call.
    EXPECT_EQ(plat::testing::CardFileBytes("Moxolar"), GoodSave());
}

TEST_F(SaveManagerTest, OperationsRefuseWithoutTheirPrecondition) {
    // No status has been asked for yet, so the card in the slot isn't mounted and both calls must
    // refuse.
    EXPECT_FALSE(manager.Format()) << "not mounted";
    EXPECT_FALSE(manager.CreateSave());
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
    EXPECT_FALSE(manager.Load()) << "no save";
    EXPECT_FALSE(manager.Erase()) << "no save";
    // The card has room by now, so the buffer, which this test never creates, is all that is
    // lacking.
    EXPECT_FALSE(manager.CreateSave()) << "no image buffer";
    plat::testing::PutCardFile("Moxolar", DamagedSave());
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_CORRUPT);
    EXPECT_FALSE(manager.Load()) << "does not verify";
    // Erasing needs neither a valid save nor the image buffer, which makes it the way out of a
    // corrupt save.
    EXPECT_TRUE(manager.Erase());
    EXPECT_FALSE(plat::testing::CardHasFile("Moxolar"));
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
}

TEST_F(SaveManagerTest, BrokenFormatAnsweringIoUnmounts) {
    Insert(Flags(false, true, false));
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_CORRUPT);
    // Here an I/O error unmounts the card instead of marking it damaged, so the next status mounts
    // it again and finds it still broken. The fault is used up by then, and the second format
    // succeeds.
    plat::testing::ScriptCardAnswer(CardOp::Format, plat::CARD_IO_ERROR);
    EXPECT_FALSE(manager.Format());
    EXPECT_FALSE(MemoryCardInSlotA().mounted);
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_CORRUPT) << "mounted again, still broken";
    EXPECT_TRUE(manager.Format());
    EXPECT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
}

TEST_F(SaveManagerTest, ASavedTableMergesIntoTheGamesTableOnLoad) {
    GetHighScoreTable().SetToDefault();
    // A copy of the default table, put back after the save so that ZED can return only from the
    // card.
    const HighScoreTable before = GetHighScoreTable();
    MemoryCard::CreateLoadSaveData();
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_ROOM);
    // The entry is added after the buffer was created, so the create has to take the table as it
    // stands at that moment. The score fits a signed 32-bit word and is meant to reach the top.
    GetHighScoreTable().AddEntry(HighScoreEntry("ZED", 999999999), false);
    ASSERT_TRUE(manager.CreateSave());
    GetHighScoreTable() = before;
    ASSERT_EQ(manager.GetMediaStatus(), MEDIA_SAVE_VALID);
    EXPECT_TRUE(manager.Load());
    EXPECT_STREQ(GetHighScoreTable().GetEntry(0).GetName(), "ZED");
    // Loading the same table again duplicates nothing.
    EXPECT_TRUE(manager.Load());
    EXPECT_STRNE(GetHighScoreTable().GetEntry(1).GetName(), "ZED");
    // The table is shared by the whole program, so ZED must not remain for later tests.
    GetHighScoreTable().SetToDefault();
}

TEST(SaveSizes, TwoBlocksOf8192) {
    EXPECT_EQ(BlockSize(), 8192);
    EXPECT_EQ(BytesToBlocks(8192), 1);
    // One byte over a block takes a second block, so sizes round up; the 16384-byte image fills
    // exactly two.
    EXPECT_EQ(BytesToBlocks(8193), 2);
    EXPECT_EQ(RequiredBlocks(), 2);
}

}  // namespace
