// Short particle bursts at points of a scene's cube frame (merges, goodies, explosions,
// landings). ParticleSystem::Play starts one; the scene owns the effect, updates it and
// deletes it once its particle array has died.
#pragma once

#include "engine/math.h"

namespace eng {
class AttrSet;
class Geometry;
class ParticleArray;
class ParticleAttr;
class Transform;
}
class Scene;
class ParticleTemplate;

// One playing burst: transform -> attribute set -> geometry drawing the particle attribute.
class ParticleEffect {
public:
    ParticleEffect();
    ~ParticleEffect();
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    void Update(float dt);
    // False once the particle array has reached the end of its life (or has none).
    bool IsAlive() const;

    eng::Transform* GetTransform() const { return m_pTransform; }
    eng::AttrSet* GetAttrSet() const { return m_pAttrSet; }
    eng::ParticleAttr* GetParticleAttr() const { return m_pParticleAttr; }
    eng::ParticleArray* GetParticleArray() const { return m_pParticleArray; }
    float GetTime() const { return m_fTime; }

private:
    float m_fTime = 0.0f;
    float m_fLastTwinkleTime = 0.0f;
    float m_fNextSparkTime = 0.0f;
    ParticleTemplate* m_pTemplate = nullptr;
    int m_iSparkIndex = 0;
    eng::Transform* m_pTransform = nullptr;
    eng::AttrSet* m_pAttrSet = nullptr;
    eng::ParticleAttr* m_pParticleAttr = nullptr;
    eng::ParticleArray* m_pParticleArray = nullptr;
};

class ParticleSystem {
public:
    ParticleSystem();
    static void Open();
    static void Close();
    // Plays the effect of kind at position (in the scene's cube frame); the scene owns it.
    static void Play(int kind, Scene* scene, const eng::Vec3f& position, const eng::Vec3f* direction);

    static ParticleSystem* s_pSingleton;
};
