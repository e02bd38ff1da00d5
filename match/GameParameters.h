// The tunable constants of a match, each behind a static getter.
#pragma once

// Holds the match's tuning values as compile-time constants and hands them out through static
// getters, so nothing here can change while a match runs. Most getters return their constant as it
// stands; two spin getters double the shared object spin speed instead of having a constant of
// their own. GameSpeed reads the speed-class modifiers as plain multipliers around 1.0.
class GameParameters {
public:
    static float GetGoodieFadeTime() { return s_GoodieFadeTime; }
    static float GetMarkerSpinSpeed() { return s_MarkerSpinSpeed; }
    // Shares its constant with falling objects, so changing that value moves both, and the two
    // doubled speeds below with them.
    static float GetMatchingObjectSpinSpeed() { return s_ObjectSpinSpeed; }
    static float GetFallingObjectSpinSpeed() { return s_ObjectSpinSpeed; }
    // Twice the object spin: 2 x 90 gives 180 degrees per second, one full turn in two seconds.
    static float GetBombTargetSpinSpeed() { return 2.0f * s_ObjectSpinSpeed; }
    static float GetFallingMatchSpinSpeed() { return 2.0f * s_ObjectSpinSpeed; }
    static float GetCubeRotationSpeed() { return s_CubeRotationSpeed; }
    static float GetCubeRotationIncrement() { return s_CubeRotationIncrement; }
    static float GetAccelerationMultiplier() { return s_AccelerationMultiplier; }
    static float GetGravityIncrement() { return s_GravityIncrement; }

    // NORMAL has no getter in this group, because GameSpeed uses 1.0 for it directly.
    static float GetMilkFloatSpeedModifier() { return s_MilkFloatSpeedModifier; }
    static float GetBusSpeedModifier() { return s_BusSpeedModifier; }
    static float GetFreightSpeedModifier() { return s_FreightSpeedModifier; }
    static float GetExpressSpeedModifier() { return s_ExpressSpeedModifier; }
    static float GetRocketSpeedModifier() { return s_RocketSpeedModifier; }
    static float GetSupersonicSpeedModifier() { return s_SupersonicSpeedModifier; }
    static float GetLightSpeedModifier() { return s_LightSpeedModifier; }
    static float GetWarpSpeedModifier() { return s_WarpSpeedModifier; }

    static float GetJuggleSpeed() { return s_JuggleSpeed; }

    // The frame in which every text, HUD quad, viewport and the camera are laid out.
    static int GetScreenWidth() { return s_ScreenWidth; }
    static int GetScreenHeight() { return s_ScreenHeight; }

    static constexpr float s_GoodieFadeTime = 1.0f;          // seconds
    // The sign reverses the direction against the other spins; at this rate a full turn takes
    // eight seconds.
    static constexpr float s_MarkerSpinSpeed = -45.0f;       // degrees per second
    static constexpr float s_ObjectSpinSpeed = 90.0f;        // degrees per second
    static constexpr float s_CubeRotationSpeed = 210.0f;     // degrees per second
    static constexpr float s_CubeRotationIncrement = 10.0f;  // degrees per second per power-up level
    static constexpr float s_AccelerationMultiplier = 2.0f;
    static constexpr float s_GravityIncrement = 0.1f;
    // The classes climb in steps of 0.05, with the gap at 1.0 left for NORMAL.
    static constexpr float s_MilkFloatSpeedModifier = 0.85f;
    static constexpr float s_BusSpeedModifier = 0.9f;
    static constexpr float s_FreightSpeedModifier = 0.95f;
    static constexpr float s_ExpressSpeedModifier = 1.05f;
    static constexpr float s_RocketSpeedModifier = 1.1f;
    static constexpr float s_SupersonicSpeedModifier = 1.15f;
    static constexpr float s_LightSpeedModifier = 1.2f;
    static constexpr float s_WarpSpeedModifier = 1.25f;
    static constexpr float s_JuggleSpeed = 0.3f;  // seconds per juggle step
    static constexpr int s_ScreenWidth = 640;
    static constexpr int s_ScreenHeight = 480;
};
