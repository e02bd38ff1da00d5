/*
 * Keeps one flag per control function, which input sources set and clear and the game reads; a
 * flag stays set until something clears it.
 */
#include "input/Controller.h"

#include <cassert>

Controller::Controller() = default;
Controller::~Controller() = default;

bool Controller::IsConnected() const { return true; }

void Controller::Reset() {
    for (bool& f : functions_) f = false;
}

void Controller::Update(float) {}

void Controller::ActivateFunction(CONTROL_FUNCTION f) {
    // Stops a debug build; where asserts are compiled out, the next test still guards the array.
    assert(IsValidFunction(f));
    if (IsValidFunction(f)) functions_[f] = true;
}

void Controller::DeActivateFunction(CONTROL_FUNCTION f) {
    assert(IsValidFunction(f));
    if (IsValidFunction(f)) functions_[f] = false;
}

bool Controller::IsFunctionActive(CONTROL_FUNCTION f) const {
    assert(IsValidFunction(f));
    return IsValidFunction(f) && functions_[f];
}

bool Controller::IsAnyFunctionActive() const {
    for (bool f : functions_)
        if (f) return true;
    return false;
}
