// Fixed values for a HUD to read in tests: player number, smart bombs, countdown and points.
#pragma once

#include "ui/HudSource.h"

struct FixedHudSource : HudSource {
    int player = 1;
    int bombs = 0;
    float countdown = 0;
    unsigned points = 0;
    int GetPlayerNumber() const override { return player; }
    int GetSmartBombs() const override { return bombs; }
    float GetKnockOutCountdown() const override { return countdown; }
    unsigned GetPoints() const override { return points; }
};
