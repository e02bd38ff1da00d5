#include "screens/ModeHelp.h"

ModeHelp::ModeHelp() : StandInScreen(nullptr) {}
