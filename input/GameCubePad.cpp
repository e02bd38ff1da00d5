#include "input/GameCubePad.h"

#include "input/PadConfig.h"
#include "platform/pads.h"

GameCubePad::GameCubePad() { resetTimer_.Set(kResetHoldSeconds); }
GameCubePad::~GameCubePad() = default;

GameCubePad* CreateGameCubePad() { return new GameCubePad(); }

void GameCubePad::Reset() {
    resetTimer_.Reset();
    GamePad::Reset();
    // A B held while the pad (re)connects is replayed, so the pad reports it held.
    if (device_.IsButtonDown(plat::button::B)) HandleControllerButtonDown(BUTTON_B);
}

void GameCubePad::Update(float dt) {
    if (IsButtonPressed(BUTTON_B) && IsButtonPressed(BUTTON_X) && IsButtonPressed(BUTTON_START)) {
        resetTimer_.Advance(dt);
        // Never cleared here: the request stands until the frame loop may act on it.
        if (resetTimer_.IsFinished()) ActivateFunction(CF_RESET);
    } else {
        resetTimer_.Reset();
    }
}

GamePad::BUTTON_ID GameCubePad::GetButtonID(int engineButton) const {
    switch (engineButton) {
        case plat::button::START: return BUTTON_START;
        case plat::button::UP: return BUTTON_UP;
        case plat::button::RIGHT: return BUTTON_RIGHT;
        case plat::button::DOWN: return BUTTON_DOWN;
        case plat::button::LEFT: return BUTTON_LEFT;
        case plat::button::Z: return BUTTON_Z;
        case plat::button::L: return BUTTON_L;
        case plat::button::R: return BUTTON_R;
        case plat::button::Y: return BUTTON_Y;
        case plat::button::X: return BUTTON_X;
        case plat::button::A: return BUTTON_A;
        case plat::button::B: return BUTTON_B;
        default: return BUTTON_NONE;  // 8 and anything else
    }
}

void GameCubePad::HandlePadXY(int stick, float x, float y) {
    StoreStick(stick, x, y);
    const PadConfig* config = GetConfig();
    if (!config) return;
    if (stick == STICK_C) {
        // The C-stick's x adds to the main stick's; the main stick is re-evaluated with y = 0.
        config->HandlePadXY(*this, STICK_MAIN, CStickX() + MainStickX(), 0.0f);
        config->HandlePadXY(*this, STICK_C, 0.0f, CStickY());
    } else {
        config->HandlePadXY(*this, STICK_MAIN, CStickX() + MainStickX(), y);
    }
}
