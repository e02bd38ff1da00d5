// The controller of one physical pad. The event callbacks hand it button and stick events;
// it keeps which of its 12 buttons are held and passes every event to its layout (a PadConfig),
// which sets and clears control functions.
#pragma once

#include "input/Controller.h"

class PadConfig;

class GamePad : public Controller {
public:
    enum BUTTON_ID : int {
        BUTTON_NONE = -1,
        BUTTON_UP = 0,
        BUTTON_LEFT = 1,
        BUTTON_RIGHT = 2,
        BUTTON_DOWN = 3,
        BUTTON_A = 4,
        BUTTON_B = 5,
        BUTTON_X = 6,
        BUTTON_Y = 7,
        BUTTON_Z = 8,
        BUTTON_L = 9,
        BUTTON_R = 10,
        BUTTON_START = 11,
        BUTTON_COUNT = 12
    };

    enum STICK { STICK_MAIN = 0, STICK_C = 1 };

    static constexpr bool IsValidButton(int b) { return b >= 0 && b < BUTTON_COUNT; }

    GamePad();  // resets the pad: nothing held, sticks centred, functions clear
    ~GamePad() override;

    bool IsConnected() const override { return connected_; }
    const char* Description() const override;  // "Game Pad"
    void Reset() override;                     // releases held buttons through the layout, centres the sticks

    // The engine's button number as a BUTTON_ID, BUTTON_NONE for buttons the game has no use for.
    virtual BUTTON_ID GetButtonID(int engineButton) const = 0;
    // Stick 0 is the main stick, any other the C-stick; about -1..1, y positive up.
    virtual void HandlePadXY(int stick, float x, float y);

    // The layout sees every event first (BUTTON_NONE too, which layouts ignore), then the pad
    // records the button as held or released.
    void HandleControllerButtonDown(BUTTON_ID b);
    void HandleControllerButtonUp(BUTTON_ID b);
    bool IsButtonPressed(BUTTON_ID b) const;

    void Connect();     // connected, then Reset
    void Disconnect();  // not connected; held buttons, sticks and functions stay as they were

    // The layout is not owned (layouts are static objects). Null: events change no function.
    const PadConfig* GetConfig() const { return config_; }
    void SetConfig(const PadConfig* config) { config_ = config; }

    // A modifier held by layouts that have one.
    bool IsShifted() const { return shift_; }
    void SetShift(bool shift) { shift_ = shift; }

    float MainStickX() const { return mainX_; }
    float MainStickY() const { return mainY_; }
    float CStickX() const { return cX_; }
    float CStickY() const { return cY_; }

protected:
    void StoreStick(int stick, float x, float y);

private:
    const PadConfig* config_ = nullptr;
    bool connected_ = false;
    bool shift_ = false;
    bool held_[BUTTON_COUNT] = {};
    float mainX_ = 0.0f;
    float mainY_ = 0.0f;
    float cX_ = 0.0f;
    float cY_ = 0.0f;
};
