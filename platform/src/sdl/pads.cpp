// Real pads: the SDL event pump (window events handled here, keyboard and controller events
// through the four pad ports) and the game controllers with hot-plug.
#include <SDL.h>

#include <map>
#include <string>

#include "file_io.h"
#include "internal.h"
#include "pad_ports.h"
#include "pads_backend.h"
#include "platform/display.h"
#include "platform/log.h"

namespace plat::detail {
namespace {

// One Pump call drains SDL's queue, keeps window events and hotkeys for itself, passes the rest to
// PadPorts and ends by having the sticks reported. Controllers are opened and closed from the same
// queue, and the map of open handles holds just those that PadPorts gave a port. Start must come
// before Pump for controllers to be seen, and Stop closes the handles before it shuts SDL's
// controller subsystem down. If that subsystem fails to start, the keyboard still works.
class SdlPadsBackend final : public PadsBackend {
public:
    void Start() override {
        ports_.Reset();
        // The mappings file the hint names is read here, not by SDL as it starts its controllers:
        // SDL would wait for ever on a FIFO and read a device such as /dev/zero without end.
        const char* hint = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        // Copied at once, because the pointer belongs to SDL and changing the hint below may free
        // it.
        const std::string file = hint ? hint : "";
        if (!file.empty()) SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        const bool started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // Done before the result is looked at, so the hint is put back when the start fails too.
        if (!file.empty()) SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        if (!started) {
            Error("moxolar: no game controllers: %s\n", SDL_GetError());
            return;
        }
        sdl_ = true;
        if (!file.empty()) AddMappingsFromFile(file);
    }

    // Handles are closed while the subsystem still runs. SDL counts subsystem starts, so the quit
    // is made only if Start's own succeeded; a second Stop does nothing more.
    void Stop() override {
        for (auto& [id, gc] : controllers_) SDL_GameControllerClose(gc);
        controllers_.clear();
        if (sdl_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        sdl_ = false;
        ports_.Reset();
    }

    void Pump(std::vector<PadEvent>& out, uint64_t) override {
        // Comes before the queue is read, so port 0 is connected ahead of its first button event
        // and the first controller to join it sends no second Connected.
        ports_.ConnectKeyboard(out);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: RequestClose(); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
                    // A key let go while another window has the focus may never be seen here and
                    // would stay held. Should its release still come, Handle finds the key gone
                    // and sends nothing.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ports_.ReleaseKeyboard(out);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    SDL_Keycode k = e.key.keysym.sym;
                    bool down = e.type == SDL_KEYDOWN;
                    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                    // Both press and release stop here, so the ports never see this key.
                    if (k == SDLK_F12) {
                        SetResetKeyDown(down);
                        break;
                    }
                    if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
                        // Without the repeat test, holding the key would flip the screen mode back
                        // and forth.
                        if (down && !e.key.repeat) SetFullScreen(!IsFullScreen());
                        if (down) break;  // the release still reaches the port, should Enter be held there
                    }
                    ports_.Handle(e, out);
                    break;
                }
                // The two events use the same field differently: here it is a device index, good
                // only for opening, while on removal it is the instance id that the map and the
                // ports use.
                case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which, out); break;
                case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which, out); break;
                default: ports_.Handle(e, out); break;
            }
        }
        ports_.EndPump(out);
    }

    bool Connected(int port) override { return ports_.Connected(port); }
    bool Held(int port, int button) override { return ports_.Held(port, button); }
    void Stick(int port, int stick, float& x, float& y) override { ports_.Stick(port, stick, x, y); }

private:
    // A regular file of at most kMaxMappingsBytes (SDL's own database is well under 1 MB); how it
    // went is said for --verbose.
    static constexpr size_t kMaxMappingsBytes = 8 << 20;
    static void AddMappingsFromFile(const std::string& file) {
        std::string text;
        if (!ReadSmallFile(file, kMaxMappingsBytes, text)) {
            Error("moxolar: cannot read controller mappings %s (not a regular file of at most %zu bytes)\n",
                  file.c_str(), kMaxMappingsBytes);
            return;
        }
        // SDL reads straight from text without a copy, so text must outlive this call; the final 1
        // has SDL close the stream. The size limit of 8388608 bytes keeps the cast to int in
        // range.
        int added =
            SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
        if (added < 0)
            Error("moxolar: cannot read controller mappings %s: %s\n", file.c_str(), SDL_GetError());
        else
            Printf("pads: %d controller mappings from %s\n", added, file.c_str());
    }

    // A device ends up either in both controllers_ and a port or in neither: each early return
    // after a successful open closes the handle first.
    void OpenController(int deviceIndex, std::vector<PadEvent>& out) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
        if (!gc) {
            Error("moxolar: cannot open game controller %d: %s\n", deviceIndex, SDL_GetError());
            return;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        if (controllers_.count(id)) {
            // SDL counts opens of one device, so this gives back only the extra one and the handle
            // in the map stays usable.
            SDL_GameControllerClose(gc);  // already ours (SDL announces some devices twice)
            return;
        }
        // Buttons already down as the pad arrives are read here, so AddController can report them
        // without waiting for a change.
        ControllerInputs now;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            now.buttons[b] = SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            now.axes[a] = SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a));
        int port = ports_.AddController(id, now, out);
        if (port < 0) {
            Printf("pads: %s ignored, all four ports are taken\n", SDL_GameControllerName(gc));
            SDL_GameControllerClose(gc);
            return;
        }
        controllers_[id] = gc;
        Printf("pads: %s on port %d\n", SDL_GameControllerName(gc), port);
    }

    // Removal is also announced for devices that were never kept, such as a fifth pad; those
    // aren't in the map and are passed over.
    void CloseController(SDL_JoystickID id, std::vector<PadEvent>& out) {
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        ports_.RemoveController(id, out);
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
    }

    bool sdl_ = false;
    PadPorts ports_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace

// Built on the first call and shared by all callers after it. Its controllers are let go in Stop,
// not when the program's statics are destroyed.
PadsBackend& SdlPads() {
    static SdlPadsBackend pads;
    return pads;
}

}  // namespace plat::detail
