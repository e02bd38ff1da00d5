// Pad scripts (--pad-script FILE): the input is the file, read as the platform reads it at
// start-up, then pumped at each of its events' frames with every port's state asked after.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/src/pad_script.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string err;
    if (!plat::detail::LoadPadScript(fuzz::PutInFile(data, size), err)) return 0;
    // The same text parsed again gives the frames to pump at.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<plat::testing::ScriptedPadEvent> events;
    if (!plat::detail::ParsePadScript(text, events, err)) std::abort();  // it loaded, so it parses
    std::vector<plat::PadEvent> out;
    for (const plat::testing::ScriptedPadEvent& e : events) {
        out.clear();
        plat::detail::PadScriptPump(out, e.frame);
        for (int port = 0; port < plat::kPadPorts; ++port) {
            (void)plat::detail::PadScriptConnected(port);
            for (int button = 0; button < 32; ++button) (void)plat::detail::PadScriptHeld(port, button);
            float x = 0, y = 0;
            for (int stick = 0; stick < 2; ++stick) (void)plat::detail::PadScriptStick(port, stick, x, y);
        }
    }
    plat::detail::ClearPadScript();
    return 0;
}
