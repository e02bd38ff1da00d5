// SDL keyboard and game-controller events to the engine's pad events.
#include "pad_ports.h"

#include <algorithm>
#include <cmath>

namespace plat::detail {
namespace {

// Raw key and controller state is kept per port, and what the engine sees is recomputed from it
// rather than translated event by event. Button changes go through Update, which compares the new
// mask with the port's held mask and appends the differences to the caller's vector. Sticks take a
// slower path: axis events are only stored, and EndPump compares the resulting position with the
// last one reported. Held and Stick answer from what was reported, so stick movement stays
// invisible until EndPump has run.
constexpr uint32_t Bit(int button) { return 1u << button; }

// Analog triggers count as L and R past this point (with a little hysteresis).
constexpr int kTriggerPress = 16384;
// A trigger at 16384 counts as pressed and stays so at 14000; it lets go at 12000 or less. Between
// the two limits the earlier state stands, so a trigger resting near the press point doesn't
// flicker.
constexpr int kTriggerRelease = 12000;

// What a key adds to a stick while held. Positive y is up, the opposite of SDL's axes.
struct KeyStick {
    SDL_Keycode key;
    int stick;
    float x, y;
};
// Keys that move the C-stick of pad 0.
constexpr KeyStick kStickKeys[] = {
    {SDLK_w, stick::C, 0, 1},     {SDLK_s, stick::C, 0, -1},   {SDLK_q, stick::C, -1, 0},
    {SDLK_e, stick::C, 1, 0},     {SDLK_KP_8, stick::C, 0, 1}, {SDLK_KP_2, stick::C, 0, -1},
    {SDLK_KP_4, stick::C, -1, 0}, {SDLK_KP_6, stick::C, 1, 0},
};

}  // namespace

// Returns -1 for keys that are no button, which callers must test before shifting by the result.
// Several keys may share one button.
int EngineButtonForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return button::UP;
        case SDLK_RIGHT: return button::RIGHT;
        case SDLK_DOWN: return button::DOWN;
        case SDLK_LEFT: return button::LEFT;
        case SDLK_a:
        case SDLK_SPACE: return button::A;
        case SDLK_b:
        case SDLK_BACKSPACE: return button::B;
        case SDLK_x: return button::X;
        case SDLK_y: return button::Y;
        case SDLK_z: return button::Z;
        case SDLK_l: return button::L;
        case SDLK_r: return button::R;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE: return button::START;
        default: return -1;
    }
}

// The range past the dead zone is stretched back over all 74 steps. With kDead at 3542, a value of
// 16384 gives 12842 * 74 / 29225 = 32.5, rounded to step 33, so about 0.446. The first nonzero
// step comes at 3740.
float StickFromAxis(int value) {
    // 74 raw steps at full tilt as on the console; the first 8 of them are the dead zone.
    constexpr int kDead = 8 * 32767 / 74;
    // The negative side reaches -32768; capping it at 32767 makes both directions end at exactly
    // 74 steps.
    int magnitude = std::min(std::abs(value), 32767);
    if (magnitude <= kDead) return 0.0f;
    int raw = static_cast<int>(std::lround(double(magnitude - kDead) * 74.0 / double(32767 - kDead)));
    raw = std::clamp(raw, 0, 74);
    return (value < 0 ? -raw : raw) / 74.0f;
}

void PadPorts::Reset() {
    ports_ = {};
    keys_.clear();
    triggerL_ = {};
    triggerR_ = {};
}

// Keys are ORed together, so with A and Space both held, letting one go leaves the button down.
uint32_t PadPorts::KeyboardButtons() const {
    uint32_t held = 0;
    for (SDL_Keycode k : keys_) {
        int b = EngineButtonForKey(k);
        if (b >= 0) held |= Bit(b);
    }
    return held;
}

// Opposite keys cancel to 0, and two keys for the same direction add up to 2 and are clamped to 1.
// Diagonals aren't normalised: W with E gives (1, 1).
void PadPorts::KeyboardStick(int stick, float& x, float& y) const {
    x = y = 0;
    for (const KeyStick& ks : kStickKeys) {
        if (ks.stick != stick) continue;
        if (std::find(keys_.begin(), keys_.end(), ks.key) == keys_.end()) continue;
        x += ks.x;
        y += ks.y;
    }
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
}

