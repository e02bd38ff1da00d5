/*
 * Turns pad events into control functions for five stateless layouts. Four look buttons up in one
 * of three constant tables; the fifth uses switches and the pad's shift flag. Where a layout heeds
 * the sticks, an event clears the functions the stick governs and then sets what the new position
 * asks for. Whatever must last between events lives in the GamePad, which is why one constant
 * instance can serve several pads.
 */
#include "input/PadConfig.h"

#include "input/GamePad.h"
#include "ui/Strings.h"

namespace {

using CF = Controller::CONTROL_FUNCTION;

using ButtonTable = ButtonTablePadConfig::ButtonTable;
// ButtonTable's length is a literal 12 in the header; this ties it to BUTTON_COUNT, so an index
// that passes IsValidButton lies inside the table.
static_assert(sizeof(ButtonTable) / sizeof(ButtonTablePadConfig::ButtonFunctions) == GamePad::BUTTON_COUNT);

// Compared strictly on both sides: 0.35 itself still counts as centred, 0.36 does not.
constexpr float kStickThreshold = 0.35f;
constexpr float kSixWayDeadZone = 0.25f;

// Indexed by BUTTON_ID: up, left, right, down, A, B, X, Y, Z, L, R, START.
constexpr ButtonTable kDefault = {
    {Controller::CF_UP},   {Controller::CF_LEFT},      {Controller::CF_RIGHT},
    {Controller::CF_DOWN}, {Controller::CF_SELECT},    {Controller::CF_BACK},
    {Controller::CF_BACK}, {Controller::CF_JUGGLE_UP}, {Controller::CF_SMART_BOMB},
    {Controller::CF_BACK}, {Controller::CF_JUGGLE_UP}, {Controller::CF_START, Controller::CF_PAUSE},
};
// A value left out is -1, so {} maps a button to nothing and a single value leaves second unused.
constexpr ButtonTable kCombi = {
    {Controller::CF_UP},         {Controller::CF_LEFT},
    {Controller::CF_RIGHT},      {Controller::CF_DOWN},
    {Controller::CF_SELECT},     {Controller::CF_BACK},
    {Controller::CF_JUGGLE_UP},  {},
    {Controller::CF_SMART_BOMB}, {Controller::CF_TURN_UP},
    {Controller::CF_TURN_DOWN},  {Controller::CF_START, Controller::CF_PAUSE},
};
constexpr ButtonTable kRightHand = {
    {Controller::CF_UP},
    {Controller::CF_LEFT},
    {Controller::CF_RIGHT},
    {Controller::CF_DOWN},
    {Controller::CF_SELECT},
    {Controller::CF_BACK},
    {Controller::CF_JUGGLE_UP},
    {},
    {Controller::CF_SMART_BOMB},
    {},
    {},
    {Controller::CF_START, Controller::CF_PAUSE},
};

}  // namespace

// Each event replaces the whole answer for its stick: the functions are cleared first, so moving
// from left to centre releases left without any memory of the last position.
void CommonHandlePadXY(GamePad& pad, int stick, float x, float y) {
    if (stick == GamePad::STICK_MAIN) {
        pad.DeActivateFunction(Controller::CF_LEFT);
        pad.DeActivateFunction(Controller::CF_RIGHT);
        pad.DeActivateFunction(Controller::CF_UP);
        pad.DeActivateFunction(Controller::CF_DOWN);
        // x and y are judged apart, so a diagonal sets two functions: (-0.5, 0.5) gives CF_LEFT
        // and CF_UP.
        if (x < -kStickThreshold)
            pad.ActivateFunction(Controller::CF_LEFT);
        else if (x > kStickThreshold)
            pad.ActivateFunction(Controller::CF_RIGHT);
        if (y < -kStickThreshold)
            pad.ActivateFunction(Controller::CF_DOWN);
        else if (y > kStickThreshold)
            pad.ActivateFunction(Controller::CF_UP);
    } else if (stick == GamePad::STICK_C) {
        pad.DeActivateFunction(Controller::CF_TURN_UP);
        pad.DeActivateFunction(Controller::CF_TURN_DOWN);
        if (y < -kStickThreshold)
            pad.ActivateFunction(Controller::CF_TURN_DOWN);
        else if (y > kStickThreshold)
            pad.ActivateFunction(Controller::CF_TURN_UP);
    }
}

