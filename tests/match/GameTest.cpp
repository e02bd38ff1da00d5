// One player's match and the manager of one to four: the state machine's exits and entries,
// the knock-out and bonus targets, the bonus count-up, spawning and the boost, points and the
// balance bonus, the winner, and the faults a match must not have (a bonus level without
// objects, attacks on an ended game, captions of deleted Texts, a full text pool).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "audio/SoundEffectGenerator.h"
#include "cube/Animal.h"
#include "cube/CubeFace.h"
#include "cube/ObjectGenerator.h"
#include "cube/ObjectSequence.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "match/GameLevel.h"
#include "platform/disc.h"
#include "platform/testing/audio.h"

namespace {

constexpr float k_Frame = 1.0f / 60.0f;

// ---------------------------------------------------------------------------------------------
// Bonus level

class BonusTest : public MatchFixture {
protected:
    // A game announced a bonus level (state 7) and the bonus screen started it.
    void StartBonus() {
        Create(1);
        G(0).ChangeState(Game::STATE_BONUS_ANNOUNCED);
        GameManager& manager = GameManager::Get();
        manager.ClearGames();
        manager.SetBonusStage();
        manager.InitialiseStage();
    }
};

TEST_F(BonusTest, TheBonusLevelDealsItsOwnRecordsObjects) {
    StartBonus();
    Game& game = G(0);
    EXPECT_EQ(game.m_pRecord, &game.m_BonusRecord);
    EXPECT_EQ(game.GetState(), Game::STATE_PRESTACKING);
    // Level 0 stage 0 has two kinds: four objects, two of them pre-stacked.
    EXPECT_EQ(game.GetGenerator()->GetSize(), 4);
    EXPECT_EQ(game.m_iPreStackingLeft, 2);
    EXPECT_FLOAT_EQ(game.m_fTarget, 70.0f);
    EXPECT_EQ(game.m_OwnRecord.m_Statistics.m_BonusLevelsPlayed, 1);
}

// The bonus screen leaving by "Win" (the bonus was on the level's last stage) steps the stage on
// as it does after any bonus: the record then stands past the level's stages, with nothing to
// deal and nothing to report, until the end of the level starts the next level.
TEST_F(BonusTest, ABonusThatEndsTheLevelLeavesTheRecordForTheNextLevel) {
    Create(1);
    Game& game = G(0);
    game.m_OwnRecord.m_Stage = 1;  // the last of the level's two stages
    game.ChangeState(Game::STATE_BONUS_ANNOUNCED);
    GameManager& manager = GameManager::Get();
    manager.ClearGames();
    manager.SetBonusStage();
    manager.InitialiseStage();
    // The bonus level played out and passed.
    ASSERT_TRUE(UpdateUntil([&] { return game.GetState() == Game::STATE_PLAY; }));
    game.m_fCountdown = 0.05f;
    ASSERT_TRUE(UpdateUntil([&] {
        if (game.GetState() == Game::STATE_DESTACKING) SetShare(game, 1000);
        return game.GetState() == Game::STATE_STAGE_FINISHED;
    }));
    ASSERT_TRUE(manager.IsLevelComplete());  // the bonus screen's "Win"

    testing::internal::CaptureStderr();
    manager.ClearBonusStage();
    manager.AdvanceStage();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game.m_pRecord, &game.m_OwnRecord);
    EXPECT_TRUE(game.m_OwnRecord.IsLastStage());
    EXPECT_EQ(game.GetGenerator()->GetSize(), 0);

    manager.AdvanceLevel();  // the end of the level
    EXPECT_EQ(game.m_OwnRecord.m_Level, 1);
    EXPECT_EQ(game.m_OwnRecord.m_Stage, 0);
    EXPECT_EQ(game.GetGenerator()->GetSize(), 4);  // two kinds, each dealt twice
}

