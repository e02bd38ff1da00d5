// The pads the screens read: the application's controller manager (or the one a test gave the
// game manager), and its pad 0, which the menus and movie screens read their keys from.
#pragma once

class ControllerManager;
class GamePad;

namespace screens {
ControllerManager& Controllers();
GamePad* Pad0();
// Switches every control function off on every pad the manager holds.
void ClearAllPads();
}  // namespace screens
