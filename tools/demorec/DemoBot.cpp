/*
 * Picks one control function per call from a game's live state and remembers nothing between
 * calls, so the caller has to time and release the presses. The checks run in order of priority:
 * guards, smart bomb, drop, then one quarter turn chosen by scanning the faces.
 */
#include "tools/demorec/DemoBot.h"

#include "cube/CubeFace.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "input/Controller.h"
#include "match/Game.h"
#include "match/GameManager.h"

namespace bot {

bool SameAnimal(const StackObject* a, const StackObject* b) {
    return a != nullptr && b != nullptr && a->GetId() < 36 && a->GetId() == b->GetId() &&
           a->GetPlayer() == b->GetPlayer();
}

int ChooseFunction(Game& game) {
    if (game.GetState() != Game::STATE_PLAY || game.m_bPaused || GameManager::Get().m_bPaused) return kNoMove;
    RotaCube* cube = game.GetCube();
    if (cube == nullptr || cube->GetState() != RotaCube::STILL) return kNoMove;
    bool grey = false;
    for (int p = 0; p < Game::k_Positions; ++p) grey = grey || cube->GetCubeFace(p)->IsFrozen();
    if (grey && game.HasSmartBomb()) return Controller::CF_SMART_BOMB;
    StackObject* current = game.m_pCurrentObject;
    if (current == nullptr || current->HasBeenDropped()) return kNoMove;
    const int axis = current->GetAxis();
    if (SameAnimal(current, cube->GetCubeFace(axis)->GetTopOfStack())) return Controller::CF_SELECT;
    // Bring a face whose top matches, else a clearly lower face, under the object.
    int best = -1;
    float lowest = cube->GetCubeFace(axis)->GetStackHeight();
    for (int p = 0; p < Game::k_Positions && best < 0; ++p) {
        if (p != axis && SameAnimal(current, cube->GetCubeFace(p)->GetTopOfStack())) best = p;
    }
    if (best < 0) {
        for (int p = 0; p < Game::k_Positions; ++p) {
            // Each pick has to undercut the last by more than one: from height 4, faces of 2.5 and
            // then 2 leave 2.5 chosen, while 2.5 and then 1 choose 1.
            if (cube->GetCubeFace(p)->GetStackHeight() + 1.0f < lowest) {
                lowest = cube->GetCubeFace(p)->GetStackHeight();
                best = p;
            }
        }
    }
    if (best < 0) return kNoMove;
    // The chosen face's row is searched for the turn whose entry is the object's axis; if none has
    // it, the answer is kNoMove.
    for (int s = 0; s < 6; ++s) {
        if (RotaCube::m_RotationFaceArray[best][s] == axis) return s;
    }
    return kNoMove;
}

}  // namespace bot
