// The four card operation screens under a scripted save manager, in the running frame loop:
// the busy second, the one attempt and which card calls it makes, the completion and failure
// messages with their menus, A held through the busy second, and a reset asked while the card
// is busy.
#include "memcard/RetryCancelMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "platform/testing/console.h"
#include "tests/memcard/ScriptedSaveManager.h"
#include "tests/screens/ScreenFixture.h"
#include "ui/Strings.h"

namespace {

enum class Op { Save, Format, Load, Erase };

std::unique_ptr<RetryCancelMode> Make(Op op) {
    switch (op) {
        case Op::Save: return std::make_unique<SaveMode>();
        case Op::Format: return std::make_unique<FormatMode>();
        case Op::Load: return std::make_unique<AutoLoadMode>();
        case Op::Erase: return std::make_unique<EraseFileMode>();
    }
    return nullptr;
}

class RetryCancelTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Strings::Open();
    }
    // Starts the application on the operation's screen with the manager's answers set by script.
    void Begin(Op op, const std::function<void(ScriptedSaveManager&)>& script = {}) {
        screen_ = Make(op);
        Start(idle_, [&] {
            manager_ = new ScriptedSaveManager();
            if (script) script(*manager_);
            StartUpSaveManager(manager_);
            // Entered once the frame loop has begun, as the card screen's sequence enters it.
            app_->m_pModeSequence->SetState(screen_.get());
        });
    }
    // Frames until the attempt has been made; the seconds of game time that took.
    double UntilAttempt() {
        return RunUntil([&] { return screen_->GetPhase() != RetryCancelMode::WAITING; }, 2);
    }
    bool ResetsAllowed() const { return app_->m_bResetsAllowed; }
    std::string MenuTexts() const {
        std::string s;
        const Menu* menu = screen_->GetMenu();
        if (menu == nullptr) return s;
        auto* m = const_cast<Menu*>(menu);
        for (int i = 0; i < m->NumberOfOptions(); ++i) {
            if (i) s += '|';
            s += m->GetCurrentOptionWithOffset(i - m->GetCurrentIndex())->GetName();
        }
        return s;
    }

    // Where the application starts, before the operation screen.
    struct Idle : State {
        void Enter() override {}
        void Update(float) override {}
        void Leave() override {}
        bool IsFinished() const override { return false; }
        const char* NextBranch() const override { return nullptr; }
    } idle_;
    std::unique_ptr<RetryCancelMode> screen_;
    ScriptedSaveManager* manager_ = nullptr;
};

struct Attempt {
    const char* name;
    Op op;
    int status;   // the card's media status during the attempt
    bool result;  // what the card operation answers
    const char* calls;
    bool succeeds;
    int shown;         // the text shown after the attempt
    const char* menu;  // the failure menu, "" for none
};

const Attempt kAttempts[] = {
    {"SaveCreatesOnAnEmptyCard", Op::Save, MEDIA_ROOM, true, "status create", true, STR_CARD_SAVE_COMPLETE, ""},
    {"SaveOverwritesAValidSave", Op::Save, MEDIA_SAVE_VALID, true, "status overwrite", true, STR_CARD_SAVE_COMPLETE,
     ""},
    {"AFailedOverwrite", Op::Save, MEDIA_SAVE_VALID, false, "status overwrite status", false, STR_CARD_DAMAGED_2,
     "RETRY|CONTINUE WITHOUT SAVING"},
    {"SaveOnAFullCardWritesNothing", Op::Save, MEDIA_FULL, true, "status status", false, STR_CARD_DAMAGED_2,
     "RETRY|CONTINUE WITHOUT SAVING"},
    {"SaveOnACorruptSaveWritesNothing", Op::Save, MEDIA_SAVE_CORRUPT, true, "status status", false, STR_CARD_DAMAGED_2,
     "RETRY|CONTINUE WITHOUT SAVING"},
    {"SaveWithTheCardGone", Op::Save, MEDIA_NO_CARD, true, "status status", false, STR_CARD_NOT_INSERTED,
     "RETRY|CONTINUE WITHOUT SAVING"},
    {"FormatDone", Op::Format, MEDIA_CORRUPT, true, "format", true, STR_CARD_FORMAT_COMPLETE, ""},
    {"LoadAValidSave", Op::Load, MEDIA_SAVE_VALID, true, "status load", true, STR_CARD_LOAD_COMPLETE, ""},
    {"AFailedLoad", Op::Load, MEDIA_SAVE_VALID, false, "status load", false, STR_CARD_LOAD_FAILED, "RETRY|CANCEL"},
    {"LoadOnlyAValidSave", Op::Load, MEDIA_SAVE_CORRUPT, true, "status", false, STR_CARD_LOAD_FAILED, "RETRY|CANCEL"},
    {"LoadWithoutASave", Op::Load, MEDIA_ROOM, true, "status", false, STR_CARD_LOAD_FAILED, "RETRY|CANCEL"},
    {"EraseACorruptSave", Op::Erase, MEDIA_SAVE_CORRUPT, true, "status erase", true, STR_CARD_DELETE_COMPLETE, ""},
    {"AFailedErase", Op::Erase, MEDIA_SAVE_CORRUPT, false, "status erase", false, STR_CARD_DELETE_FAILED,
     "RETRY|CANCEL"},
    {"EraseNeverAValidSave", Op::Erase, MEDIA_SAVE_VALID, true, "status", false, STR_CARD_DELETE_FAILED,
     "RETRY|CANCEL"},
};

