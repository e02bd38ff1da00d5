// The pad of one port: knows the engine's button numbers, folds the C-stick into the stick
// events, and times the reset combination (B, X and START held together for 0.5 s).
#pragma once

#include "app/Timer.h"
#include "input/GamePad.h"
#include "input/PadDevice.h"

class GameCubePad : public GamePad {
public:
    static constexpr float kResetHoldSeconds = 0.5f;

    GameCubePad();
    ~GameCubePad() override;

    // Also asks the device whether B is down and, if so, replays the press, so a B held while
    // the pad connects stays held (the 50/60 Hz request at start).
    void Reset() override;
    // Times the reset combination; sets function 13 once it has been held 0.5 s.
    void Update(float dt) override;
    BUTTON_ID GetButtonID(int engineButton) const override;
    // The C-stick's x adds to the main stick's; every C-stick event re-evaluates the main stick
    // with y = 0 (releasing up and down until the main stick reports again).
    void HandlePadXY(int stick, float x, float y) override;

    // The device that feeds this pad (set by the controller manager); no device by default.
    PadDevice GetHardwareDevice() const { return device_; }
    void SetHardwareDevice(PadDevice device) { device_ = device; }

private:
    Timer resetTimer_;  // how long the reset combination has been held, up to 0.5 s
    PadDevice device_;
};

GameCubePad* CreateGameCubePad();
