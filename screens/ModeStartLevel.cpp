#include "screens/ModeStartLevel.h"

ModeStartLevel::ModeStartLevel() : StandInScreen(nullptr) {}
