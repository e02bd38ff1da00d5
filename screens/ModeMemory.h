// The memory-card screen: at start-up it checks the card and loads the save; from the menu it
// loads or saves, as its purpose was set just before. Until it is built it leaves at once for
// the main menu, whatever its purpose.
#pragma once

#include "screens/StandInScreen.h"

class ModeMemory : public StandInScreen {
public:
    enum ePurpose { START_UP, LOAD, SAVE };

    ModeMemory() : StandInScreen(nullptr) {}

    void SetLoadMode() { m_Purpose = LOAD; }
    void SetSaveMode() { m_Purpose = SAVE; }
    ePurpose GetPurpose() const { return m_Purpose; }

private:
    ePurpose m_Purpose = START_UP;
};
