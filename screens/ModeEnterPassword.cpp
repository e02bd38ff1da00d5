#include "screens/ModeEnterPassword.h"

ModeEnterPassword::ModeEnterPassword() : StandInScreen(nullptr) {}
