#include "screens/ModeCredits.h"

ModeCredits::ModeCredits() : StandInScreen(nullptr) {}
