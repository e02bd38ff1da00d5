/*
 * Runs a power-up through two timed phases that share one timer: a short life on the stack, then
 * the sink into the cube. SetAbsorbing restarts the timer for the second phase, and UpdateLogic
 * flags the object expired and used when it ends. PowerUpCube is a separate call that applies the
 * effect to the cube.
 */
#include "cube/Pickup.h"

#include "audio/SoundEffectPlayer.h"
#include "cube/CubeGame.h"
#include "cube/StackCube.h"
#include "cube/StackFace.h"
#include "match/Statistics.h"
#include "render/Model.h"
#include "render/Scene.h"

namespace {

constexpr float k_LifeOnStack = 1.75f;
constexpr float k_AbsorbSeconds = 1.0f;
constexpr int k_Gravity = 50, k_FireBullets = 51, k_Rotation = 52, k_Juggle = 53, k_SmartBomb = 54;

}  // namespace

Pickup::Pickup(const char* name, int id) : StackObject(name, id, GetClassType()) { m_Timer.Set(k_LifeOnStack); }

void Pickup::UpdateLogic(float dt) {
    if (m_State == ABSORBING) {
        m_Timer.Advance(dt);
        const float fraction = m_Timer.AsFraction();
        m_fHeight = -fraction;  // sinks one object size into the cube
        UpdatePosition();
        if (m_pModel != nullptr) m_pModel->SetScale(1.0f + 2.0f * fraction);
        if (m_Timer.IsFinished()) {
            m_bExpired = true;
            m_bUsed = true;
        }
    } else {
        StackObject::UpdateLogic(dt);
    }
    // An absorbing power-up leaves here, so its timer is not advanced twice in one frame.
    if (m_State != STACKED) return;
    m_Timer.Advance(dt);
    if (m_bExpired) return;
    if (m_Timer.IsFinished()) {
        // Lost without acting.
        Explode(true, true, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    } else if (m_pFace != nullptr && m_pFace->IsStill() && m_pModel != nullptr) {
        // The spin quickens as time runs out: 450 degrees a second at first, 540 at half the life,
        // 1260 at nine tenths.
        m_pModel->RotateAroundAt((360.0f + 90.0f / (1.0f - m_Timer.AsFraction())) * dt);
    }
}

void Pickup::SetAbsorbing(Model& cubeModel, SoundEffectPlayer* player) {
    m_State = ABSORBING;
    m_Timer.Set(k_AbsorbSeconds);
    // Without a model the state and timer are still set, so the power-up gets used all the same.
    if (m_pModel == nullptr) return;
    if (player != nullptr) player->PlaySpot(eSpotPowerUpAbsorbed, *m_pModel->GetPosition());
    if (Scene* scene = cubeModel.GetScene()) scene->AddChildModel(cubeModel, *m_pModel);
    m_pModel->MakeSemiTransparent();
    m_pModel->StopRotating();
}

void Pickup::PowerUpCube(StackCube& cube, Statistics& statistics) {
    const int id = GetId();
    if (id < k_Gravity || id > k_SmartBomb) return;
    // Counted before the effect: a smart bomb taken with five in hand is still engaged, though
    // none is added.
    statistics.PowerUpEngaged();
    switch (id) {
        case k_Gravity: cube.IncGravitySpeed(); break;
        case k_FireBullets: cube.FireBullets(); break;
        case k_Rotation: cube.IncRotationSpeed(); break;
        case k_Juggle: cube.IncJuggleSpeed(); break;
        default: {
            CubeGame& game = cube.GetCubeGame();
            if (game.GetSmartBombCount() < k_MaxSmartBombs) game.AddSmartBomb();
            break;
        }
    }
}

void Pickup::PlayNewObjectSoundEffect(SoundEffectPlayer* player) {
    if (player != nullptr && m_pModel != nullptr)
        player->PlaySpot(GetId() == k_SmartBomb ? eSpotExtraSmartBombAppears : eSpotPowerupLaunched,
                         *m_pModel->GetPosition());
}
