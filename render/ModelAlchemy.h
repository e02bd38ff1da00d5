// The engine model: root transform -> fade node -> geometry group. A normal definition's
// group is shared by all its models; a morphing definition gives each model its own copy of
// the tree with the geometry replaced by a morph instance over the definition's morph base,
// so each model pulses on its own. A model of no definition has only its root transform.
#pragma once

#include "engine/math.h"
#include "render/Model.h"

namespace eng {
class AttrSet;
class Group;
class MorphInstance;
class Transform;
}  // namespace eng
namespace Tamber {
class tbAlphaShaderNode;
}
class Shader;

// The plain state of an engine model: what a new model starts with and a recycled one goes
// back to (the members' initialisers are the only statement of it).
struct ModelAlchemyMotion {
    struct RotationChannel {
        bool rotating = false;
        float rate = 0.0f;
    };
    float m_fFadeRemaining = 0.0f;
    float m_fFadeDuration = 0.0f;
    RotationChannel m_At, m_Up, m_Right;
    bool m_bAlive = true;
    Shader* m_pAttachedShader = nullptr;
    eng::Vec3f m_Position;
    eng::Vec3f m_Velocity;
    eng::Vec3f m_Acceleration;
    int m_iMorphTarget = 0;
    bool m_bPulsing = false;
    float m_fMorphTime = 0.0f;
};

class ModelAlchemy : public Model, private ModelAlchemyMotion {
public:
    explicit ModelAlchemy(ModelDefinition* definition);
    ~ModelAlchemy() override;

    // Makes the model as a new one of its definition would be, keeping its engine nodes: out
    // of its scene, its parents and its shader, with no child but its own geometry, unmoved,
    // opaque and at rest. ModelFactory hands recycled models out again (render/ModelFactory.h).
    void Recycle();

    void Update(float dt) override;
    void GetWorldPosition(eng::Vec3f* out) override;
    bool IsAlive() const override { return m_bAlive; }
    void Kill() override { m_bAlive = false; }
    bool IsType(const void* /*tag*/) override { return false; }
    eng::Transform* GetRootNode() override { return m_pRoot; }
    const eng::Vec3f* GetPosition() const override { return &m_Position; }
    const eng::Vec3f* GetVelocity() const override { return &m_Velocity; }
    const eng::Matrix4f* GetMatrix() const override;
    void SetInitialPosition(const eng::Vec3f* position) override;
    void SetPosition(const eng::Vec3f* position) override;
    void GetPosition(eng::Vec3f* out) override;
    void SetPositionOffParent(const eng::Vec3f* position) override;
    void SetMatrix(const eng::Matrix4f& matrix) override;
    void ResetAnimation(ModelDefinition* definition) override;
    void AddRotation(const eng::Vec3f* axis, float degrees) override;
    void RotateAroundVector(const eng::Vec3f& axis, float degrees) override;
    void SetVelocity(const eng::Vec3f* velocity) override;
    void SetAcceleration(const eng::Vec3f* acceleration) override;
    void SetRotatingAroundAt(float degreesPerSecond) override;
    void SetRotatingAroundUp(float degreesPerSecond) override;
    void SetRotatingAroundRight(float degreesPerSecond) override;
    void StopRotating() override;
    void Scale(const eng::Vec3f* factors) override;
    void Scale(float factor) override;
    void SetScale(float scale) override;
    void SetScale(const eng::Vec3f& scales) override;
    void SetFadeAndRemoveTime(float seconds) override;
    void SetTransparency(float transparency) override;
    void MakeSemiTransparent() override { SetTransparency(0.5f); }
    void MakeOpaque() override { SetTransparency(1.0f); }
    void SetColor(float red, float green, float blue, float alpha) override;
    void UseOriginalColors() override { SetTransparency(1.0f); }
    void CloneGeometry(Model* other) override;
    void SwapGeometry(ModelDefinition* definition) override;
    void SetMorphing(float dt) override;
    void ClearMorph() override;
    void PrepareMorph(int count) override;
    void SetOrientationZY(eng::Vec3f* zAxis, eng::Vec3f* yAxis) override;
    void Explode(int /*pieces*/, float /*f*/, int /*m*/) override {}
    void AddChild(Model* child) override;

    ModelDefinition* GetDefinition() const { return m_pDefinition; }
    // The chrome shader the model is attached to (written by the shader's Attach and Detach).
    Shader* GetAttachedShader() const { return m_pAttachedShader; }
    void SetAttachedShader(Shader* shader) { m_pAttachedShader = shader; }
    // The engine nodes, for the shaders and for tests.
    eng::Group* GetGeometryGroup() const { return m_pGeometryGroup; }
    Tamber::tbAlphaShaderNode* GetFadeNode() const { return m_pFadeNode; }
    // The pulse: the bulge target being pulsed and whether a pulse is running.
    int GetMorphTarget() const { return m_iMorphTarget; }
    bool IsPulsing() const { return m_bPulsing; }

    // Geometry group of a model of definition under node (see the file comment). Writes a
    // message when a morphing tree does not have exactly one geometry replaced.
    static void MakeGroupUnderAlphaShader(eng::Group*& group, ModelDefinition* definition,
                                          Tamber::tbAlphaShaderNode* node);
    static void FreeGroupUnderAlphaShader(eng::Group*& group, ModelDefinition* definition,
                                          Tamber::tbAlphaShaderNode* node);
    // Copies source's attributes and attribute-set children into destination, with every
    // geometry child replaced by morph; returns the number of geometries replaced.
    static int CopyAndReplaceGeometry(eng::AttrSet* destination, eng::AttrSet* source, eng::MorphInstance* morph);

private:
    eng::MorphInstance* FindMorphInstance() const;
    // A new fade node (disabled) as the root's next child.
    void MakeFadeNode();
    // The nodes' part of a new model's state: no placement, the fade off, every bulge at rest.
    void ResetNodes();

    ModelDefinition* m_pDefinition = nullptr;
    eng::Transform* m_pRoot = nullptr;
    eng::Group* m_pGeometryGroup = nullptr;
    Tamber::tbAlphaShaderNode* m_pFadeNode = nullptr;
};
