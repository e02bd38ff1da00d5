/*
 * Derives a bomb's behaviour from its id and burns its fuse. Ids 36 to 40 are plain, 41 to 45
 * timed, 46 and 47 all-sided, 48 and 49 bipolar. Power and, where there is one, colour and
 * multiplier come from the id's place in its range. The update explodes just the bomb itself;
 * power and directions are there for whoever blasts its neighbours.
 */
#include "cube/Bomb.h"

#include "audio/SoundEffectPlayer.h"
#include "cube/StackFace.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"

namespace {

constexpr int k_FirstPlain = 36;
constexpr int k_FirstTime = 41;
constexpr int k_FirstAllSided = 46;
constexpr int k_FirstBipolar = 48;
constexpr int k_LastBipolar = 49;
// The particle effect of a bomb going off (kinds the particle system has no recipe for play
// nothing).
constexpr int k_BombParticles = 2;

// Colour order of the ids: green, blue, red, orange, yellow.
constexpr int k_ColourOfId[5] = {0, 1, 3, 2, 4};
constexpr float k_PlainMultipliers[5] = {2, 4, 6, 5, 7};
constexpr float k_TimeMultipliers[5] = {3, 5, 7, 6, 8};

bool IsPlain(int id) { return id >= k_FirstPlain && id < k_FirstTime; }
bool IsTimed(int id) { return id >= k_FirstTime && id < k_FirstAllSided; }

}  // namespace

// The place in the range counted from 1: id 38 gives 3 and id 49 gives 2. An id outside 36 to 49
// gives 0, which blasts nothing.
int Bomb::GetBombPower() const {
    const int id = GetId();
    if (IsPlain(id)) return id - k_FirstPlain + 1;
    if (IsTimed(id)) return id - k_FirstTime + 1;
    if (id >= k_FirstAllSided && id < k_FirstBipolar) return id - k_FirstAllSided + 1;
    if (id >= k_FirstBipolar && id <= k_LastBipolar) return id - k_FirstBipolar + 1;
    return 0;
}

bool Bomb::IsBiPolarBomb() const { return GetId() >= k_FirstBipolar && GetId() <= k_LastBipolar; }
bool Bomb::IsAllBomb() const { return GetId() >= k_FirstAllSided && GetId() < k_FirstBipolar; }
bool Bomb::IsTimeBomb() const { return IsTimed(GetId()) || IsBiPolarBomb(); }
bool Bomb::ExplodesUp() const { return IsTimeBomb(); }
bool Bomb::ExplodesDown() const { return IsPlain(GetId()) || IsBiPolarBomb(); }

// The table is needed because the ids put red before orange and the enumeration does not: id 38 is
// entry 2, which holds 3, RED.
BombCounter::COLOUR Bomb::GetBombColour() const {
    return IsPlain(GetId()) ? BombCounter::COLOUR(k_ColourOfId[GetId() - k_FirstPlain]) : BombCounter::GREEN;
}

ReverseBombCounter::COLOUR Bomb::GetReverseBombColour() const {
    return IsTimed(GetId()) ? ReverseBombCounter::COLOUR(k_ColourOfId[GetId() - k_FirstTime])
                            : ReverseBombCounter::GREEN;
}

float Bomb::GetMultiplier() const {
    const int id = GetId();
    if (IsPlain(id)) return k_PlainMultipliers[id - k_FirstPlain];
    if (IsTimed(id)) return k_TimeMultipliers[id - k_FirstTime];
    return 0.0f;
}

void Bomb::UpdateLogic(float dt) {
    if (m_State == STACKED) {
        // The fuse starts at 0, so a bomb that never got SetTimer goes off in its first stacked
        // update.
        m_fFuse -= dt;
        if (m_fFuse <= 0.0f) {
            eng::Vec3f w;
            GetWorldPosition(w);
            m_fFuse = 0.0f;
            if (SoundEffectPlayer* player = GetSoundPlayer()) player->PlaySpot(eSpotFObjExplodeWithBomb, w);
            PlayParticles(k_BombParticles, w, nullptr);
            Explode(true, true, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
        } else if (m_pFace != nullptr && m_pFace->IsStill() && m_pModel != nullptr) {
            // Faster and faster as the fuse burns down.
            m_pModel->RotateAroundAt((360.0f + 90.0f / m_fFuse) * dt);
        }
    }
    StackObject::UpdateLogic(dt);
}

void Bomb::PlayNewObjectSoundEffect(SoundEffectPlayer* player) {
    if (player != nullptr && m_pModel != nullptr)
        player->PlaySpot(IsAllBomb() ? eSpotAllSidedBombAppears : eSpotBombAppears, *m_pModel->GetPosition());
}