// L has two sources, the left shoulder and the left trigger, and stays down until both are let go.
// The trigger states come in as flags because their hysteresis needs the previous state, which the
// raw axis value doesn't hold.
uint32_t PadPorts::ControllerButtons(const ControllerInputs& in, bool lHeld, bool rHeld) {
    uint32_t held = 0;
    auto map = [&](SDL_GameControllerButton b, int engine) {
        if (in.buttons[b]) held |= Bit(engine);
    };
    map(SDL_CONTROLLER_BUTTON_A, button::A);
    map(SDL_CONTROLLER_BUTTON_B, button::B);
    map(SDL_CONTROLLER_BUTTON_X, button::X);
    map(SDL_CONTROLLER_BUTTON_Y, button::Y);
    map(SDL_CONTROLLER_BUTTON_START, button::START);
    map(SDL_CONTROLLER_BUTTON_DPAD_UP, button::UP);
    map(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button::RIGHT);
    map(SDL_CONTROLLER_BUTTON_DPAD_DOWN, button::DOWN);
    map(SDL_CONTROLLER_BUTTON_DPAD_LEFT, button::LEFT);
    map(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, button::Z);
    map(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, button::L);
    if (lHeld) held |= Bit(button::L);
    if (rHeld) held |= Bit(button::R);
    return held;
}

void PadPorts::CurrentStick(int port, int stick, float& x, float& y) const {
    const Port& p = ports_[port];
    x = y = 0;
    if (p.hasController) {
        const auto& a = p.inputs.axes;
        if (stick == stick::MAIN) {
            x = StickFromAxis(a[SDL_CONTROLLER_AXIS_LEFTX]);
            // SDL's vertical axes grow downwards, the engine's upwards.
            y = -StickFromAxis(a[SDL_CONTROLLER_AXIS_LEFTY]);
        } else {
            x = StickFromAxis(a[SDL_CONTROLLER_AXIS_RIGHTX]);
            y = -StickFromAxis(a[SDL_CONTROLLER_AXIS_RIGHTY]);
        }
    }
    if (port == 0) {
        float kx, ky;
        KeyboardStick(stick, kx, ky);
        // On port 0 keys and controller add up: a stick at 0.446 with a key pushing the same way
        // is clamped to 1, with the opposite key it gives about -0.554.
        x = std::clamp(x + kx, -1.0f, 1.0f);
        y = std::clamp(y + ky, -1.0f, 1.0f);
    }
}

// Recomputes a port's buttons and sends a down or up for each that changed, in button order.
void PadPorts::Update(int port, std::vector<PadEvent>& out) {
    Port& p = ports_[port];
    uint32_t now = p.hasController ? ControllerButtons(p.inputs, triggerL_[port], triggerR_[port]) : 0;
    if (port == 0) now |= KeyboardButtons();
    uint32_t changed = now ^ p.held;
    for (int b = 0; b < 32 && changed; ++b) {
        // With held 0110 and now 0011, changed is 0101: bit 0 sends a down, bit 2 an up, and bit 1
        // stays silent. Clearing each handled bit ends the loop early.
        if (!(changed & Bit(b))) continue;
        changed &= ~Bit(b);
        PadEvent e;
        e.kind = (now & Bit(b)) ? EventKind::ButtonDown : EventKind::ButtonUp;
        e.port = port;
        e.button = b;
        out.push_back(e);
    }
    p.held = now;
}

// Safe to call on each pump, since only the first call after a Reset sends the event. Port 0 then
// stays connected whether or not a controller comes or goes.
void PadPorts::ConnectKeyboard(std::vector<PadEvent>& out) {
    if (ports_[0].connected) return;
    ports_[0].connected = true;
    PadEvent e;
    e.kind = EventKind::Connected;
    e.port = 0;
    out.push_back(e);
}

int PadPorts::AddController(SDL_JoystickID id, const ControllerInputs& now, std::vector<PadEvent>& out) {
    // An id that already has a port keeps it, and the state passed in is ignored.
    if (PortOf(id) >= 0) return PortOf(id);
    int port = -1;
    // The test is for a controller, not for connected, so port 0 is still free for the first
    // controller while the keyboard has it connected.
    for (int i = 0; i < kPadPorts && port < 0; ++i) {
        if (!ports_[i].hasController) port = i;
    }
    if (port < 0) return -1;
    Port& p = ports_[port];
    p.hasController = true;
    p.controller = id;
    p.inputs = now;
    // There is no earlier state for the hysteresis here, so a trigger arriving at 14000 starts as
    // not pressed.
    triggerL_[port] = now.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= kTriggerPress;
    triggerR_[port] = now.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= kTriggerPress;
    // As on the console, what the pad holds as it arrives is reported before it connects.
    Update(port, out);
    if (!p.connected) {
        p.connected = true;
        PadEvent e;
        e.kind = EventKind::Connected;
        e.port = port;
        out.push_back(e);
    }
    return port;
}

