/*
 * Burns its life down only while stacked and explodes when none is left; the base update still
 * follows, in that last frame too.
 */
#include "cube/Blocker.h"

#include "audio/SoundEffectPlayer.h"
#include "render/Model.h"

void Blocker::UpdateLogic(float dt) {
    if (m_State == STACKED) {
        m_fLife -= dt;
        if (m_fLife <= 0.0f) {
            m_fLife = 0.0f;
            Explode(true, true, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
        }
    }
    StackObject::UpdateLogic(dt);
}

void Blocker::PlayNewObjectSoundEffect(SoundEffectPlayer* player) {
    if (player != nullptr && m_pModel != nullptr) player->PlaySpot(eSpotBlockerAppears, *m_pModel->GetPosition());
}
