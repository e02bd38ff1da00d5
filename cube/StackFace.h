// What a stack object asks of the cube face it is locked to or stacked on. CubeFace
// implements it.
#pragma once

#include "engine/math.h"

class CubeGame;
class Model;

class StackFace {
public:
    virtual ~StackFace() = default;

    // The face's own index, 0 to 5, fixed in the cube's frame (not its position).
    virtual int GetIndex() const = 0;
    virtual CubeGame& GetCubeGame() const = 0;
    // The height of the face's stacked run, in object sizes.
    virtual float GetStackHeight() const = 0;
    // The drop multiplier of stacked objects: 1 + 0.1 per gravity level.
    virtual float GetSpeedFactor() const = 0;
    // No juggle runs on the face.
    virtual bool IsStill() const = 0;
    // Hangs the model under the cube's own model, pointing out of this face.
    virtual void PositionModel(Model* model) const = 0;
    // The cube recoils along this face's axis (twice as far when big).
    virtual void SetShake(bool big) const = 0;
    // The face's outward direction in the world.
    virtual void GetNormal(eng::Vec3f& out) const = 0;
    // 10 s of grey look for the face's objects.
    virtual void Obfuscate() = 0;
};
