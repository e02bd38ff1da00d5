#include "cube/MiscellaneousObject.h"

#include "cube/StackCube.h"
#include "cube/StackFace.h"

void MiscellaneousObject::UpdateLogic(float dt) {
    if (m_State == STACKED) {
        // The balance is asked for, not run: it moves objects between the faces, and this
        // update runs inside its face's walk over its stack.
        if (GetId() == k_Balance && m_pCube != nullptr) m_pCube->RequestBalance();
        if (GetId() == k_Obfuscate && m_pFace != nullptr) m_pFace->Obfuscate();
        Explode(true, false, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    }
    StackObject::UpdateLogic(dt);
}
