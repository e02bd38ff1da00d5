/*
 * Turns the typed name and the first game's points into a high-score entry once the letters are
 * in. Entered has to read the points before DestroyGames, since they are reached through the
 * game's record.
 */
#include "screens/ModeEnterName.h"

#include "audio/SoundEffectIds.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/GameSpeed.h"
#include "screens/HighScoreTable.h"
#include "screens/Passwords.h"
#include "screens/ScreenMedia.h"
#include "ui/Strings.h"

char ModeEnterName::NameBuffer[ModeEnterName::kLetters + 1] = {};

// Every row is tried, not just the highest one reached: 300000 passes the first three thresholds,
// so the slower speeds open along with SUPERSONIC.
void ModeEnterName::UnlockSpeedsFor(int score) {
    static const struct {
        int threshold;
        GameSpeed::Speed speed;
    } kThresholds[] = {
        {50000, GameSpeed::EXPRESS},      {100000, GameSpeed::ROCKET},      {250000, GameSpeed::SUPERSONIC},
        {500000, GameSpeed::LIGHT_SPEED}, {1000000, GameSpeed::WARP_SPEED},
    };
    for (const auto& t : kThresholds) UnlockOnHighScore(score, t.threshold, t.speed);
}

void ModeEnterName::LoadMore() { media::PlayMusic(eMusicSplash, true); }

void ModeEnterName::MakeTitles() {
    MakeTitle(0, STR_WELL_DONE, 2.0f, 130.0f);
    MakeTitle(1, STR_PLEASE_ENTER_YOUR_NAME, 1.0f, 150.0f);
}

void ModeEnterName::Entered(const char* name) {
    GameManager& manager = GameManager::Get();
    // With two or more players there is no entry and no speed to earn, but the games are still
    // destroyed.
    if (manager.GetNumPlayers() <= 1) {
        const Game* game = manager.GetGame(0);
        const int points = game != nullptr ? game->m_pRecord->m_Score.GetPoints() : 0;
        GetHighScoreTable().AddEntry(HighScoreEntry(name, points), true);
        UnlockSpeedsFor(points);
    }
    manager.DestroyGames();
}
