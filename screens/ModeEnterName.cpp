#include "screens/ModeEnterName.h"

ModeEnterName::ModeEnterName() : StandInScreen(nullptr) {}
