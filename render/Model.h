// Every drawn 3-D thing of the game: a node of the scene graph that can be placed, moved with
// a velocity and an acceleration, spun about its own axes in degrees per second, scaled,
// faded out and removed, made transparent, and made to pulse through its bulge shapes.
// Models are made only by ModelFactory (render/ModelFactory.h) from a loaded definition; a
// model of no definition is an empty placeholder other models can hang under.
//
// Matrices are the engine's row-vector matrices: rows 0, 1 and 2 are the model's X, Y and Z
// axes (with scale), row 3 its translation. Angles are degrees, times seconds.
#pragma once

#include "engine/math.h"

namespace eng {
class Transform;
}
class ModelDefinition;
class Scene;

class Model {
public:
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The scene the model was added to, and the model it hangs under (null when none); kept
    // by the scene and by CreateAndAttachModel / DetachAndDeleteModel. The scene knows every
    // model that names it, so a scene deleted first clears the link of each one still there
    // (a model its owner keeps may outlive the scene it was placed in).
    Scene* GetScene() const { return m_pScene; }
    void SetScene(Scene& scene);
    void SetNoScene();
    Model* GetParent() const { return m_pParent; }
    void SetParent(Model& parent) { m_pParent = &parent; }
    void SetNoParent() { m_pParent = nullptr; }

    // Takes the model out of its scene's graph (its scene's RemoveModel), when it has a scene.
    void RemoveFromScene();

    // Turns about the model's own Z (at), Y (up) or X (right) axis.
    void RotateAroundAt(float degrees);
    void RotateAroundUp(float degrees);
    void RotateAroundRight(float degrees);

    // Forgotten by its scene (the engine model has already left the scene's graph by then).
    virtual ~Model() { SetNoScene(); }
    virtual void Update(float dt) = 0;
    virtual void GetWorldPosition(eng::Vec3f* out) = 0;
    virtual bool IsAlive() const = 0;
    virtual void Kill() = 0;
    virtual bool IsType(const void* tag) = 0;
    virtual eng::Transform* GetRootNode() = 0;
    virtual const eng::Vec3f* GetPosition() const = 0;
    virtual const eng::Vec3f* GetVelocity() const = 0;
    virtual const eng::Matrix4f* GetMatrix() const = 0;
    virtual void SetInitialPosition(const eng::Vec3f* position) = 0;
    virtual void SetPosition(const eng::Vec3f* position) = 0;
    virtual void GetPosition(eng::Vec3f* out) = 0;
    virtual void SetPositionOffParent(const eng::Vec3f* position) = 0;
    virtual void SetMatrix(const eng::Matrix4f& matrix) = 0;
    virtual void ResetAnimation(ModelDefinition* definition) = 0;
    virtual void AddRotation(const eng::Vec3f* axis, float degrees) = 0;
    virtual void RotateAroundVector(const eng::Vec3f& axis, float degrees) = 0;
    virtual void SetVelocity(const eng::Vec3f* velocity) = 0;
    virtual void SetAcceleration(const eng::Vec3f* acceleration) = 0;
    virtual void SetRotatingAroundAt(float degreesPerSecond) = 0;
    virtual void SetRotatingAroundUp(float degreesPerSecond) = 0;
    virtual void SetRotatingAroundRight(float degreesPerSecond) = 0;
    virtual void StopRotating() = 0;
    virtual void Scale(const eng::Vec3f* factors) = 0;
    virtual void Scale(float factor) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetScale(const eng::Vec3f& scales) = 0;
    virtual void SetFadeAndRemoveTime(float seconds) = 0;
    virtual void SetTransparency(float transparency) = 0;
    virtual void MakeSemiTransparent() = 0;
    virtual void MakeOpaque() = 0;
    virtual void SetColor(float red, float green, float blue, float alpha) = 0;
    virtual void UseOriginalColors() = 0;
    virtual void CloneGeometry(Model* other) = 0;
    virtual void SwapGeometry(ModelDefinition* definition) = 0;
    virtual void SetMorphing(float dt) = 0;
    virtual void ClearMorph() = 0;
    // Readies count pulses at once, of models of this one's definition or of any other that
    // pulses (their copies are shared), so that those pulses allocate nothing; a model that
    // does not pulse has nothing to ready.
    virtual void PrepareMorph(int count) { (void)count; }
    virtual void SetOrientationZY(eng::Vec3f* zAxis, eng::Vec3f* yAxis) = 0;
    virtual void Explode(int pieces, float f, int m) = 0;
    virtual void AddChild(Model* child) = 0;

private:
    Scene* m_pScene = nullptr;
    Model* m_pParent = nullptr;
};
