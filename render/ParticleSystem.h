// Short particle bursts at points of a scene's cube frame: sparks when two animals merge (0),
// sparkling dust when a goodie is collected (4), a pop when it expires (5), red debris when an
// object explodes (6) and a dust puff when an object lands (7). ParticleSystem::Play starts
// one; the scene owns the effect, updates it and hands it back to the system once its particle
// array has died, one second after it started; the next burst reuses it, so a match's bursts
// allocate nothing once a few have played. The six particle textures and the eight templates are made
// once at start-up (Open) and released at shut-down (Close).
//
// The particle terms are the engine's: every value a recipe writes gets a uniform spread of
// the helper's random vector, centred on the value (a random vector of 0.2 on an alpha of
// 0.8 gives 0.7 to 0.9); a velocity sphere pushes each particle straight out from its centre
// at the given speed, the fourth component of the random vector spreading that speed.
#pragma once

#include <vector>

#include "engine/math.h"

namespace eng {
class AttrSet;
class Geometry;
class ParticleArray;
class ParticleArrayHelper;
class ParticleAttr;
class ParticleFormat;
class TextureBindAttr;
class TextureFunctionAttr;
class TextureStateAttr;
class Transform;
class VisualContext;
}  // namespace eng
class Scene;
class ParticleTemplate;

// One playing burst: transform -> attribute set (lighting off, blending on, depth writes off,
// the template's texture attributes) -> geometry drawing the particle attribute.
class ParticleEffect {
public:
    ParticleEffect();
    ~ParticleEffect();
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // Starts the burst of template at position (in the frame the effect hangs in). direction
    // is read only by the dust recipe.
    void Play(ParticleTemplate* t, eng::VisualContext* context, const eng::Vec3f& position,
              const eng::Vec3f* direction);
    void Update(float dt);
    // False once the particle array has reached the end of its life (or has none).
    bool IsAlive() const;

    eng::Transform* GetTransform() const { return m_pTransform; }
    eng::AttrSet* GetAttrSet() const { return m_pAttrSet; }
    eng::ParticleAttr* GetParticleAttr() const { return m_pParticleAttr; }
    eng::ParticleArray* GetParticleArray() const { return m_pParticleArray; }
    eng::ParticleArrayHelper* GetHelper() const { return m_pHelper; }
    ParticleTemplate* GetTemplate() const { return m_pTemplate; }
    float GetTime() const { return m_fTime; }
    float GetLastTwinkleTime() const { return m_fLastTwinkleTime; }
    float GetNextSparkTime() const { return m_fNextSparkTime; }
    int GetSparkIndex() const { return m_iSparkIndex; }

private:
    friend class ParticleTemplate;
    friend class ParticleSystem;

    // Out of its scene, and without the attributes its last template added (kept for reuse).
    void Clear();

    float m_fTime = 0.0f;
    float m_fLastTwinkleTime = 0.0f;
    float m_fNextSparkTime = 0.0f;
    ParticleTemplate* m_pTemplate = nullptr;
    int m_iSparkIndex = 0;
    eng::Transform* m_pTransform = nullptr;
    eng::AttrSet* m_pAttrSet = nullptr;
    eng::ParticleAttr* m_pParticleAttr = nullptr;
    eng::ParticleArray* m_pParticleArray = nullptr;
    eng::ParticleArrayHelper* m_pHelper = nullptr;  // the recipes' helper over the array
    int m_iOwnAttributes = 0;                        // the attribute set's own, before a template's
};

// What an effect of one kind is made of, and its recipe.
class ParticleTemplate {
public:
    enum {
        MERGE = 0,
        SPARKLY_DUST = 4,
        POP = 5,
        EXPLODE = 6,
        DUST = 7,
    };
    // Merge sparks: particles 0-7 are the white sparks, the rest rising red stars.
    static constexpr int kSparkCount = 8;
    static constexpr float kSparkInterval = 0.1f;
    static constexpr float kSparkFadeSeconds = 0.3f;
    static constexpr float kTwinkleInterval = 0.05f;

