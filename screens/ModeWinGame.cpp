#include "screens/ModeWinGame.h"

#include "match/GameManager.h"

namespace {
const char kContinue[] = "Continue";
const char kHighScore[] = "HighScore";
}  // namespace

const char* const ModeWinGame::Continue = kContinue;
const char* const ModeWinGame::HighScore = kHighScore;

ModeWinGame::ModeWinGame() : StandInScreen(Continue) {}

void ModeWinGame::StandInEnter() { GameManager::Get().DestroyGames(); }
