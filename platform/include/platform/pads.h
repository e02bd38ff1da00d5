// Exactly four pad ports, filled lowest first. Port 0 is the keyboard merged with the first
// game controller; further SDL game controllers take ports 1-3, with hot-plug. Button numbers
// are the engine's; sticks report full tilt as about 1.0, y positive up, and an event only when
// a stick's position changed. The headless backend plays a script (platform/testing/pads.h).
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

constexpr int kPadPorts = 4;

namespace button {
constexpr int START = 3;
constexpr int UP = 4;
constexpr int RIGHT = 5;
constexpr int DOWN = 6;
constexpr int LEFT = 7;
constexpr int Z = 9;
constexpr int L = 10;
constexpr int R = 11;
constexpr int Y = 12;
constexpr int X = 13;
constexpr int A = 14;
constexpr int B = 15;
}  // namespace button

namespace stick {
constexpr int MAIN = 0;
constexpr int C = 1;
}  // namespace stick

enum class EventKind {
    Connected,
    Disconnected,
    ButtonDown,
    ButtonUp,
    Stick,
};

struct PadEvent {
    EventKind kind = EventKind::ButtonDown;
    int port = 0;
    int button = 0;  // ButtonDown, ButtonUp
    int stick = 0;   // Stick
    float x = 0.0f;  // Stick
    float y = 0.0f;
};

// Reads the window's and the pads' events since the last call (the engine's event pump). Window
// events (close, Alt+Enter, F11, the reset key) are handled inside; pad events come out in order.
void PumpEvents(std::vector<PadEvent>& out);

bool PadConnected(int port);
bool PadButtonHeld(int port, int button);
void PadStick(int port, int stick, float& x, float& y);
int PadCount();  // ports connected now
void PadRecalibrate();

}  // namespace plat
