#include "screens/ModeStartGame.h"

#include "match/GameManager.h"

ModeStartGame::ModeStartGame() : StandInScreen(nullptr) {}

void ModeStartGame::StandInEnter() { GameManager::Get().CreateGames(nullptr); }
