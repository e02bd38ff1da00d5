// Lights, and the lighting rig that puts them into a scene's graph in the two places the
// engine needs: the light itself in a light set (positioned by the camera's first pass) and
// a switch that turns it on for everything drawn below the rig's light switches.
#pragma once

#include "engine/math.h"

namespace eng {
class LightAttr;
class LightSet;
class LightStateAttr;
class LightStateSet;
class LightingStateAttr;
class Transform;
}  // namespace eng
class Scene;

class Light {
public:
    virtual ~Light() = default;
    virtual const eng::Vec3f* GetPosition() = 0;
    virtual void SetPosition(const eng::Vec3f& position) = 0;
    virtual void SetDirection(const eng::Vec3f& direction) = 0;
};

// A white directional light (specular, ambient and diffuse all 1) pointing along +Z until set.
class LightAlchemy : public Light {
public:
    LightAlchemy();
    ~LightAlchemy() override;
    LightAlchemy(const LightAlchemy&) = delete;
    LightAlchemy& operator=(const LightAlchemy&) = delete;

    const eng::Vec3f* GetPosition() override { return &m_Position; }
    void SetPosition(const eng::Vec3f& position) override;
    // Sets the light's direction only; the stored position is untouched.
    void SetDirection(const eng::Vec3f& direction) override;

    eng::LightAttr* GetLightAttr() const { return m_pLight; }
    eng::LightStateAttr* GetSwitch() const { return m_pSwitch; }

private:
    eng::LightAttr* m_pLight = nullptr;
    eng::LightStateAttr* m_pSwitch = nullptr;
    eng::Vec3f m_Position;
};

class LightingRig {
public:
    virtual ~LightingRig() = default;
    virtual eng::Transform* GetNode() = 0;
    virtual void AddLight(Light& light) = 0;
    virtual void RemoveLights() = 0;
    virtual void AttachToScene(Scene& scene) = 0;
    virtual void DetachFromScene(Scene& scene) = 0;

    static LightingRig* Create();
    static void Delete(LightingRig* rig);
};

class AlchemyLightingRig : public LightingRig {
public:
    AlchemyLightingRig();
    ~AlchemyLightingRig() override;
    AlchemyLightingRig(const AlchemyLightingRig&) = delete;
    AlchemyLightingRig& operator=(const AlchemyLightingRig&) = delete;

    eng::Transform* GetNode() override { return m_pNode; }
    // Lists the light in the light set and its switch among the light switches.
    void AddLight(Light& light) override;
    // Empties both lists and takes every child (the light set) from the rig's node.
    void RemoveLights() override;
    // The lighting-state attribute into the scene root's attributes and the node under it.
    void AttachToScene(Scene& scene) override;
    void DetachFromScene(Scene& scene) override;

    eng::LightSet* GetLightSet() const { return m_pLightSet; }
    eng::LightingStateAttr* GetLightingState() const { return m_pLightingState; }
    // The group the scene hangs its world under (null for a rig of another kind).
    static eng::LightStateSet* GetLightSwitches(LightingRig* rig);

private:
    eng::Transform* m_pNode = nullptr;
    eng::LightingStateAttr* m_pLightingState = nullptr;
    eng::LightStateSet* m_pLightSwitches = nullptr;
    eng::LightSet* m_pLightSet = nullptr;
};
