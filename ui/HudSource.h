// What a game's HUD reads from its game each frame: the player's number, smart bombs, the
// knock-out countdown and the points of its score. The match's Game implements it; tests and
// screenshots hand the HUD fixed values through their own source.
#pragma once

class HudSource {
public:
    virtual ~HudSource() = default;

    // The game's player number, 1 to 4: picks the HUD layout's places.
    virtual int GetPlayerNumber() const = 0;
    // Smart bombs the player holds.
    virtual int GetSmartBombs() const = 0;
    // Seconds left of the knock-out stage countdown (shown only in knock-out play).
    virtual float GetKnockOutCountdown() const = 0;
    // The points total of the game's score.
    virtual unsigned GetPoints() const = 0;
};