// ---- the layouts by button table

void ButtonTablePadConfig::HandleControllerButtonDown(GamePad& pad, int button) const {
    // GamePad passes BUTTON_NONE on unchecked, and -1 would index before the table.
    if (!GamePad::IsValidButton(button)) return;
    const ButtonFunctions& f = table_[button];
    if (f.first >= 0) pad.ActivateFunction(CF(f.first));
    if (f.second >= 0) pad.ActivateFunction(CF(f.second));
}

void ButtonTablePadConfig::HandleControllerButtonUp(GamePad& pad, int button) const {
    if (!GamePad::IsValidButton(button)) return;
    const ButtonFunctions& f = table_[button];
    // Release looks up the same constant entry as the press, so it clears exactly the functions
    // the press set.
    if (f.first >= 0) pad.DeActivateFunction(CF(f.first));
    if (f.second >= 0) pad.DeActivateFunction(CF(f.second));
}

void ButtonTablePadConfig::HandlePadXY(GamePad& pad, int stick, float x, float y) const {
    CommonHandlePadXY(pad, stick, x, y);
}

// The base keeps a reference to the table, not a copy, so a table needs static storage like those
// above. The constexpr constructors also have to be defined before the constinit instances below
// use them.
constexpr OrvikLeftHandPadConfig::OrvikLeftHandPadConfig() : ButtonTablePadConfig(kDefault) {}
const char* OrvikLeftHandPadConfig::Name() const { return Strings::Get(STR_CONFIG_A_DEFAULT); }

constexpr OrvikLeftHandCombiPadConfig::OrvikLeftHandCombiPadConfig() : ButtonTablePadConfig(kCombi) {}
// Also swallows the centring events of GamePad::Reset; functions here come from buttons alone. The
// layout derived from this one inherits both the table and this override and changes only the
// name.
void OrvikLeftHandCombiPadConfig::HandlePadXY(GamePad&, int, float, float) const {}
const char* OrvikLeftHandCombiPadConfig::Name() const { return Strings::Get(STR_CONFIG_C); }
const char* OrvikRightHandCombiPadConfig::Name() const { return Strings::Get(STR_CONFIG_E); }

constexpr OrvikRightHandPadConfig::OrvikRightHandPadConfig() : ButtonTablePadConfig(kRightHand) {}
const char* OrvikRightHandPadConfig::Name() const { return Strings::Get(STR_CONFIG_D); }

// ---- six-way layout with L as a shift

void JurvPadConfig::HandleControllerButtonDown(GamePad& pad, int button) const {
    // Shift is read at the moment of the press; pressing or releasing L later does not alter a
    // function already set.
    const bool shift = pad.IsShifted();
    switch (button) {
        case GamePad::BUTTON_UP: pad.ActivateFunction(shift ? Controller::CF_TURN_UP : Controller::CF_UP); break;
        case GamePad::BUTTON_DOWN: pad.ActivateFunction(shift ? Controller::CF_TURN_DOWN : Controller::CF_DOWN); break;
        case GamePad::BUTTON_LEFT: pad.ActivateFunction(Controller::CF_LEFT); break;
        case GamePad::BUTTON_RIGHT: pad.ActivateFunction(Controller::CF_RIGHT); break;
        case GamePad::BUTTON_A: pad.ActivateFunction(Controller::CF_SELECT); break;
        case GamePad::BUTTON_B: pad.ActivateFunction(Controller::CF_BACK); break;
        case GamePad::BUTTON_L: pad.SetShift(true); break;
        case GamePad::BUTTON_R:
            pad.ActivateFunction(shift ? Controller::CF_SMART_BOMB : Controller::CF_JUGGLE_UP);
            break;
        case GamePad::BUTTON_START: pad.ActivateFunction(Controller::CF_START); break;
        default: break;  // X, Y, Z and no button
    }
}

