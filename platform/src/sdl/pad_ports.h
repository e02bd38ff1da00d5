// The real backend's four pad ports: SDL keyboard and game-controller events in, the engine's
// pad events out. Port 0 is the keyboard merged with the first controller; further controllers
// take the lowest free port of 1-3. A button event comes out only when the port's merged state
// changes; sticks are reported once per pump, when their position changed.
// Separate from the event pump so that tests can feed it SDL events directly.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pads.h"

namespace plat::detail {

// A controller's buttons and axes as SDL reports them.
struct ControllerInputs {
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// An SDL axis value (-32768..32767) on the engine's scale: the console's raw steps (74 at full
// tilt) with a small dead zone, so a resting stick reads 0 and full tilt reads 1.0.
float StickFromAxis(int value);

class PadPorts {
public:
    PadPorts() { Reset(); }
    void Reset();

    // The keyboard's port: connected from the first pump on.
    void ConnectKeyboard(std::vector<PadEvent>& out);
    // A controller came (with what it holds now); its port, or -1 when all four are taken.
    int AddController(SDL_JoystickID id, const ControllerInputs& now, std::vector<PadEvent>& out);
    void RemoveController(SDL_JoystickID id, std::vector<PadEvent>& out);
    int PortOf(SDL_JoystickID id) const;

    // Keyboard and controller button, axis and focus events; others are ignored.
    void Handle(const SDL_Event& event, std::vector<PadEvent>& out);
    // Releases every key (the window lost the keyboard).
    void ReleaseKeyboard(std::vector<PadEvent>& out);
    // Stick events for every stick that moved since the last pump.
    void EndPump(std::vector<PadEvent>& out);

    bool Connected(int port) const;
    bool Held(int port, int button) const;
    void Stick(int port, int stick, float& x, float& y) const;

private:
    struct Port {
        bool connected = false;
        bool hasController = false;
        SDL_JoystickID controller = -1;
        ControllerInputs inputs;
        uint32_t held = 0;                        // engine buttons, bit per number
        float reported[2][2] = {{0, 0}, {0, 0}};  // stick positions last reported
    };
    uint32_t KeyboardButtons() const;
    void KeyboardStick(int stick, float& x, float& y) const;
    static uint32_t ControllerButtons(const ControllerInputs& in, bool lHeld, bool rHeld);
    void Update(int port, std::vector<PadEvent>& out);
    void CurrentStick(int port, int stick, float& x, float& y) const;

    std::array<Port, kPadPorts> ports_;
    std::vector<SDL_Keycode> keys_;                        // keys held now
    std::array<bool, kPadPorts> triggerL_{}, triggerR_{};  // analog triggers past their threshold
};

// The keyboard layout of pad 0 (also shown in the README).
int EngineButtonForKey(SDL_Keycode key);

}  // namespace plat::detail
