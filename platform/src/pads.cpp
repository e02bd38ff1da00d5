// The event pump and the four pad ports: SDL in the real backend, a script in the headless one.
#include "platform/pads.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "internal.h"
#include "pad_ports.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/testing/pads.h"

namespace plat {
namespace {

struct HeadlessPort {
    bool connected = false;
    bool held[32] = {};
    float stick[2][2] = {{0, 0}, {0, 0}};
};

struct PadState {
    // headless
    std::vector<testing::ScriptedPadEvent> script;
    size_t next = 0;
    HeadlessPort ports[kPadPorts];
    // real
    bool sdl = false;
    detail::PadPorts real;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    uint64_t pumps = 0;
};
PadState g_pads;

void OpenController(int deviceIndex, std::vector<PadEvent>& out) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Error("moxolar: cannot open game controller %d: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (g_pads.controllers.count(id)) {
        SDL_GameControllerClose(gc);  // already ours (SDL announces some devices twice)
        return;
    }
    detail::ControllerInputs now;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        now.buttons[b] = SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        now.axes[a] = SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a));
    int port = g_pads.real.AddController(id, now, out);
    if (port < 0) {
        Printf("pads: %s ignored, all four ports are taken\n", SDL_GameControllerName(gc));
        SDL_GameControllerClose(gc);
        return;
    }
    g_pads.controllers[id] = gc;
    Printf("pads: %s on port %d\n", SDL_GameControllerName(gc), port);
}

void CloseController(SDL_JoystickID id, std::vector<PadEvent>& out) {
    auto it = g_pads.controllers.find(id);
    if (it == g_pads.controllers.end()) return;
    g_pads.real.RemoveController(id, out);
    SDL_GameControllerClose(it->second);
    g_pads.controllers.erase(it);
}

void PumpReal(std::vector<PadEvent>& out) {
    detail::PadPorts& ports = g_pads.real;
    ports.ConnectKeyboard(out);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                detail::RequestClose();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) detail::RequestClose();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ports.ReleaseKeyboard(out);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                bool down = e.type == SDL_KEYDOWN;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (k == SDLK_F12) {
                    detail::SetResetKeyDown(down);
                    break;
                }
                if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
                    if (down && !e.key.repeat) SetFullScreen(!IsFullScreen());
                    if (down) break;  // the release still reaches the port, should Enter be held there
                }
                ports.Handle(e, out);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                OpenController(e.cdevice.which, out);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(e.cdevice.which, out);
                break;
            default:
                ports.Handle(e, out);
                break;
        }
    }
    ports.EndPump(out);
}

void PumpHeadless(std::vector<PadEvent>& out) {
    PadState& s = g_pads;
    while (s.next < s.script.size() && s.script[s.next].frame < s.pumps) ++s.next;  // missed frames
    while (s.next < s.script.size() && s.script[s.next].frame == s.pumps) {
        const PadEvent& e = s.script[s.next++].event;
        if (e.port < 0 || e.port >= kPadPorts) continue;
        HeadlessPort& p = s.ports[e.port];
        switch (e.kind) {
            case EventKind::Connected: p.connected = true; break;
            case EventKind::Disconnected: p.connected = false; break;
            case EventKind::ButtonDown:
            case EventKind::ButtonUp:
                if (e.button >= 0 && e.button < 32) p.held[e.button] = e.kind == EventKind::ButtonDown;
                break;
            case EventKind::Stick:
                if (e.stick == 0 || e.stick == 1) {
                    p.stick[e.stick][0] = e.x;
                    p.stick[e.stick][1] = e.y;
                }
                break;
        }
        out.push_back(e);
    }
}

}  // namespace

namespace detail {

void PadsInit() {
    PadState& s = g_pads;
    s.next = 0;
    s.pumps = 0;
    for (auto& p : s.ports) p = HeadlessPort{};
    s.real.Reset();
    if (Headless()) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Error("moxolar: no game controllers: %s\n", SDL_GetError());
        return;
    }
    s.sdl = true;
    // SDL reads the mappings file the hint names itself; say how it went for --verbose.
    if (const char* file = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE)) {
        int added = SDL_GameControllerAddMappingsFromFile(file);
        if (added < 0) Error("moxolar: cannot read controller mappings %s: %s\n", file, SDL_GetError());
        else Printf("pads: %d controller mappings from %s\n", added, file);
    }
}

void PadsShutdown() {
    PadState& s = g_pads;
    for (auto& [id, gc] : s.controllers) SDL_GameControllerClose(gc);
    s.controllers.clear();
    if (s.sdl) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.sdl = false;
    s.real.Reset();
}

}  // namespace detail

void PumpEvents(std::vector<PadEvent>& out) {
    out.clear();
    detail::ConsolePumpBegin();
    if (detail::Headless()) PumpHeadless(out);
    else PumpReal(out);
    ++g_pads.pumps;
}

bool PadConnected(int port) {
    if (port < 0 || port >= kPadPorts) return false;
    if (detail::Headless()) return g_pads.ports[port].connected;
    return g_pads.real.Connected(port);
}

bool PadButtonHeld(int port, int button) {
    if (port < 0 || port >= kPadPorts || button < 0 || button >= 32) return false;
    if (detail::Headless()) return g_pads.ports[port].held[button];
    return g_pads.real.Held(port, button);
}

void PadStick(int port, int stick, float& x, float& y) {
    x = y = 0;
    if (port < 0 || port >= kPadPorts || stick < 0 || stick > 1) return;
    if (detail::Headless()) {
        x = g_pads.ports[port].stick[stick][0];
        y = g_pads.ports[port].stick[stick][1];
        return;
    }
    g_pads.real.Stick(port, stick, x, y);
}

int PadCount() {
    int n = 0;
    for (int i = 0; i < kPadPorts; ++i) n += PadConnected(i) ? 1 : 0;
    return n;
}

void PadRecalibrate() {}  // SDL calibrates its controllers itself

void testing::PadScriptSet(std::vector<ScriptedPadEvent> script) {
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedPadEvent& a, const ScriptedPadEvent& b) { return a.frame < b.frame; });
    g_pads.script = std::move(script);
    g_pads.next = 0;
}

uint64_t testing::PadPumpCount() { return g_pads.pumps; }

}  // namespace plat
