#include "cube/Expander.h"

const ClassType& Expander::GetClassType() {
    static const ClassType type{"Expander"};
    return type;
}

void Expander::UpdateLogic(float dt) {
    m_fLife -= dt;
    if (m_fLife <= 0.0f) {
        m_fLife = 0.0f;
        Explode(true, true, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    }
}
