// Name entry for a new high score. Until it is built it leaves at once for the table.
#pragma once

#include "screens/StandInScreen.h"

class ModeEnterName : public StandInScreen {
public:
    ModeEnterName();
};
