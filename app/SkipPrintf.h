// Switches the engine's diagnostic printing off before main runs (the static skipper).
// main calls skipper.nop() so that the object is linked in.
#pragma once

class SkipPrintf {
public:
    SkipPrintf();
    void nop() {}
    static SkipPrintf skipper;
};