void JurvPadConfig::HandleControllerButtonUp(GamePad& pad, int button) const {
    switch (button) {
        // Both variants are cleared, as L may have changed since the press: hold L, press up
        // (CF_TURN_UP), let go of L, then release up. Clearing by the current shift would leave
        // CF_TURN_UP on.
        case GamePad::BUTTON_UP:
            pad.DeActivateFunction(Controller::CF_TURN_UP);
            pad.DeActivateFunction(Controller::CF_UP);
            break;
        case GamePad::BUTTON_DOWN:
            pad.DeActivateFunction(Controller::CF_TURN_DOWN);
            pad.DeActivateFunction(Controller::CF_DOWN);
            break;
        case GamePad::BUTTON_LEFT: pad.DeActivateFunction(Controller::CF_LEFT); break;
        case GamePad::BUTTON_RIGHT: pad.DeActivateFunction(Controller::CF_RIGHT); break;
        case GamePad::BUTTON_A: pad.DeActivateFunction(Controller::CF_SELECT); break;
        case GamePad::BUTTON_B: pad.DeActivateFunction(Controller::CF_BACK); break;
        case GamePad::BUTTON_L: pad.SetShift(false); break;
        case GamePad::BUTTON_R:
            pad.DeActivateFunction(Controller::CF_SMART_BOMB);
            pad.DeActivateFunction(Controller::CF_JUGGLE_UP);
            break;
        case GamePad::BUTTON_START: pad.DeActivateFunction(Controller::CF_START); break;
        default: break;
    }
}

void JurvPadConfig::HandlePadXY(GamePad& pad, int, float x, float y) const {
    // Relies on CF_UP to CF_TURN_DOWN being consecutive values: the loop clears all six functions
    // a stick can set here.
    for (int f = Controller::CF_UP; f <= Controller::CF_TURN_DOWN; ++f) pad.DeActivateFunction(CF(f));
    const bool left = x < -kSixWayDeadZone;
    const bool right = x > kSixWayDeadZone;
    if (y < -kSixWayDeadZone) {
        // Beyond the vertical dead zone x picks between two functions, and x near the centre gives
        // none: (-0.5, -0.5) sets CF_DOWN, (0.5, -0.5) CF_TURN_DOWN, (0, -1) nothing.
        if (left)
            pad.ActivateFunction(Controller::CF_DOWN);
        else if (right)
            pad.ActivateFunction(Controller::CF_TURN_DOWN);
    } else if (y > kSixWayDeadZone) {
        if (left)
            pad.ActivateFunction(Controller::CF_TURN_UP);
        else if (right)
            pad.ActivateFunction(Controller::CF_UP);
    } else {
        if (left)
            pad.ActivateFunction(Controller::CF_LEFT);
        else if (right)
            pad.ActivateFunction(Controller::CF_RIGHT);
    }
}

const char* JurvPadConfig::Name() const { return Strings::Get(STR_CONFIG_B_6_WAY); }

// ---- the static instances

// Made before any code runs (constant initialisation), so a pad may be given one at any time.
namespace {
// constinit turns any need for run-time construction into a compile error, which keeps the promise
// above.
constinit const OrvikLeftHandPadConfig s_OrvikLeftHand;
constinit const OrvikLeftHandCombiPadConfig s_OrvikLeftHandCombi;
constinit const OrvikRightHandCombiPadConfig s_OrvikRightHandCombi;
constinit const OrvikRightHandPadConfig s_OrvikRightHand;
constinit const JurvPadConfig s_Jurv;
}  // namespace

const PadConfig* GetOrvikLeftHandPadConfig() { return &s_OrvikLeftHand; }
const PadConfig* GetOrvikLeftHandCombiPadConfig() { return &s_OrvikLeftHandCombi; }
const PadConfig* GetOrvikRightHandCombiPadConfig() { return &s_OrvikRightHandCombi; }
const PadConfig* GetOrvikRightHandPadConfig() { return &s_OrvikRightHand; }
const PadConfig* GetJurvPadConfig() { return &s_Jurv; }