class AttemptTest : public RetryCancelTest, public ::testing::WithParamInterface<Attempt> {};

TEST_P(AttemptTest, OneSecondBusyThenOneAttemptThenItsMessage) {
    const Attempt& a = GetParam();
    Begin(a.op, [&](ScriptedSaveManager& m) {
        m.status = a.status;
        m.format = m.load = m.create = m.overwrite = m.erase = a.result;
    });
    EXPECT_EQ(screen_->GetShownText(), Strings::Get(StringEnums(a.op == Op::Save     ? STR_CARD_SAVING
                                                                : a.op == Op::Format ? STR_CARD_FORMATTING
                                                                : a.op == Op::Load   ? STR_CARD_LOADING
                                                                                     : STR_CARD_DELETING)));
    EXPECT_FALSE(ResetsAllowed()) << "from the entry on";
    EXPECT_EQ(manager_->calls, "") << "nothing asked of the card during the busy second";
    EXPECT_NEAR(UntilAttempt(), 1.0, 0.05);
    EXPECT_EQ(manager_->calls, a.calls);
    EXPECT_FALSE(ResetsAllowed()) << "until the frame after the attempt";
    Frames(1);
    EXPECT_TRUE(ResetsAllowed());
    EXPECT_EQ(screen_->GetPhase(), a.succeeds ? RetryCancelMode::SUCCEEDED : RetryCancelMode::FAILURE_MENU);
    EXPECT_EQ(screen_->GetShownText(), Strings::Get(StringEnums(a.shown)));
    EXPECT_EQ(MenuTexts(), a.menu);
    EXPECT_FALSE(screen_->IsFinished());
    // Nothing more is asked of the card, whatever the player waits.
    Frames(100);
    EXPECT_EQ(manager_->calls, a.calls);
    EXPECT_FALSE(screen_->IsFinished());
    Press(plat::button::A);
    ASSERT_TRUE(screen_->IsFinished());
    EXPECT_EQ(screen_->NextBranch(), a.succeeds ? RetryCancelMode::Continue : RetryCancelMode::Retry)
        << "A confirms a success, or takes the first entry, RETRY";
}

INSTANTIATE_TEST_SUITE_P(Operations, AttemptTest, ::testing::ValuesIn(kAttempts),
                         [](const ::testing::TestParamInfo<Attempt>& info) { return std::string(info.param.name); });

TEST_F(RetryCancelTest, AFailedFormatGoesBackAtOnceWithoutAMessage) {
    Begin(Op::Format, [](ScriptedSaveManager& m) { m.format = false; });
    UntilAttempt();
    Frames(1);
    ASSERT_TRUE(screen_->IsFinished());
    EXPECT_EQ(screen_->NextBranch(), RetryCancelMode::Retry);
    EXPECT_EQ(screen_->GetMenu(), nullptr);
    EXPECT_TRUE(ResetsAllowed());
}

