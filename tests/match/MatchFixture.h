// A match without the frame loop: the headless platform, the string table and text pool, a
// level catalogue of the test's own levels, the game manager with a recording sound player,
// and helpers that put a game into the state a case needs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchHarness.h"
#include "app/Services.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "tests/support/Headless.h"
#include "ui/Strings.h"
#include "ui/Text.h"

class MatchFixture : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Strings::Open();
        Text::InitialiseTextPool();
        GameManager& manager = GameManager::Get();
        manager.DestroyGames();
        manager.SetGameType(GameLevelManager::CLASSIC);
        manager.m_iMatchFlags = 0;
        manager.m_Speed = GameSpeed::NORMAL;
        manager.SetSoundPlayer(&sounds);
        sounds.log = &soundLog;
        // Eight levels, as every level file holds: one kind per stage is enough to play.
        SetLevels(std::vector<GameLevel>(8, mtest::MakeLevel({2, 3})));
    }
    void TearDown() override {
        GameManager& manager = GameManager::Get();
        manager.DestroyGames();
        manager.SetSoundPlayer(nullptr);
        ShutDownGameLevelManager();
        EXPECT_EQ(Text::LiveTexts(), 0) << "texts left alive";
        HeadlessTest::TearDown();
    }

    void SetLevels(const std::vector<GameLevel>& levels, GameLevelManager::eStackLoad load = GameLevelManager::SILVER) {
        if (GetGameLevelManager() == nullptr) StartUpGameLevelManager();
        GameLevelManager* catalogue = GetGameLevelManager();
        catalogue->DeleteLevels();
        for (const GameLevel& level : levels) catalogue->m_Levels[load].push_back(new GameLevel(level));
    }

    // A match of the manager's settings: players, extra flags, start level.
    void Create(int players, int flags = 0, int level = 0) {
        GameManager& manager = GameManager::Get();
        manager.m_iNumPlayers = players;
        manager.m_iMatchFlags |= flags;
        manager.m_iStartLevel = level;
        ASSERT_TRUE(manager.CreateGames(nullptr));
    }
    Game& G(int i) { return *GameManager::Get().GetGame(i); }

    // Frames of dt on the manager, at most n, until pred holds; true when it did.
    template <typename Pred> bool UpdateUntil(Pred pred, int n = 60 * 120, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            GameManager::Get().Update(dt);
        }
        return pred();
    }

    // The stage counters give a cleared share of percent / 10 (one decimal).
    static void SetShare(Game& game, int tenths) {
        Statistics& s = game.m_pRecord->m_Statistics;
        s.m_StageInherited = 0;
        s.m_StageCreated = 1000;
        s.m_StageCleared = tenths;
    }

    // Every caption the game holds is a Text of its list.
    static ::testing::AssertionResult CaptionsListed(Game& game) {
        auto listed = [&](const Text* text) {
            for (int slot = 0; slot < TextManager::kSlots; ++slot) {
                if (game.GetTexts().At(slot) == text) return true;
            }
            return false;
        };
        for (int c = 0; c < Game::NUM_CAPTIONS; ++c) {
            if (game.GetCaption(c) != nullptr && !listed(game.GetCaption(c)))
                return ::testing::AssertionFailure() << "caption " << c << " is no Text of the list";
        }
        if (game.GetBalanceCaption() != nullptr && !listed(game.GetBalanceCaption()))
            return ::testing::AssertionFailure() << "the balance caption is no Text of the list";
        return ::testing::AssertionSuccess();
    }

    mtest::SoundLog sounds;
    std::vector<std::string> soundLog;
};