TEST_F(BonusTest, ARunOutCountdownEndsInTheStatisticsOrTheFailureNeverInGameOver) {
    struct Case {
        int shareTenths;
        int endState;
    };
    for (const Case c : {Case{1000, Game::STATE_BONUS_STATS}, Case{100, Game::STATE_BONUS_FAILED}}) {
        SCOPED_TRACE(c.shareTenths);
        StartBonus();
        Game& game = G(0);
        ASSERT_TRUE(UpdateUntil([&] { return game.GetState() == Game::STATE_PLAY; }));
        game.m_fCountdown = 0.05f;
        bool sawGameOver = false;
        bool sawEnd = false;
        ASSERT_TRUE(UpdateUntil([&] {
            sawGameOver = sawGameOver || game.IsGameFinishing();
            if (game.GetState() == Game::STATE_DESTACKING) SetShare(game, c.shareTenths);
            sawEnd = sawEnd || game.GetState() == c.endState;
            return game.GetState() == Game::STATE_STAGE_FINISHED;
        }));
        EXPECT_FALSE(sawGameOver);
        EXPECT_TRUE(sawEnd);
        EXPECT_EQ(game.m_pRecord, &game.m_OwnRecord);
        EXPECT_TRUE(CaptionsListed(game));
        GameManager::Get().DestroyGames();
    }
}