// The second entry of each failure menu, reached by turning the drum.
TEST_F(RetryCancelTest, TheSecondEntryCancelsOrContinuesWithoutSaving) {
    for (Op op : {Op::Save, Op::Load, Op::Erase}) {
        Begin(op, [](ScriptedSaveManager& m) { m.status = MEDIA_FULL; });
        UntilAttempt();
        Frames(1);
        Press(plat::button::UP);
        Frames(40);  // the drum comes to rest
        EXPECT_FALSE(screen_->IsFinished());
        Press(plat::button::A);
        ASSERT_TRUE(screen_->IsFinished());
        EXPECT_EQ(screen_->NextBranch(), op == Op::Save ? RetryCancelMode::Continue : RetryCancelMode::Cancel);
        app_.Stop();
    }
}

// A pressed and let go in the busy second is not read; held through it, it acts on the first
// frame that reads the pad after the attempt.
TEST_F(RetryCancelTest, APressDuringTheBusySecondIsNotReadButAHeldAActsAtOnce) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        Begin(Op::Load, [&](ScriptedSaveManager& m) { m.load = succeeds; });
        Frames(10);
        Press(plat::button::A);
        Frames(5);
        UntilAttempt();
        Frames(5);
        EXPECT_FALSE(screen_->IsFinished());
        app_.Stop();

        Begin(Op::Load, [&](ScriptedSaveManager& m) { m.load = succeeds; });
        Frames(10);
        Hold(plat::button::A, true);
        UntilAttempt();
        Frames(1);  // the attempt's result is shown
        EXPECT_FALSE(screen_->IsFinished());
        Frames(1);
        ASSERT_TRUE(screen_->IsFinished());
        EXPECT_EQ(screen_->NextBranch(), succeeds ? RetryCancelMode::Continue : RetryCancelMode::Retry);
        Hold(plat::button::A, false);
        app_.Stop();
    }
}

TEST_F(RetryCancelTest, AResetAskedWhileTheCardIsBusyWaitsForTheFrameAfterTheAttempt) {
    for (int askedAt : {5, 45}) {
        SCOPED_TRACE(askedAt);
        Begin(Op::Save, [](ScriptedSaveManager& m) { m.status = MEDIA_SAVE_VALID; });
        Frames(askedAt);
        plat::testing::SetResetButtonDown(true);
        Frames(1);
        plat::testing::SetResetButtonDown(false);
        Frames(1);
        ASSERT_TRUE(app_->IsResetRequested());
        // Asked, not taken, through the rest of the second and the attempt's frame.
        while (screen_->GetPhase() == RetryCancelMode::WAITING) {
            ASSERT_FALSE(app_->m_bQuit);
            Frames(1);
        }
        EXPECT_FALSE(app_->m_bQuit);
        EXPECT_EQ(manager_->calls, "status overwrite") << "the write was not cut off";
        Frames(1);
        EXPECT_TRUE(app_->m_bQuit) << "taken on the frame after the attempt";
        app_.Stop();
        plat::testing::SetResetButtonDown(false);
    }
}

// The no-card text, once a failure has found the card gone, stays for the screen's later
// failures, also when the card is back and fails for another reason.
TEST_F(RetryCancelTest, TheSaveScreenKeepsItsNoCardText) {
    Begin(Op::Save, [](ScriptedSaveManager& m) {
        m.statuses = {MEDIA_SAVE_VALID, MEDIA_NO_CARD};
        m.overwrite = false;
        m.status = MEDIA_FULL;
    });
    UntilAttempt();
    Frames(1);
    EXPECT_EQ(screen_->GetShownText(), Strings::Get(STR_CARD_NOT_INSERTED));
    Press(plat::button::A);
    ASSERT_EQ(screen_->NextBranch(), RetryCancelMode::Retry);
    // Entered again, as the card screen's sequence does after detecting the card.
    app_->m_pModeSequence->SetState(screen_.get());
    EXPECT_EQ(screen_->GetShownText(), Strings::Get(STR_CARD_SAVING));
    UntilAttempt();
    Frames(1);
    EXPECT_EQ(manager_->calls, "status overwrite status status status");
    EXPECT_EQ(screen_->GetShownText(), Strings::Get(STR_CARD_NOT_INSERTED));
}

}  // namespace
