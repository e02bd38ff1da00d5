#include "screens/ModeLeaveLevel.h"

#include "screens/ScreenMedia.h"

void ModeLeaveLevel::Enter() { media::UnloadMovie(); }