// 1,000 bonus points count into the score from 1.5 s, the rest at 3 s, the state ends at 4 s,
// at 60 frames a second and with steps that jump past the count-up's start.
TEST_F(BonusTest, BonusPointsCountIntoTheScoreOnTime) {
    for (const std::vector<float>& steps :
         {std::vector<float>(300, k_Frame), std::vector<float>{0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(steps.size());
        Create(1);
        Game& game = G(0);
        game.ChangeState(Game::STATE_BONUS_ANNOUNCED);
        game.m_BonusRecord.m_Score.AddPoints(1000);
        game.ChangeState(Game::STATE_BONUS_STATS);
        EXPECT_EQ(game.m_pRecord, &game.m_OwnRecord);
        const int before = game.m_pRecord->m_Score.GetPoints();
        float t = 0.0f;
        int lastPoints = before;
        for (float dt : steps) {
            t += dt;
            game.UpdateBonusStats(dt);
            const int points = game.m_pRecord->m_Score.GetPoints() - before;
            if (t < 1.5f) {
                EXPECT_EQ(points, 0) << "at " << t;
            } else if (t < 3.0f) {
                // At least a point a frame while any is left.
                if (lastPoints - before < 1000) {
                    EXPECT_GT(points, lastPoints - before) << "at " << t;
                }
            } else {
                EXPECT_EQ(points, 1000) << "at " << t;
            }
            EXPECT_EQ(game.GetState() == Game::STATE_STAGE_FINISHED, t >= 4.0f) << "at " << t;
            lastPoints = game.m_pRecord->m_Score.GetPoints();
            if (game.GetState() == Game::STATE_STAGE_FINISHED) break;
        }
        EXPECT_EQ(game.GetState(), Game::STATE_STAGE_FINISHED);
        EXPECT_EQ(game.m_uBonusPointsLeft, 0u);
        GameManager::Get().DestroyGames();
    }
}

// ---------------------------------------------------------------------------------------------
// Knock-out targets

class KnockOutTest : public MatchFixture {
protected:
    // The stage's de-stacking has emptied the faces and waits out its end.
    void EndDeStacking(Game& game, int shareTenths) {
        game.GetGenerator()->Clear();
        game.ChangeState(Game::STATE_DESTACKING);
        SetShare(game, shareTenths);
        game.m_bStageComplete = true;
        game.m_fEndDelay = 0.001f;
        GameManager::Get().Update(k_Frame);
    }
};

TEST_F(KnockOutTest, AStagePassesAtItsTargetAndEndsTheGameBelowIt) {
    struct Case {
        int shareTenths;
        bool passes;
    };
    for (const Case c : {Case{730, true}, Case{729, false}}) {
        SCOPED_TRACE(c.shareTenths);
        GameManager::Get().m_iMatchFlags = 0;
        Create(1, MATCH_KNOCKOUT, 1);
        Game& game = G(0);
        EXPECT_FLOAT_EQ(game.m_fTarget, 73.0f);
        EndDeStacking(game, c.shareTenths);
        EXPECT_EQ(game.GetState(), c.passes ? Game::STATE_STAGE_FINISHED : Game::STATE_GAME_OVER_STARTING);
        GameManager::Get().DestroyGames();
    }
}

TEST_F(KnockOutTest, TheNextStageStartsOnlyAtTheCarryOverTarget) {
    Create(1, MATCH_KNOCKOUT, 0);
    Game& game = G(0);
    game.AdvanceLevel();
    game.AdvanceLevel();
    ASSERT_EQ(game.m_pRecord->m_Level, 2);
    EXPECT_FLOAT_EQ(game.m_fTarget, 76.0f);
    EXPECT_FLOAT_EQ(game.m_fCarryOverTarget, 80.0f);
    EndDeStacking(game, 780);
    ASSERT_EQ(game.GetState(), Game::STATE_STAGE_FINISHED);  // 78 passes the stage's 76
    game.AdvanceStage();
    EXPECT_EQ(game.GetState(), Game::STATE_GAME_OVER_STARTING);  // but not the carry-over 80
}

// ---------------------------------------------------------------------------------------------
// Ending games

TEST_F(MatchFixture, AttacksOnAnEndingGameDoNothing) {
    Create(2);
    Game& game = G(1);
    game.GameOver();
    for (int state : {Game::STATE_GAME_OVER_STARTING, Game::STATE_GAME_OVER_CAPTION, Game::STATE_OVER}) {
        ASSERT_TRUE(UpdateUntil([&] { return game.GetState() == state; }, 600)) << state;
        const float speed = game.GetSpeedFactor();
        const int limit = game.GetConcurrentLimit();
        for (int code : {3, 99, 100, 101, 102, 103, 104, 105}) GameManager::Get().SendObject(G(0), code, 1);
        EXPECT_TRUE(game.GetObjectsInFlight().empty()) << state;
        EXPECT_FLOAT_EQ(game.GetSpeedFactor(), speed) << state;
        EXPECT_EQ(game.GetConcurrentLimit(), limit) << state;
        EXPECT_EQ(game.GetState(), state);
    }
}

// The winner of the last level ends the others; a game already showing "GAME OVER" keeps its
// caption and ends only once.
TEST_F(MatchFixture, AdvanceLeavesAGameThatIsAlreadyEnding) {
    SetLevels(std::vector<GameLevel>(8, mtest::MakeLevel({2})));
    Create(3, 0, 6);
    G(2).GameOver();
    GameManager::Get().Update(k_Frame);
    ASSERT_EQ(G(2).GetState(), Game::STATE_GAME_OVER_CAPTION);
    const int sounds = this->sounds.stereos;
    G(0).m_bStageComplete = true;
    ASSERT_TRUE(G(0).IsLevelComplete());
    GameManager::Get().Advance();
    EXPECT_EQ(G(0).GetState(), Game::STATE_WINNER);
    EXPECT_EQ(G(1).GetState(), Game::STATE_GAME_OVER_STARTING);
    EXPECT_EQ(G(2).GetState(), Game::STATE_GAME_OVER_CAPTION);
    EXPECT_NE(G(2).GetCaption(Game::CAPTION_TITLE), nullptr);
    EXPECT_EQ(this->sounds.stereos, sounds + 1);  // game 2 does not explode a second time
}

// Three competitors: who wins, and when the result is reported.
TEST_F(MatchFixture, TheWinnerOfThreeCompetitors) {
    struct Case {
        int states[3];
        int result;
        int winner;  // the game in state 11 afterwards, 0 none
    };
    const Case cases[] = {
        {{Game::STATE_OVER, Game::STATE_OVER, Game::STATE_GAME_OVER_CAPTION}, 0, 0},
        {{Game::STATE_OVER, Game::STATE_OVER, Game::STATE_OVER}, -1, 0},
        {{Game::STATE_OVER, Game::STATE_PLAY, Game::STATE_OVER}, 2, 2},
        {{Game::STATE_OVER, Game::STATE_GAME_OVER_CAPTION, Game::STATE_PLAY}, 0, 3},
        {{Game::STATE_PLAY, Game::STATE_OVER, Game::STATE_PLAY}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.states[0] << c.states[1] << c.states[2]);
        Create(3);
        for (int i = 0; i < 3; ++i) G(i).m_iState = c.states[i];
        EXPECT_EQ(GameManager::Get().GetWinner(), c.result);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(G(i).GetState() == Game::STATE_WINNER, c.winner == i + 1);
        for (int i = 0; i < 3; ++i) G(i).m_iState = Game::STATE_PLAY;
        GameManager::Get().DestroyGames();
    }
}

// The winner plays on and can still lose.
TEST_F(MatchFixture, TheWinnerPlaysOnAndCanLose) {
    Create(2);
    G(1).GameOver();
    ASSERT_TRUE(UpdateUntil([&] { return G(1).IsGameOver(); }));
    EXPECT_EQ(GameManager::Get().GetWinner(), 1);
    EXPECT_EQ(G(0).GetState(), Game::STATE_WINNER);
    ASSERT_NE(G(0).GetCube(), nullptr);
    G(0).GameOver();
    EXPECT_EQ(G(0).GetState(), Game::STATE_GAME_OVER_STARTING);
}

TEST_F(MatchFixture, ACollaboratorsDeadFaceEndsBothGamesInOneFrame) {
    Create(2, MATCH_COLLABORATIVE);
    CubeFace* face = G(0).GetCube()->GetCubeFace(0);
    for (int k = 0; k <= G(0).GetStackLimit(); ++k)
        face->Push(StackObject::Create(ObjectGenerator::GetObjectName(k), k, 1));
    GameManager::Get().Update(k_Frame);
    EXPECT_TRUE(G(0).IsGameFinishing());
    EXPECT_TRUE(G(1).IsGameFinishing());
    EXPECT_EQ(GameManager::Get().GetWinner(), 1);
}

TEST_F(MatchFixture, CollaborativeLevelsDealANewSharedSequence) {
    Create(2, MATCH_COLLABORATIVE);
    GameManager& manager = GameManager::Get();
    // The level ends with both queues sent.
    G(0).GetGenerator()->Clear();
    G(1).GetGenerator()->Clear();
    manager.AdvanceLevel();
    EXPECT_EQ(manager.m_SharedRecord.m_Level, 1);
    EXPECT_EQ(manager.m_SharedRecord.m_Stage, 0);
    // Two kinds, twice each, for each of the two players: every game queues its four.
    EXPECT_EQ(manager.m_SharedRecord.m_Sequence.GetTotal(), 8);
    EXPECT_EQ(G(0).GetGenerator()->GetSize(), 4);
    EXPECT_EQ(G(1).GetGenerator()->GetSize(), 4);
}

// A match ends with the manager's settings back at their defaults, but for the game type and
// the speed; so a demonstration that follows runs with its own flag alone, and shows no stage
// caption.
TEST_F(MatchFixture, DestroyGamesResetsTheSettingsButTheTypeAndSpeed) {
    GameManager& manager = GameManager::Get();
    manager.SetGameType(GameLevelManager::KNOCKOUT_BLIND);
    manager.m_Speed = GameSpeed::ROCKET;
    manager.m_StackLoad = GameLevelManager::GOLD;
    SetLevels(std::vector<GameLevel>(8, mtest::MakeLevel({2, 3})), GameLevelManager::GOLD);
    Create(2, MATCH_COLLABORATIVE, 3);
    EXPECT_TRUE(G(1).IsBlind());
    EXPECT_EQ(G(1).m_Speed.GetSpeed(), GameSpeed::ROCKET);
    manager.DestroyGames();
    EXPECT_EQ(manager.m_iMatchFlags, 0);
    EXPECT_EQ(manager.m_iNumPlayers, 1);
    EXPECT_EQ(manager.m_iStartLevel, 0);
    EXPECT_EQ(manager.m_StackLoad, GameLevelManager::SILVER);
    EXPECT_EQ(manager.m_GameType, GameLevelManager::KNOCKOUT_BLIND);
    EXPECT_EQ(manager.m_Speed, GameSpeed::ROCKET);
    Create(1, MATCH_DEMO);
    EXPECT_EQ(manager.m_iMatchFlags, MATCH_DEMO);
    EXPECT_EQ(G(0).GetCaption(Game::CAPTION_TITLE), nullptr);
}

TEST_F(MatchFixture, GameAccessIsRangeCheckedAndOnePlayerHasNoCollaborator) {
    Create(1);
    GameManager& manager = GameManager::Get();
    EXPECT_EQ(manager.GetGame(-1), nullptr);
    EXPECT_EQ(manager.GetGame(4), nullptr);
    EXPECT_EQ(manager.GetGame(1), nullptr);
    EXPECT_EQ(manager.GetCollaborator(&G(0)), nullptr);
    EXPECT_EQ(manager.GetCollaborator(nullptr), nullptr);
    manager.DestroyGames();  // one player: no split-screen frame to destroy
    EXPECT_EQ(manager.m_pHudFrame, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Captions

// Every caption is cleared with its Text: when its lifetime runs out, when the list is emptied
// on entering game over and the winner's state and on leaving the bonus states, and when the
// pool or the list has no room.
TEST_F(MatchFixture, CaptionsGoWithTheirTexts) {
    struct Case {
        const char* name;
        int fillPool;  // Texts made outside the game first
        int fillList;  // floating texts on the game's list first
    };
    for (const Case c : {Case{"room", 0, 0}, Case{"pool nearly full", Text::kPoolTexts - 3, 0},
                         Case{"list at 40", 0, TextManager::kSlots}}) {
        SCOPED_TRACE(c.name);
        Create(1);
        Game& game = G(0);
        std::vector<Text*> outside;
        for (int i = 0; i < c.fillPool; ++i) outside.push_back(new Text("X", 1.0f, nullptr));
        for (int i = 0; i < c.fillList; ++i) {
            if (Text* t = game.GetTexts().Create("1", 1.0f, nullptr)) t->age = 0.0f;
        }
        // The stage caption expires after 3 s.
        game.DisplayStage();
        for (int i = 0; i < 200; ++i) game.Update(k_Frame);
        EXPECT_EQ(game.GetCaption(Game::CAPTION_TITLE), nullptr);
        EXPECT_TRUE(CaptionsListed(game));
        // "PERFECT" (3 s) at the start of de-stacking.
        SetShare(game, 1000);
        game.ChangeState(Game::STATE_DESTACKING);
        EXPECT_TRUE(CaptionsListed(game));
        for (int i = 0; i < 200; ++i) game.m_Texts.Update(k_Frame), game.Update(0.0f);
        EXPECT_TRUE(CaptionsListed(game));
        // The bonus states' captions, then the winner's, which expires after 5 s.
        game.ChangeState(Game::STATE_BONUS_ANNOUNCED);
        EXPECT_TRUE(CaptionsListed(game));
        game.ChangeState(Game::STATE_BONUS_STATS);
        EXPECT_TRUE(CaptionsListed(game));
        game.ChangeState(Game::STATE_WINNER);  // leaves 8: every Text goes
        EXPECT_TRUE(CaptionsListed(game));
        for (int i = 0; i < 400; ++i) game.Update(k_Frame);
        EXPECT_EQ(game.GetCaption(Game::CAPTION_TITLE), nullptr);
        // Game over makes "GAME OVER" and destroys the old title: never a freed one.
        game.GameOver();
        for (int i = 0; i < 400 && !game.IsGameOver(); ++i) game.Update(k_Frame);
        EXPECT_TRUE(game.IsGameOver());
        EXPECT_TRUE(CaptionsListed(game));
        for (Text* t : outside) delete t;
        GameManager::Get().DestroyGames();
    }
}

// A full list hands back the Text at its cursor: here the bonus statistics' title, which the
// balance caption then shares. Destroying it through the balance caption clears the title too,
// and the count-up goes on without touching it.
TEST_F(MatchFixture, CaptionsSharingAFullListsTextGoTogether) {
    Create(1);
    Game& game = G(0);
    game.ChangeState(Game::STATE_BONUS_ANNOUNCED);
    game.ChangeState(Game::STATE_BONUS_FAILED);
    game.ChangeState(Game::STATE_BONUS_STATS);  // leaving 9 empties the list: the captions take slots 0-4
    ASSERT_EQ(game.GetTexts().At(0), game.GetCaption(Game::CAPTION_TITLE));
    while (game.GetTexts().Count() < TextManager::kSlots) game.GetTexts().Create("1", 1.0f, nullptr);
    game.PlayBalanceBonus();
    ASSERT_EQ(game.GetBalanceCaption(), game.GetCaption(Game::CAPTION_TITLE));
    game.StopBalanceBonus();
    EXPECT_EQ(game.GetCaption(Game::CAPTION_TITLE), nullptr);
    EXPECT_TRUE(CaptionsListed(game));
    for (int i = 0; i < 300; ++i) game.UpdateBonusStats(k_Frame);
    EXPECT_EQ(game.GetState(), Game::STATE_STAGE_FINISHED);
    EXPECT_TRUE(CaptionsListed(game));
}

TEST_F(MatchFixture, GameOverCaptionRisesAtTwiceTheRateAndLastsTwoAndAHalfSeconds) {
    Create(1);
    Game& game = G(0);
    game.GameOver();
    game.Update(k_Frame);
    ASSERT_EQ(game.GetState(), Game::STATE_GAME_OVER_CAPTION);
    Text* title = game.GetCaption(Game::CAPTION_TITLE);
    ASSERT_NE(title, nullptr);
    const float y = title->position.y;
    float t = 0.0f;
    while (game.GetState() == Game::STATE_GAME_OVER_CAPTION && t < 10.0f) {
        game.Update(k_Frame);
        t += k_Frame;
        if (game.GetState() == Game::STATE_GAME_OVER_CAPTION && t < 1.0f + k_Frame / 2 && t > 1.0f - k_Frame / 2) {
            EXPECT_NEAR(title->position.y, y - 16.0f, 0.5f);
        }
    }
    EXPECT_NEAR(t, 2.5f, 2 * k_Frame);
    EXPECT_TRUE(game.IsGameOver());
    EXPECT_EQ(game.GetCube(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sound

// With the sound-effect service started from the built disc, a game's sounds reach the audio
// output: game over starts both sources of its stereo explosion.
TEST_F(MatchFixture, TheGamesPlayThroughTheSoundService) {
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    if (!plat::DiscFileExists("sounds/GameOverExplosionL.ADPCM")) GTEST_SKIP() << "the disc has no sounds";
    StartUpAudioSystem();
    StartUpSoundEffectGenerator();
    GameManager::Get().SetSoundPlayer(nullptr);
    ASSERT_EQ(GameManager::Get().GetSoundPlayer(), static_cast<SoundEffectPlayer*>(GetSoundEffectGenerator()));
    Create(1);
    const size_t before = plat::testing::AudioCalls().size();
    G(0).GameOver();
    std::vector<std::string> started;
    const std::vector<plat::testing::AudioCall>& calls = plat::testing::AudioCalls();
    for (size_t i = before; i < calls.size(); ++i) {
        if (std::string(calls[i].op) != "start") continue;
        for (const plat::testing::AudioCall& c : calls) {
            if (std::string(c.op) == "create" && c.source == calls[i].source) started.push_back(c.label);
        }
    }
    EXPECT_EQ(started,
              (std::vector<std::string>{"sounds/GameOverExplosionL.ADPCM", "sounds/GameOverExplosionR.ADPCM"}));
    GameManager::Get().DestroyGames();
    ShutDownSoundEffectGenerator();
    ShutDownAudioSystem();
}

// ---------------------------------------------------------------------------------------------
// Level tunables that would stall a match or overflow its sums

TEST_F(MatchFixture, TunablesAMatchCannotPlayAreReportedAndReplaced) {
    struct Case {
        const char* field;
        void (*spoil)(GameLevel&);
        bool (*check)(Game&);
    };
    const Case cases[] = {
        {"Concurrent", [](GameLevel& l) { l.m_Concurrent = 0; }, [](Game& g) { return g.GetConcurrentLimit() == 1; }},
        // More than a stage deals is as many as it deals, and leaves room for the boost's one more.
        {"Concurrent", [](GameLevel& l) { l.m_Concurrent = INT_MAX; },
         [](Game& g) {
             if (g.GetConcurrentLimit() != ObjectSequence::k_MaxSlots) return false;
             g.IncreaseConcurrentObjects();
             return g.GetConcurrentLimit() == ObjectSequence::k_MaxSlots + 1;
         }},
        {"StartSpeed", [](GameLevel& l) { l.m_StartSpeed = 0.0f; },
         [](Game& g) { return g.GetObjectSpeed() == g.GetSpeedFactor(); }},
        {"StackLimit", [](GameLevel& l) { l.m_StackLimit = 0; }, [](Game& g) { return g.GetStackLimit() == 5; }},
        // Beyond what the match's sums hold (a level file's number saturates at INT_MAX).
        {"StackLimit", [](GameLevel& l) { l.m_StackLimit = 64; }, [](Game& g) { return g.GetStackLimit() == 5; }},
        {"StackLimit", [](GameLevel& l) { l.m_StackLimit = INT_MAX; }, [](Game& g) { return g.GetStackLimit() == 5; }},
        {"StackLaunchDistance", [](GameLevel& l) { l.m_StackLaunchDistance = 1; },
         [](Game& g) { return g.m_iLaunchDistance == 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        GameLevel level = mtest::MakeLevel({2});
        c.spoil(level);
        SetLevels(std::vector<GameLevel>(8, level));
        testing::internal::CaptureStderr();
        Create(1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.field), std::string::npos) << err;
        EXPECT_TRUE(c.check(G(0)));
        // The game plays: the first object is on its way.
        GameManager::Get().Update(k_Frame);
        EXPECT_EQ(G(0).GetObjectsInFlight().size(), 1u);
        GameManager::Get().DestroyGames();
    }
}

// ---------------------------------------------------------------------------------------------
// Spawning and the boost

TEST_F(MatchFixture, OnePlayerSendsAtOnceSeveralAfterTheSpawnInterval) {
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        // A short fall and a 3 s interval between launches.
        SetLevels(std::vector<GameLevel>(8, mtest::MakeLevel({4}, "Y", 5, 1, 4.0f, 3.0f, 2)));
        Create(players);
        Game& game = G(0);
        std::vector<float> launches;
        size_t last = 0;
        float t = 0.0f;
        int dropped = game.m_pRecord->m_Score.m_ObjectsDropped;
        while (t < 12.0f) {
            GameManager::Get().Update(k_Frame);
            t += k_Frame;
            if (game.m_pRecord->m_Score.m_ObjectsDropped != dropped) {
                dropped = game.m_pRecord->m_Score.m_ObjectsDropped;
                launches.push_back(t);
            }
            last = game.GetObjectsInFlight().size();
        }
        (void)last;
        ASSERT_GE(launches.size(), 3u);
        for (size_t i = 1; i < launches.size(); ++i) {
            const float gap = launches[i] - launches[i - 1];
            if (players == 1) {
                EXPECT_LT(gap, 1.0f) << i;  // the fall of 2 at speed 4, then at once
            } else {
                EXPECT_GE(gap, 3.0f - k_Frame) << i;
            }
        }
        GameManager::Get().DestroyGames();
    }
}

TEST_F(MatchFixture, AOneMoreObjectBoostDuringABoostOnlyLengthensIt) {
    Create(2);
    Game& game = G(1);
    const int limit = game.GetConcurrentLimit();
    game.ReceiveObject(103, 1);
    EXPECT_EQ(game.GetConcurrentLimit(), limit + 1);
    for (int i = 0; i < 300; ++i) GameManager::Get().Update(k_Frame);  // 5 s
    game.ReceiveObject(103, 1);
    EXPECT_EQ(game.GetConcurrentLimit(), limit + 1);
    for (int i = 0; i < 590; ++i) GameManager::Get().Update(k_Frame);  // 9.83 s of the second
    EXPECT_EQ(game.GetConcurrentLimit(), limit + 1);
    for (int i = 0; i < 20; ++i) GameManager::Get().Update(k_Frame);
    EXPECT_EQ(game.GetConcurrentLimit(), limit);
    EXPECT_FALSE(game.IsBoostRunning());
}

TEST_F(MatchFixture, WhilePausedTheBoostAndTimedSpeedRunDownAndThePlayStops) {
    Create(2);
    Game& game = G(1);
    const int limit = game.GetConcurrentLimit();
    game.ReceiveObject(103, 1);
    game.ReceiveObject(102, 1);
    EXPECT_GT(game.GetSpeedFactor(), 1.0f);
    GameManager::Get().Pause();
    const float countdown = game.m_fCountdown;
    const int dropped = game.m_pRecord->m_Score.m_ObjectsDropped;
    for (int i = 0; i < 11 * 60; ++i) GameManager::Get().Update(k_Frame);
    EXPECT_EQ(game.GetConcurrentLimit(), limit);
    EXPECT_FLOAT_EQ(game.GetSpeedFactor(), 1.0f);
    EXPECT_EQ(game.m_fCountdown, countdown);
    EXPECT_EQ(game.m_pRecord->m_Score.m_ObjectsDropped, dropped);
}

// ---------------------------------------------------------------------------------------------
// Points and bonuses

TEST_F(MatchFixture, FadingPointsAddToTheScoreAndShowOnlyOutsideGameOver) {
    struct Case {
        int points;
        float multiplier;
        bool over;
        int score;
        int texts;
    };
    const Case cases[] = {
        {20, 0.0f, false, 20, 1}, {0, 4.0f, false, 0, 1},  {20, 4.0f, false, 20, 2},
        {-5, 0.0f, false, 0, 0},  {20, 4.0f, true, 20, 0}, {0, 0.000001f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " x" << c.multiplier << (c.over ? " over" : ""));
        Create(1);
        Game& game = G(0);
        if (c.over) game.GameOver();
        const int texts = game.GetTexts().Count();
        const int score = game.m_pRecord->m_Score.GetPoints();
        game.AddFadingPoints(eng::Vec3f{0, 1, 0}, c.points, c.multiplier, 0.5f);
        EXPECT_EQ(game.m_pRecord->m_Score.GetPoints() - score, c.score);
        EXPECT_EQ(game.GetTexts().Count() - texts, c.texts);
        GameManager::Get().DestroyGames();
    }
}

TEST_F(MatchFixture, BalanceBonusesRiseByLevelAndTheFullSetGivesTenThousand) {
    Create(1);
    Game& game = G(0);
    ASSERT_EQ(game.GetStackLimit(), 5);
    const int expected[] = {1000, 2000, 3000, 4000, 10000, 1000};
    const int levels[] = {1, 2, 3, 4, 5, 1};
    for (int i = 0; i < 6; ++i) {
        const int before = game.m_pRecord->m_Score.GetPoints();
        game.CalculateBalanceBonuses(levels[i]);
        EXPECT_EQ(game.m_pRecord->m_Score.GetPoints() - before, expected[i]) << "level " << levels[i];
    }
    EXPECT_TRUE(CaptionsListed(game));
}

}  // namespace
