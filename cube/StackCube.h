// What a stack object asks of its cube. RotaCube implements it; the face-number tables
// come with it (RotaCube::CUBESIZE, RotaCube::SetOrientationZY).
#pragma once

#include "cube/CubeAxes.h"

class CubeGame;
class Model;
class Scene;

class StackCube : public CubeAxes {
public:
    virtual ~StackCube() = default;

    // The cube's own (empty) model that turns with the cube; objects on the faces hang
    // under it.
    virtual Model& GetOwnModel() = 0;
    // The own model's scene (null before it is added to one).
    virtual Scene* GetScene() = 0;
    virtual CubeGame& GetCubeGame() = 0;
    // Set when an object lands, cleared when an animal starts merging (and by the game).
    virtual void SetLanded(bool landed) = 0;
    virtual bool HasLanded() const = 0;
    // Balances the cube once this frame's face updates are over (the balance affector
    // acts while its face walks its stack, which the balance changes).
    virtual void RequestBalance() = 0;

    // The power-ups.
    virtual void IncGravitySpeed() = 0;
    virtual void FireBullets() = 0;
    virtual void IncRotationSpeed() = 0;
    virtual void IncJuggleSpeed() = 0;
};
