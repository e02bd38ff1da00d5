// The speed of one game: the speed class chosen in the menu times a timed modifier that
// attacks from other players raise or lower for a while.
#pragma once

class GameSpeed {
public:
    enum Speed : int {
        MILK_FLOAT = 0,
        BUS = 1,
        FREIGHT_TRAIN = 2,
        NORMAL = 3,
        EXPRESS = 4,
        ROCKET = 5,
        SUPERSONIC = 6,
        LIGHT_SPEED = 7,
        WARP_SPEED = 8,
        NUM_SPEEDS = 9
    };
    static constexpr bool IsValidSpeed(int speed) { return speed >= MILK_FLOAT && speed <= WARP_SPEED; }

    GameSpeed() = default;

    // The class, with the modifier back to 1.0 and no timed effect.
    void SetSpeed(Speed speed);
    Speed GetSpeed() const { return m_Speed; }
    // Base multiplier of the class times the timed modifier.
    float GetSpeedFactor() const;
    float GetTimeFactor() const { return 1.0f / GetSpeedFactor(); }

    // A timed effect: the first sets the modifier (1.1 faster, 0.9 slower); while one runs,
    // further effects of either kind only add their seconds.
    void TimedIncrease(float seconds);
    void TimedDecrease(float seconds);
    void Update(float dt);

    // The class's menu text in the current language ("MILK FLOAT" .. "WARP SPEED"); "" for a
    // class outside 0-8.
    static const char* GetSpeedDescription(Speed speed);
    // Its string id (73 .. 81); -1 outside 0-8.
    static int GetSpeedDescriptionId(Speed speed);
    // Raises the highest class the menu offers (never lowers it) and marks progress as
    // changed when it does. A class outside 0-8 (a damaged save) is ignored with a message.
    static void Unlock(Speed speed);
    static Speed MaxUnlockedSpeed() { return s_MaxUnlockedSpeed; }

    static Speed s_MaxUnlockedSpeed;

    Speed m_Speed = NORMAL;
    float m_Modifier = 1.0f;
    float m_Timer = 0.0f;  // seconds the modifier still lasts

private:
    void StartTimedEffect(float modifier, float seconds);
};
