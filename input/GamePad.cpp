/*
 * Passes button and stick events to the pad's layout and keeps its own record of held buttons and
 * stick positions beside the functions the layout sets. Reset runs releases and centred sticks
 * through that same layout, so the layout undoes what it set.
 */
#include "input/GamePad.h"

#include "input/PadConfig.h"

// Virtual calls from a constructor stop at this class, so a derived Reset does not run here.
GamePad::GamePad() { GamePad::Reset(); }

GamePad::~GamePad() = default;

const char* GamePad::Description() const { return "Game Pad"; }

void GamePad::Reset() {
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        if (config_ && held_[b]) config_->HandleControllerButtonUp(*this, b);
        held_[b] = false;
    }
    // Without a layout no release clears the modifier.
    shift_ = false;
    mainX_ = mainY_ = cX_ = cY_ = 0.0f;
    if (config_) {
        config_->HandlePadXY(*this, STICK_MAIN, 0.0f, 0.0f);
        config_->HandlePadXY(*this, STICK_C, 0.0f, 0.0f);
    }
    Controller::Reset();
}

void GamePad::HandlePadXY(int stick, float x, float y) {
    if (config_) config_->HandlePadXY(*this, stick, x, y);
    StoreStick(stick, x, y);
}

void GamePad::StoreStick(int stick, float x, float y) {
    if (stick == STICK_MAIN) {
        mainX_ = x;
        mainY_ = y;
    } else {
        cX_ = x;
        cY_ = y;
    }
}

void GamePad::HandleControllerButtonDown(BUTTON_ID b) {
    if (config_) config_->HandleControllerButtonDown(*this, b);
    if (IsValidButton(b)) held_[b] = true;
}

void GamePad::HandleControllerButtonUp(BUTTON_ID b) {
    if (config_) config_->HandleControllerButtonUp(*this, b);
    if (IsValidButton(b)) held_[b] = false;
}

bool GamePad::IsButtonPressed(BUTTON_ID b) const { return IsValidButton(b) && held_[b]; }

void GamePad::Connect() {
    connected_ = true;
    Reset();
}

void GamePad::Disconnect() { connected_ = false; }
