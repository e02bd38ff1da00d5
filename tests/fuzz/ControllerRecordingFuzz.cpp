// Controller recordings: read, then played back to their end in steps of a tenth of a second.
#include "FuzzSupport.h"
#include "input/ControllerDemo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PutOnDisc("GameData/fuzz.ctl", data, size);
    ControllerDemo demo;
    if (!demo.Create("GameData/fuzz.ctl")) return 0;
    // Each frame applies at least one entry or moves the clock on; the cap keeps far-off times short.
    for (int frame = 0; frame < 2000 && demo.GetNext() < demo.GetCount(); ++frame) demo.Update(0.1f);
    return 0;
}
