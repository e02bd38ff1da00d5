// What the end-of-match screen tests share: a screen test that can make a match of the built
// disc's levels before the screen under test is entered, and a log of the effects played.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/State.h"
#include "audio/SoundEffectPlayer.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "screens/ScreenMedia.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"

// The movie the screen under test plays (empty name: none open now), with its settings, as
// the movie player holds them: the one place these tests read the movie.
inline PlayerMovie Asked() { return MovieNow(); }

class EffectLog : public SoundEffectPlayer {
public:
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f&) override { spots.push_back(id); }
    void PlayStereo(eStereoSoundEffectID id) override { stereo.push_back(id); }
    std::vector<int> spots;
    std::vector<int> stereo;
};

// A state that does nothing, for the application to run on until the test enters its screen.
class IdleScreen : public State {
public:
    void Enter() override {}
    void Update(float) override {}
    void Leave() override {}
    bool IsFinished() const override { return false; }
    const char* NextBranch() const override { return nullptr; }
};

class EndScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        GameManager::Get().SetDefaults();
        GameManager::Get().SetSoundPlayer(&effects_);
        Start(idle_);
        StartUpGameLevelManager();
        ASSERT_TRUE(GetGameLevelManager()->LoadLevelsFiles());
    }
    void TearDown() override {
        GameManager::Get().DestroyGames();
        ScreenTest::TearDown();
        GameManager::Get().SetSoundPlayer(nullptr);
        GameManager::Get().SetDefaults();
        ShutDownGameLevelManager();
    }
    // A match of players on level with every game's score at points.
    void MakeMatch(int players, int level, int points, int flags = 0) {
        GameManager& manager = GameManager::Get();
        manager.m_iNumPlayers = players;
        manager.m_iStartLevel = level;
        manager.m_iMatchFlags = flags;
        ASSERT_TRUE(manager.CreateGames(nullptr));
        for (int i = 0; i < players; ++i) {
            if (Game* game = manager.GetGame(i)) game->m_pRecord->m_Score.m_Points = points;
        }
    }
    // Enters screen (leaving the one before) as the mode sequence would.
    void Enter(State& screen) { app_->m_pModeSequence->SetState(&screen); }
    State* Current() const { return app_->m_pModeSequence->GetCurrentState(); }

    IdleScreen idle_;
    EffectLog effects_;
};