    ParticleTemplate() = default;
    ~ParticleTemplate();
    ParticleTemplate(const ParticleTemplate&) = delete;
    ParticleTemplate& operator=(const ParticleTemplate&) = delete;

    // Sets the template up for kind (0..7); the texture bind is taken from the particle system.
    void Create(int kind);
    void Destroy();

    // Configures a new effect's array, particle attribute and attribute set, then runs the
    // kind's recipe.
    void ConfigureEffect(ParticleEffect* effect, eng::VisualContext* context, const eng::Vec3f* direction);
    // The kind's per-frame work after the effect's time has moved on by dt.
    void Update(ParticleEffect* effect, float dt);

    int GetKind() const { return m_iKind; }
    bool IsCreated() const { return m_iKind >= 0; }
    int GetParticleCount() const { return m_iParticleCount; }
    float GetLifeEnd() const { return m_fLifeEnd; }
    eng::ParticleFormat* GetFormat() const { return m_pFormat; }
    eng::TextureBindAttr* GetTextureBind() const { return m_pTextureBind; }
    eng::TextureFunctionAttr* GetTextureFunction() const { return m_pTextureFunction; }
    eng::TextureStateAttr* GetTextureState() const { return m_pTextureState; }

private:
    static void ConfigureMerge(ParticleEffect* effect);
    static void ConfigureSparklyDust(ParticleEffect* effect);
    static void ConfigurePop(ParticleEffect* effect);
    static void ConfigureExplode(ParticleEffect* effect);
    static void ConfigureDust(ParticleEffect* effect, const eng::Vec3f* direction);
    static void UpdateSparklyDust(ParticleEffect* effect, float dt);
    static void UpdateMerge(ParticleEffect* effect, float dt);

    int m_iKind = -1;
    int m_iParticleCount = 0;
    float m_fLifeEnd = 0.0f;
    eng::ParticleFormat* m_pFormat = nullptr;
    eng::TextureBindAttr* m_pTextureBind = nullptr;
    eng::TextureFunctionAttr* m_pTextureFunction = nullptr;
    eng::TextureStateAttr* m_pTextureState = nullptr;
};

class ParticleSystem {
public:
    static constexpr int kTextureCount = 6;
    static constexpr int kTemplateCount = 8;

    // Finished effects kept for the next bursts (more are deleted).
    static constexpr int kKeptEffects = 64;

    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Loads the six textures (a missing file leaves its bind without a texture, with the
    // loader's message) and creates the eight templates. Opening again first closes.
    static void Open();
    static void Close();
    // Plays the effect of kind at position (in the scene's cube frame); the scene owns it.
    // Kinds 1-3, kinds outside 0..7, a null scene and a call before Open play nothing.
    static void Play(int kind, Scene* scene, const eng::Vec3f& position, const eng::Vec3f* direction);
    // Takes back an effect whose burst has ended (its scene lets go of it) for a later burst;
    // a closed system keeps none.
    static void GiveBack(ParticleEffect* effect);
    static int KeptEffects() { return static_cast<int>(s_pSingleton->m_KeptEffects.size()); }
    // Makes effects until count are kept (at most kKeptEffects), each with room for the largest
    // burst, so that the bursts of a match allocate nothing; nothing before Open.
    static void KeepEffects(int count);

    // The bind of texture index 0..5 (null outside, or before Open).
    eng::TextureBindAttr* GetTextureBind(int index) const;

    static ParticleSystem* s_pSingleton;
    static const char* s_szaTextures[kTextureCount];
    static ParticleTemplate s_aTemplates[kTemplateCount];

private:
    void DeleteKeptEffects();

    eng::TextureBindAttr* m_apTextureBinds[kTextureCount] = {};
    std::vector<ParticleEffect*> m_KeptEffects;
    bool m_bOpen = false;
};
