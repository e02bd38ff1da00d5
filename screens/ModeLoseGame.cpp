#include "screens/ModeLoseGame.h"

#include "match/GameManager.h"

namespace {
const char kContinue[] = "Continue";
const char kHighScore[] = "HighScore";
}  // namespace

const char* const ModeLoseGame::Continue = kContinue;
const char* const ModeLoseGame::HighScore = kHighScore;

ModeLoseGame::ModeLoseGame() : StandInScreen(Continue) {}

void ModeLoseGame::StandInEnter() { GameManager::Get().DestroyGames(); }
