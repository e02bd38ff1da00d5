/*
 * Counts an expander's life down and explodes it at zero.
 */
#include "cube/Expander.h"

void Expander::UpdateLogic(float dt) {
    m_fLife -= dt;
    if (m_fLife <= 0.0f) {
        m_fLife = 0.0f;
        Explode(true, true, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    }
}
