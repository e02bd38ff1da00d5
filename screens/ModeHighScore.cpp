#include "screens/ModeHighScore.h"

ModeHighScore::ModeHighScore() : StandInScreen(nullptr) {}
