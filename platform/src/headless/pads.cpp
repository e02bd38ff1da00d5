// Headless pads: a script of events by pump number, and the ports it leaves behind.
#include <signal.h>

#include <algorithm>
#include <csignal>

#include "internal.h"
#include "pads_backend.h"
#include "platform/testing/pads.h"

namespace plat {
namespace {

// Without a window, SIGINT and SIGTERM stand for closing it (SDL does the same for the real
// backend), so a long headless run stopped from outside still ends through the game's own exit.
volatile std::sig_atomic_t g_terminationAsked = 0;
// Only sets the flag, as little else is allowed inside a signal handler; the next Pump asks for
// the close.
extern "C" void OnTerminationSignal(int) { g_terminationAsked = 1; }

// A port as the events played so far left it; each stick holds x, then y.
struct ScriptedPort {
    bool connected = false;
    bool held[32] = {};
    float stick[2][2] = {{0, 0}, {0, 0}};
};

class ScriptedPads final : public detail::PadsBackend {
public:
    void Start() override {
        next_ = 0;
        for (auto& p : ports_) p = ScriptedPort{};
        g_terminationAsked = 0;
        // signalsTaken_ keeps a second Start without a Stop from saving our own handler as the old
        // one, which Stop would then put back.
        if (GetOptions().fromCommandLine && !signalsTaken_) {
            struct sigaction on = {};
            on.sa_handler = OnTerminationSignal;
            sigemptyset(&on.sa_mask);
            sigaction(SIGINT, &on, &oldInt_);
            sigaction(SIGTERM, &on, &oldTerm_);
            signalsTaken_ = true;
        }
    }
    void Stop() override {
        if (signalsTaken_) {
            sigaction(SIGINT, &oldInt_, nullptr);
            sigaction(SIGTERM, &oldTerm_, nullptr);
            signalsTaken_ = false;
        }
    }

    void Pump(std::vector<PadEvent>& out, uint64_t pump) override {
        if (g_terminationAsked) {
            // Cleared before asking, so signals that came since the last pump lead to one request.
            g_terminationAsked = 0;
            detail::RequestClose();
        }
        while (next_ < script_.size() && script_[next_].frame < pump) ++next_;  // missed frames
        // Plays every event due at this pump. With events at 3, 3 and 5, pump 3 gives two, pump 4
        // none and pump 5 the last. Events skipped above as missed change no port and are not
        // reported.
        while (next_ < script_.size() && script_[next_].frame == pump) {
            const PadEvent& e = script_[next_++].event;
            // An event for a port that does not exist is dropped whole, while one with a bad
            // button or stick number changes no state but is still passed on.
            if (e.port < 0 || e.port >= kPadPorts) continue;
            ScriptedPort& p = ports_[e.port];
            switch (e.kind) {
                case EventKind::Connected: p.connected = true; break;
                // Held buttons and stick positions stay as they were.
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

    // These three index the arrays directly, so the caller must pass a valid port, a button from 0
    // to 31 and a stick of 0 or 1.
    bool Connected(int port) override { return ports_[port].connected; }
    bool Held(int port, int button) override { return ports_[port].held[button]; }
    void Stick(int port, int stick, float& x, float& y) override {
        x = ports_[port].stick[stick][0];
        y = ports_[port].stick[stick][1];
    }

    // A script stays across Init; it plays from its start again after one.
    void SetScript(std::vector<testing::ScriptedPadEvent> script) {
        // Pump only walks forward, so the script must be in frame order. The sort is stable, so a
        // press and release on the same frame keep the order they were given in.
        std::stable_sort(
            script.begin(), script.end(),
            [](const testing::ScriptedPadEvent& a, const testing::ScriptedPadEvent& b) { return a.frame < b.frame; });
        script_ = std::move(script);
        next_ = 0;
    }

private:
    std::vector<testing::ScriptedPadEvent> script_;
    // Index of the first event not yet played or skipped.
    size_t next_ = 0;
    ScriptedPort ports_[kPadPorts];
    bool signalsTaken_ = false;
    struct sigaction oldInt_ = {};
    struct sigaction oldTerm_ = {};
};

ScriptedPads& Scripted() {
    static ScriptedPads pads;
    return pads;
}

}  // namespace

detail::PadsBackend& detail::HeadlessPads() { return Scripted(); }

void testing::PadScriptSet(std::vector<ScriptedPadEvent> script) { Scripted().SetScript(std::move(script)); }

}  // namespace plat