void PadPorts::RemoveController(SDL_JoystickID id, std::vector<PadEvent>& out) {
    int port = PortOf(id);
    if (port < 0) return;
    Port& p = ports_[port];
    p.hasController = false;
    p.controller = -1;
    p.inputs = {};
    triggerL_[port] = triggerR_[port] = false;
    if (port == 0) {
        // The stick position last reported is left alone on port 0, so the next EndPump sees the
        // difference and reports the stick's return to centre or to where the keys hold it.
        Update(0, out);  // the keyboard stays: release what only the controller held
        return;
    }
    // A pad pulled out freezes: no releases, and a fresh start when one is plugged in again.
    p.connected = false;
    p.held = 0;
    // The next pad's sticks are compared with the centre, so one that arrives tilted is reported
    // and one at rest is not.
    p.reported[0][0] = p.reported[0][1] = p.reported[1][0] = p.reported[1][1] = 0;
    PadEvent e;
    e.kind = EventKind::Disconnected;
    e.port = port;
    out.push_back(e);
}

// An empty port is skipped by its flag, so its controller value of -1 can't match an id.
int PadPorts::PortOf(SDL_JoystickID id) const {
    for (int i = 0; i < kPadPorts; ++i) {
        if (ports_[i].hasController && ports_[i].controller == id) return i;
    }
    return -1;
}

void PadPorts::Handle(const SDL_Event& event, std::vector<PadEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat brings no new state. Together with the search below, this keeps each key
            // in the list at most once, so a single erase releases it.
            if (event.key.repeat) return;
            SDL_Keycode k = event.key.keysym.sym;
            auto it = std::find(keys_.begin(), keys_.end(), k);
            if (event.type == SDL_KEYDOWN && it == keys_.end()) keys_.push_back(k);
            if (event.type == SDL_KEYUP && it != keys_.end()) keys_.erase(it);
            Update(0, out);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int port = PortOf(event.cbutton.which);
            // Events from controllers that were given no port end here, and the button number is
            // checked before it indexes the array.
            if (port < 0 || event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return;
            ports_[port].inputs.buttons[event.cbutton.button] = event.type == SDL_CONTROLLERBUTTONDOWN;
            Update(port, out);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int port = PortOf(event.caxis.which);
            if (port < 0 || event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
            int v = event.caxis.value;
            ports_[port].inputs.axes[event.caxis.axis] = v;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                // The old flag appears on the right, so this must run once for each event, in
                // order: 13000 keeps a pressed trigger pressed but doesn't press a released one.
                triggerL_[port] = v >= kTriggerPress || (triggerL_[port] && v > kTriggerRelease);
                Update(port, out);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                triggerR_[port] = v >= kTriggerPress || (triggerR_[port] && v > kTriggerRelease);
                Update(port, out);
            }
            return;  // sticks are reported at the end of the pump
        }
        default: return;
    }
}

// Buttons a controller still holds on port 0 stay down, as Update merges both sources again.
// Sticks moved by keys return at the next EndPump.
void PadPorts::ReleaseKeyboard(std::vector<PadEvent>& out) {
    keys_.clear();
    Update(0, out);
}

void PadPorts::EndPump(std::vector<PadEvent>& out) {
    for (int port = 0; port < kPadPorts; ++port) {
        Port& p = ports_[port];
        if (!p.connected) continue;
        for (int s = 0; s < 2; ++s) {
            float x, y;
            CurrentStick(port, s, x, y);
            // Exact comparison works because the same inputs give the same float. A negated zero
            // also equals 0, so a resting vertical axis sends nothing.
            if (x == p.reported[s][0] && y == p.reported[s][1]) continue;
            p.reported[s][0] = x;
            p.reported[s][1] = y;
            PadEvent e;
            e.kind = EventKind::Stick;
            e.port = port;
            e.stick = s;
            e.x = x;
            e.y = y;
            out.push_back(e);
        }
    }
}

bool PadPorts::Connected(int port) const { return port >= 0 && port < kPadPorts && ports_[port].connected; }

// The range check comes before the shift, which would be undefined for a button of 32 or more.
bool PadPorts::Held(int port, int button) const {
    if (port < 0 || port >= kPadPorts || button < 0 || button >= 32) return false;
    return (ports_[port].held & Bit(button)) != 0;
}

// Gives the position last sent as an event, not the live axis, so polling and events agree. Bad
// numbers read as centred.
void PadPorts::Stick(int port, int stick, float& x, float& y) const {
    x = y = 0;
    if (port < 0 || port >= kPadPorts || stick < 0 || stick > 1) return;
    x = ports_[port].reported[stick][0];
    y = ports_[port].reported[stick][1];
}

}  // namespace plat::detail
