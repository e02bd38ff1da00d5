/*
 * Computes a game's speed as a fixed multiplier for its class times a temporary modifier. Timed
 * effects set that modifier and fill a timer, which Update runs down until the modifier returns to
 * 1.0. The highest unlocked class is static, so all games share it, and raising it marks progress
 * as changed.
 */
#include "match/GameSpeed.h"

#include <algorithm>

#include "match/GameParameters.h"
#include "match/ProgressChanged.h"
#include "platform/log.h"
#include "ui/Strings.h"

GameSpeed::Speed GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;

namespace {

// An unknown class counts as NORMAL, so the factor never becomes 0 and GetTimeFactor can divide by
// it.
float GetBaseSpeed(GameSpeed::Speed speed) {
    switch (speed) {
        case GameSpeed::MILK_FLOAT: return GameParameters::GetMilkFloatSpeedModifier();
        case GameSpeed::BUS: return GameParameters::GetBusSpeedModifier();
        case GameSpeed::FREIGHT_TRAIN: return GameParameters::GetFreightSpeedModifier();
        case GameSpeed::NORMAL: return 1.0f;
        case GameSpeed::EXPRESS: return GameParameters::GetExpressSpeedModifier();
        case GameSpeed::ROCKET: return GameParameters::GetRocketSpeedModifier();
        case GameSpeed::SUPERSONIC: return GameParameters::GetSupersonicSpeedModifier();
        case GameSpeed::LIGHT_SPEED: return GameParameters::GetLightSpeedModifier();
        case GameSpeed::WARP_SPEED: return GameParameters::GetWarpSpeedModifier();
        default: return 1.0f;
    }
}

}  // namespace

void GameSpeed::SetSpeed(Speed speed) {
    m_Speed = speed;
    m_Modifier = 1.0f;
    m_Timer = 0.0f;
}

float GameSpeed::GetSpeedFactor() const { return GetBaseSpeed(m_Speed) * m_Modifier; }

// With no effect running, an increase of 5 seconds sets 1.1. A decrease of 3 seconds during it
// leaves 1.1 in place and makes the timer 8.
void GameSpeed::StartTimedEffect(float modifier, float seconds) {
    if (m_Timer <= 0.0f) m_Modifier = modifier;
    // A negative duration would leave the timer below 0 and the modifier stuck.
    m_Timer += std::max(seconds, 0.0f);
}

void GameSpeed::TimedIncrease(float seconds) { StartTimedEffect(1.1f, seconds); }

void GameSpeed::TimedDecrease(float seconds) { StartTimedEffect(0.9f, seconds); }

void GameSpeed::Update(float dt) {
    if (m_Timer > 0.0f) m_Timer = std::max(m_Timer - dt, 0.0f);
    // Also ends an effect that was given no time at all.
    if (m_Timer <= 0.0f) m_Modifier = 1.0f;
}

int GameSpeed::GetSpeedDescriptionId(Speed speed) {
    // EXPRESS is 4, so its id is 73 + 4 = 77; the string table must keep the names in enum order.
    return IsValidSpeed(speed) ? static_cast<int>(STR_FIRST_SPEED) + static_cast<int>(speed) : -1;
}

const char* GameSpeed::GetSpeedDescription(Speed speed) {
    if (!IsValidSpeed(speed)) return "";
    const char* text = Strings::Get(static_cast<StringEnums>(GetSpeedDescriptionId(speed)));
    return text ? text : "";
}

void GameSpeed::Unlock(Speed speed) {
    if (!IsValidSpeed(speed)) {
        plat::Error("unlock of game speed %d ignored: no such speed\n", static_cast<int>(speed));
        return;
    }
    // Unlocking the same or a lower class again leaves the progress flag alone.
    if (speed > s_MaxUnlockedSpeed) {
        s_MaxUnlockedSpeed = speed;
        MarkProgressChanged();
    }
}
