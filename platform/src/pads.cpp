// The event pump and the four pad ports, over the chosen backend (SDL, or a script).
#include "platform/pads.h"

#include "backends.h"
#include "internal.h"
#include "pad_script.h"
#include "pads_backend.h"
#include "platform/testing/pads.h"

namespace plat {
namespace {
uint64_t g_pumps = 0;
}

namespace detail {

void PadsInit() {
    g_pumps = 0;
    Pads().Start();
}

void PadsShutdown() {
    Pads().Stop();
    ClearPadScript();
}

}  // namespace detail

void PumpEvents(std::vector<PadEvent>& out) {
    out.clear();
    detail::ConsolePumpBegin();
    detail::Pads().Pump(out, g_pumps);
    detail::PadScriptPump(out, g_pumps);  // --pad-script, over either backend
    ++g_pumps;
}

bool PadConnected(int port) {
    if (port < 0 || port >= kPadPorts) return false;
    return detail::Pads().Connected(port) || detail::PadScriptConnected(port);
}

bool PadButtonHeld(int port, int button) {
    if (port < 0 || port >= kPadPorts || button < 0 || button >= 32) return false;
    return detail::Pads().Held(port, button) || detail::PadScriptHeld(port, button);
}

void PadStick(int port, int stick, float& x, float& y) {
    x = y = 0;
    if (port < 0 || port >= kPadPorts || stick < 0 || stick > 1) return;
    if (!detail::PadScriptStick(port, stick, x, y)) detail::Pads().Stick(port, stick, x, y);
}

int PadCount() {
    int n = 0;
    for (int i = 0; i < kPadPorts; ++i) n += PadConnected(i) ? 1 : 0;
    return n;
}

void PadRecalibrate() {}  // SDL calibrates its controllers itself

uint64_t testing::PadPumpCount() { return g_pumps; }

}  // namespace plat
