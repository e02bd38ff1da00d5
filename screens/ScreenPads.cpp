/*
 * Finds the pads through the game manager at each call and keeps no pointer of its own, so a
 * replaced controller manager is seen at once.
 */
#include "screens/ScreenPads.h"

#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"

namespace screens {

ControllerManager& Controllers() { return GameManager::Get().Controllers(); }

GamePad* Pad0() { return Controllers().GetGamePad(0); }

void ClearAllPads() {
    ControllerManager& pads = Controllers();
    for (int i = 0; i < pads.GetCount(); ++i) {
        // A slot may hold no pad.
        if (GamePad* pad = pads.GetGamePad(i)) {
            for (int f = 0; f < Controller::CF_COUNT; ++f)
                pad->DeActivateFunction(static_cast<Controller::CONTROL_FUNCTION>(f));
        }
    }
}

}  // namespace screens
