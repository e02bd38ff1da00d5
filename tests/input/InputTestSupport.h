// Shared helpers for the input tests: control functions as sorted lists, a pad with the default
// layout, a reader that clears what it acts on.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "input/Controller.h"
#include "input/GameCubePad.h"
#include "input/PadConfig.h"

using Functions = std::vector<int>;

inline Functions Active(const Controller& c) {
    Functions out;
    for (int f = 0; f < Controller::CF_COUNT; ++f)
        if (c.IsFunctionActive(Controller::CONTROL_FUNCTION(f))) out.push_back(f);
    return out;
}

inline std::string Show(const Functions& fs) {
    std::string s = "{";
    for (size_t i = 0; i < fs.size(); ++i) s += (i ? "," : "") + std::to_string(fs[i]);
    return s + "}";
}

// A console pad with the default layout, connected, as AddGamePad and a connection make it.
struct DefaultPad : GameCubePad {
    DefaultPad() {
        SetConfig(GetOrvikLeftHandPadConfig());
        Connect();
    }
    void Down(BUTTON_ID b) { HandleControllerButtonDown(b); }
    void Up(BUTTON_ID b) { HandleControllerButtonUp(b); }
};
