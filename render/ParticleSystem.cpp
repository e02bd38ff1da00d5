/*
 * Plays short particle bursts in a scene, each built from one of a fixed set of recipes. Open
 * loads the textures and then builds one shared template per recipe; until it has run, Play does
 * nothing. Play takes a kept effect or makes one, lets the template fill its particles and hands
 * it to the scene, after which updates advance its clock and let the template adjust the
 * particles. GiveBack returns an effect for reuse. Close ends the reuse and drops the shared
 * engine objects, so effects given back later are deleted.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cstdlib>

#include "engine/attrs.h"
#include "engine/nodes.h"
#include "engine/particles.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/ReleaseTemplates.h"
#include "render/Scene.h"

ParticleSystem* ParticleSystem::s_pSingleton = nullptr;
const char* ParticleSystem::s_szaTextures[kTextureCount] = {
    "igb/star01.png", "igb/star02.png", "igb/star03.png", "igb/star04.png", "igb/pop01.png", "igb/dustcloud01.png",
};
ParticleTemplate ParticleSystem::s_aTemplates[kTemplateCount];
// The constructor of this one object sets s_pSingleton, which the static functions dereference
// unchecked, so none of them may be called before this initialiser has run.
static ParticleSystem s_ParticleSystem;

namespace {

using Mode = eng::ParticleCoordMode;
using Helper = eng::ParticleArrayHelper;

// What each kind is made of: particles, texture index, and the coordinate modes of position,
// colour, width and height. Textures 0 (star01) and 2 (star03) are loaded but unused.
struct TemplateRecipe {
    int particles;
    int texture;
    Mode position, colour, width, height;
};
// Rows are indexed by kind, so their order must match the template kinds. Recipes that set a
// position acceleration (4 and 7) use the quadratic position mode, while the explosion, which sets
// only a velocity, uses the linear one.
constexpr TemplateRecipe kRecipes[ParticleSystem::kTemplateCount] = {
    {16, 3, Mode::Linear, Mode::Linear, Mode::Linear, Mode::Linear},            // 0 merge
    {15, 1, Mode::Linear, Mode::Linear, Mode::Constant, Mode::Constant},        // 1 (no recipe)
    {15, 1, Mode::Linear, Mode::Linear, Mode::Constant, Mode::Constant},        // 2 (no recipe)
    {15, 1, Mode::Linear, Mode::Linear, Mode::Constant, Mode::Constant},        // 3 (no recipe)
    {15, 1, Mode::Quadratic, Mode::Quadratic, Mode::Constant, Mode::Constant},  // 4 sparkly dust
    {1, 4, Mode::Constant, Mode::Quadratic, Mode::Quadratic, Mode::Quadratic},  // 5 pop
    {15, 1, Mode::Linear, Mode::Linear, Mode::Constant, Mode::Constant},        // 6 explode
    {30, 5, Mode::Quadratic, Mode::Quadratic, Mode::Constant, Mode::Constant},  // 7 dust
};
// ConfigureEffect passes this as the end of the particles' life, with 0 as its start.
constexpr float kLifeEnd = 1.0f;
// The attributes ConfigureEffect adds to an effect's own: texture function, bind and state.
constexpr int kTemplateAttributes = 3;

// Recipe positions are relative to the effect: its transform carries the place in the world, so
// each burst is built around the origin.
const eng::Vec3f kCentre{0.0f, 0.0f, 0.0f};
// The speed of a velocity sphere whose call gives none (the explosion's): the engine's own
// default, one unit a second, spread by the random vector's fourth component.
constexpr float kDefaultSphereSpeed = 1.0f;

// A draw of the standard generator in [0, 1) in steps of 1/1000.
float RandomThousandths() { return static_cast<float>(std::rand() % 1000) / 1000.0f; }

// Runs a recipe on the effect's helper over its array (global random off).
template <class F> void WithHelper(ParticleEffect* effect, F&& recipe) { recipe(*effect->GetHelper()); }

}  // namespace

// ---- The system

ParticleSystem::ParticleSystem() {
    s_pSingleton = this;
    // Reserving the full limit here means that giving an effect back during play does not grow the
    // vector.
    m_KeptEffects.reserve(kKeptEffects);
}

ParticleSystem::~ParticleSystem() { DeleteKeptEffects(); }

void ParticleSystem::DeleteKeptEffects() {
    for (ParticleEffect* effect : m_KeptEffects) delete effect;
    m_KeptEffects.clear();
}

// Takes over the effect: the caller must not use the pointer afterwards, since it is either
// deleted (system closed or the store full) or cleared and ready for another Play.
void ParticleSystem::GiveBack(ParticleEffect* effect) {
    if (effect == nullptr) return;
    std::vector<ParticleEffect*>& kept = s_pSingleton->m_KeptEffects;
    if (!s_pSingleton->m_bOpen || static_cast<int>(kept.size()) >= kKeptEffects) {
        delete effect;
        return;
    }
    effect->Clear();
    kept.push_back(effect);
}

// Here count is a total, not an addition: with 3 effects kept and a count of 8, five are made, as
// far as kKeptEffects allows. Making them ahead spares Play the construction of engine nodes.
void ParticleSystem::KeepEffects(int count) {
    std::vector<ParticleEffect*>& kept = s_pSingleton->m_KeptEffects;
    if (!s_pSingleton->m_bOpen) return;
    while (static_cast<int>(kept.size()) < std::min(count, kKeptEffects)) kept.push_back(new ParticleEffect());
}

void ParticleSystem::Open() {
    // Closing first makes a second Open a clean reload instead of overwriting binds that still
    // hold references.
    Close();
    ParticleSystem* system = s_pSingleton;
    for (int i = 0; i < kTextureCount; ++i) {
        eng::TextureAttr* texture = AlchemyUtils::LoadTexture(s_szaTextures[i]);
        eng::TextureBindAttr* bind = eng::TextureBindAttr::Create();
        bind->SetTexture(texture);  // the bind holds its own reference
        ReleaseObject(texture);
        system->m_apTextureBinds[i] = bind;
    }
    // Templates come after the binds because Create fetches its bind from the system and takes a
    // reference on it. The open flag is set last, once everything is in place.
    for (int k = 0; k < kTemplateCount; ++k) s_aTemplates[k].Create(k);
    system->m_bOpen = true;
}

void ParticleSystem::Close() {
    // The flag drops first, so an effect given back from now on is deleted rather than kept past
    // the end of the system.
    s_pSingleton->m_bOpen = false;
    s_pSingleton->DeleteKeptEffects();
    for (ParticleTemplate& t : s_aTemplates) t.Destroy();
    // Dropping a bind drops the texture it holds; effects still playing keep theirs.
    for (eng::TextureBindAttr*& bind : s_pSingleton->m_apTextureBinds) ReleaseObject(bind);
}

// Returns a borrowed pointer without adding a reference; a caller that stores it must add its own,
// as ParticleTemplate::Create does.
eng::TextureBindAttr* ParticleSystem::GetTextureBind(int index) const {
    return index >= 0 && index < kTextureCount ? m_apTextureBinds[index] : nullptr;
}

void ParticleSystem::Play(int kind, Scene* scene, const eng::Vec3f& position, const eng::Vec3f* direction) {
    if (scene == nullptr || kind < 0 || kind >= kTemplateCount) return;
    // These kinds have templates but no configuring step, so they are refused before an effect is
    // taken from the store.
    if (kind >= 1 && kind <= 3) return;
    ParticleTemplate& t = s_aTemplates[kind];
    if (!t.IsCreated()) return;
    std::vector<ParticleEffect*>& kept = s_pSingleton->m_KeptEffects;
    ParticleEffect* effect = nullptr;
    if (kept.empty()) {
        effect = new ParticleEffect();
    } else {
        // Taking from the back leaves the other kept effects where they are and needs no shifting.
        effect = kept.back();
        kept.pop_back();
    }
    // The effect is placed and filled before the scene gets it, so the scene never receives a
    // half-configured burst. Only the dust recipe reads direction, which may be null.
    effect->Play(&t, AlchemyCamera::GetVC(), position, direction);
    scene->AddParticleEffect(effect);
}

// ---- Templates

ParticleTemplate::~ParticleTemplate() { ReleaseObject(m_pTextureFunction); }

void ParticleTemplate::Create(int kind) {
    if (kind < 0 || kind >= ParticleSystem::kTemplateCount) return;
    // Releases what an earlier Create left, so a template can be rebuilt in place. A kind out of
    // range returns before this and leaves the template as it was.
    Destroy();
    const TemplateRecipe& recipe = kRecipes[kind];
    m_iKind = kind;
    m_iParticleCount = recipe.particles;
    m_fLifeEnd = kLifeEnd;

    m_pFormat = eng::ParticleFormat::Create();
    m_pFormat->SetTexCoordMode(0);
    m_pFormat->SetPrimitiveType(0);
    m_pFormat->SetSpriteType(1);
    m_pFormat->SetCoordMode(eng::ParticleChannel::Position, recipe.position);
    m_pFormat->SetCoordMode(eng::ParticleChannel::Colour, recipe.colour);
    m_pFormat->SetCoordMode(eng::ParticleChannel::Width, recipe.width);
    m_pFormat->SetCoordMode(eng::ParticleChannel::Height, recipe.height);

    m_pTextureFunction = eng::TextureFunctionAttr::Create();
    m_pTextureFunction->SetMode(eng::TextureFunction::Modulate);

    m_pTextureBind = ParticleSystem::s_pSingleton->GetTextureBind(recipe.texture);
    // The template holds its own reference beside the system's, which is why Destroy releases the
    // bind too.
    if (m_pTextureBind != nullptr) m_pTextureBind->AddRef();

    m_pTextureState = eng::TextureStateAttr::Create();
    m_pTextureState->SetState(true);
}

void ParticleTemplate::Destroy() {
    ReleaseObject(m_pFormat);
    ReleaseObject(m_pTextureFunction);
    ReleaseObject(m_pTextureBind);
    ReleaseObject(m_pTextureState);
    // Playing effects keep a pointer to their template. With kind -1 both switches fall to their
    // default, so updating such an effect changes no particles.
    m_iKind = -1;
    m_iParticleCount = 0;
    m_fLifeEnd = 0.0f;
}

void ParticleTemplate::ConfigureEffect(ParticleEffect* effect, eng::VisualContext* context,
                                       const eng::Vec3f* direction) {
    if (effect == nullptr) return;
    // The array must be configured before the recipe runs, because the recipes write into its
    // particles and some loop over its count.
    effect->m_pParticleArray->Configure(m_pFormat, m_iParticleCount, 0.0f, m_fLifeEnd, context);
    effect->m_pParticleAttr->ConfigureParticleArray(effect->m_pParticleArray, m_iParticleCount, 0);
    // Null attributes (before the system is opened) are not appended.
    eng::ObjectList<eng::Attr>& attributes = effect->m_pAttrSet->GetAttributes();
    // These go behind the effect's own attributes. The effect must be new or cleared, otherwise a
    // second set would pile up behind the first; Clear relies on this order to cut them off again.
    attributes.Append(m_pTextureFunction);
    attributes.Append(m_pTextureBind);
    attributes.Append(m_pTextureState);
    switch (m_iKind) {
        case MERGE: ConfigureMerge(effect); break;
        case SPARKLY_DUST: ConfigureSparklyDust(effect); break;
        case POP: ConfigurePop(effect); break;
        case EXPLODE: ConfigureExplode(effect); break;
        case DUST: ConfigureDust(effect, direction); break;
        default: break;
    }
}

void ParticleTemplate::Update(ParticleEffect* effect, float dt) {
    if (effect == nullptr) return;
    // Only these two kinds need work on each frame. The others depend on the start values and
    // rates of change their recipes set, together with the time the effect gives its particle
    // attribute.
    switch (m_iKind) {
        case SPARKLY_DUST: UpdateSparklyDust(effect, dt); break;
        case MERGE: UpdateMerge(effect, dt); break;
        default: break;
    }
}

// ---- Recipes

void ParticleTemplate::ConfigureSparklyDust(ParticleEffect* effect) {
    WithHelper(effect, [](Helper& h) {
        // A random vector stays in force for the calls that follow it, so recipes set it ahead of
        // each group of calls and zero it where all particles should get the same value.
        h.SetRandomVector({1, 1, 0, 0});
        h.SetParticlePositionSphere(kCentre, 0.3f);
        h.SetRandomVector({0, 0, 0, 0.7f});
        h.SetParticleVelocitySphere(kCentre, 1.0f);
        h.SetRandomVector({0, 0, 0, 0});
        h.SetParticleAcceleration(Helper::POSITION, {0, -1, 0, 0});
        h.SetParticle(Helper::COLOR, {1, 1, 1, 0.5f});
        h.SetParticle(Helper::SIZE, {0.2f, 0.2f, 0, 0});
    });
}

void ParticleTemplate::ConfigureDust(ParticleEffect* effect, const eng::Vec3f* direction) {
    // The puff spreads on a disc at right angles to the landing direction; without one it
    // lies flat (about the up axis).
    const eng::Vec3f axis = direction != nullptr ? *direction : eng::Vec3f::YVector;
    eng::ParticleArray* array = effect->m_pParticleArray;
    WithHelper(effect, [array, &axis](Helper& h) {
        h.SetRandomVector({0, 0, 1, 0});
        h.SetParticlePositionCylinder(kCentre, axis, 0.2f);
        h.SetRandomVector({0.1f, 0.1f, 0.1f, 0});
        h.SetParticleVelocitySphere(kCentre, 1.0f);
        // Each particle is pulled back towards the centre as it flies out.
        for (int i = 0; i < array->Count(); ++i) {
            eng::Particle& p = array->Get(i);
            // Reads the positions the cylinder call has just set, so it must follow that call. The
            // pull grows with distance: a particle 0.2 from the centre gets an acceleration of
            // 0.34 back towards it.
            p.acceleration = p.position * -1.7f;
        }
        h.SetRandomVector({0, 0, 0, 0});
        h.SetParticle(Helper::COLOR, {1, 1, 1, 0.8f});
        h.SetParticle(Helper::SIZE, {0.4f, 0.4f, 0, 0});
        h.SetParticleVelocity(Helper::SIZE, {0.8f, 0.8f, 0, 0});
    });
}

void ParticleTemplate::ConfigurePop(ParticleEffect* effect) {
    WithHelper(effect, [](Helper& h) {
        h.SetRandomVector({0, 0, 0, 0});
        h.SetParticle(Helper::POSITION, {0, 0, 0, 0});
        // Only the fourth component varies, which for a colour is opacity, so pops differ slightly
        // in strength but not in tint.
        h.SetRandomVector({0, 0, 0, 0.2f});
        h.SetParticle(Helper::COLOR, {1, 1, 1, 0.8f});
        h.SetRandomVector({0, 0, 0, 0});
        h.SetParticle(Helper::SIZE, {0.5f, 0.5f, 0, 0});
    });
}

void ParticleTemplate::ConfigureMerge(ParticleEffect* effect) {
    // UpdateMerge steps the index before it lights a spark, so with more than one spark the first
    // to light is particle 1, and particle 0 comes at the end of the round.
    effect->m_iSparkIndex = 0;
    eng::ParticleArray* array = effect->m_pParticleArray;
    WithHelper(effect, [](Helper& h) {
        h.SetRandomVector({0, 1, 1, 0});
        h.SetParticlePositionSphere(kCentre, 0.5f);
        h.SetRandomVector({0, 1, 0, 0});
        h.SetParticle(Helper::COLOR, {1, 0, 0, 0.8f});
        h.SetRandomVector({0.3f, 0.3f, 0, 0});
        h.SetParticle(Helper::SIZE, {0.3f, 0.3f, 0, 0});
    });
    // The sparks stay unseen until their turn comes.
    const int sparks = std::min(kSparkCount, array->Count());
    // Sparks take the front of the array and the red stars the rest; UpdateMerge relies on the
    // same split. White with zero opacity hides a spark without removing its particle.
    for (int i = 0; i < sparks; ++i) array->Get(i).colour = {1, 1, 1, 0};
}

void ParticleTemplate::ConfigureExplode(ParticleEffect* effect) {
    WithHelper(effect, [](Helper& h) {
        h.SetRandomVector({0, 1, 1, 0});
        h.SetParticlePositionSphere(kCentre, 0.5f);
        h.SetRandomVector({0, 0, 0, 3.0f});
        h.SetParticleVelocitySphere(kCentre, kDefaultSphereSpeed);
        h.SetRandomVector({0, 1, 0, 0});
        h.SetParticle(Helper::COLOR, {1, 0, 0, 0.8f});
        // Opacity falls by 0.8 a second from 0.8, reaching zero after one second, just as the
        // particles' life ends.
        h.SetParticleVelocity(Helper::COLOR, {1, 0, 0, -0.8f});
        h.SetRandomVector({0, 0, 0, 0});
        h.SetParticle(Helper::SIZE, {0.5f, 0.5f, 0, 0});
    });
}

// ---- Per-frame updates

void ParticleTemplate::UpdateSparklyDust(ParticleEffect* effect, float /*dt*/) {
    if (effect->m_fTime - effect->m_fLastTwinkleTime < kTwinkleInterval) return;
    // Restarting from the current time, not adding the interval, means a long frame causes one
    // twinkle and no catching up.
    effect->m_fLastTwinkleTime = effect->m_fTime;
    eng::ParticleArray* array = effect->m_pParticleArray;
    for (int i = 0; i < array->Count(); ++i) {
        // Gives tenths from 0 to 0.9: a draw of 7 gives 0.7. Some particles vanish until the next
        // twinkle and none is fully opaque.
        const float alpha = static_cast<float>(std::rand() % 10) / 10.0f;
        array->Get(i).colour = {1, 1, 1, alpha};
    }
}

void ParticleTemplate::UpdateMerge(ParticleEffect* effect, float dt) {
    eng::ParticleArray* array = effect->m_pParticleArray;
    const int count = array->Count();
    const int sparks = std::min(kSparkCount, count);
    if (sparks == 0) return;

    // At most one new spark per update, every 0.1 s, cycling through the spark particles.
    if (effect->m_fTime >= effect->m_fNextSparkTime) {
        effect->m_iSparkIndex = (effect->m_iSparkIndex + 1) % kSparkCount;
        // The schedule moves by one interval from its own last value, not from now. After a long
        // frame the overdue sparks therefore follow at one per update until the schedule passes
        // the clock.
        effect->m_fNextSparkTime += kSparkInterval;
        // With fewer particles than kSparkCount, an index past the end simply lets its turn pass
        // unlit.
        if (effect->m_iSparkIndex < sparks) {
            eng::Particle& spark = array->Get(effect->m_iSparkIndex);
            spark.colour = {1, 1, 1, 1};
            // The height follows the red stars' rise of one unit a second, give or take half a
            // unit: at 0.6 s a spark appears between 0.1 and just under 1.1.
            const float y = effect->m_fTime + RandomThousandths() - 0.5f;
            const float x = RandomThousandths() - 0.5f;
            spark.position = {x, y, 0.0f};
        }
    }
    // A spark fades in 0.3 s; the red stars rise one unit a second and fade in a second.
    for (int i = 0; i < sparks; ++i) {
        eng::Particle& p = array->Get(i);
        // A spark lit in this same update already loses its first share: with dt = 0.03 it drops
        // from 1 to 0.9. The clamp keeps opacity from going negative.
        p.colour.w = std::max(p.colour.w - dt / kSparkFadeSeconds, 0.0f);
    }
    for (int i = sparks; i < count; ++i) {
        eng::Particle& p = array->Get(i);
        p.position.y += dt;
        p.colour.w = std::max(p.colour.w - dt, 0.0f);
    }
}

// ---- Effects

ParticleEffect::ParticleEffect() {
    m_pTransform = eng::Transform::Create();
    m_pAttrSet = eng::AttrSet::Create();
    m_pParticleAttr = eng::ParticleAttr::Create();
    m_pParticleArray = eng::ParticleArray::Create();

    eng::LightingStateAttr* lighting = eng::LightingStateAttr::Create();
    lighting->SetState(false);
    eng::BlendStateAttr* blend = eng::BlendStateAttr::Create();
    blend->SetState(true);
    eng::DepthWriteStateAttr* depthWrite = eng::DepthWriteStateAttr::Create();
    // Blended particles overlap, and writing depth would let a nearer one drawn first cut out
    // those behind it.
    depthWrite->SetState(false);
    m_pAttrSet->GetAttributes().Append(lighting);
    m_pAttrSet->GetAttributes().Append(blend);
    m_pAttrSet->GetAttributes().Append(depthWrite);
    // The attribute list holds its own references, so the ones from Create are given up here.
    ReleaseObject(lighting);
    ReleaseObject(blend);
    ReleaseObject(depthWrite);

    m_pTransform->SetMatrix(eng::Matrix4f::Identity());
    eng::Geometry* geometry = eng::Geometry::Create();
    geometry->GetAttributes().Append(m_pParticleAttr);
    m_pTransform->AppendChild(m_pAttrSet);
    m_pAttrSet->AppendChild(geometry);
    ReleaseObject(geometry);
    // Marks where the effect's own three attributes end. It must be read before any template
    // appends, since Clear removes everything past this count.
    m_iOwnAttributes = m_pAttrSet->GetAttributes().Count();
    m_pHelper = Helper::Create(m_pParticleArray);
    m_pHelper->SetGlobalRandom(false);
    // Room for any template's burst (its particles and its three attributes) and for the one
    // parent the effect hangs under, so that playing it allocates nothing.
    int largest = 0;
    // The largest recipe is the dust with 30 particles, and the attribute list gets room for 3 + 3
    // = 6, so any kept effect can play any kind.
    for (const TemplateRecipe& recipe : kRecipes) largest = std::max(largest, recipe.particles);
    m_pParticleArray->Reserve(largest);
    m_pAttrSet->GetAttributes().Reserve(m_iOwnAttributes + kTemplateAttributes);
    m_pTransform->ReserveParents(1);
}

void ParticleEffect::Clear() {
    // Detaching first takes the burst out of the scene, so a kept effect is no longer drawn and
    // can hang under a new parent later.
    RemoveParents(*m_pTransform);
    eng::ObjectList<eng::Attr>& attributes = m_pAttrSet->GetAttributes();
    while (attributes.Count() > m_iOwnAttributes) attributes.RemoveAt(attributes.Count() - 1);
    // The template link goes with its attributes. The twinkle and spark times are left alone here
    // because Play resets them.
    m_pTemplate = nullptr;
    m_iSparkIndex = 0;
    m_fTime = 0.0f;
    m_pParticleAttr->SetCurrentTime(0.0f);
}

ParticleEffect::~ParticleEffect() {
    ReleaseObject(m_pHelper);
    // The transform leaves its parents before it is deleted, so no scene group is left pointing at
    // it.
    RemoveParents(*m_pTransform);
    DeleteObject(m_pTransform);
    DeleteObject(m_pAttrSet);
    DeleteObject(m_pParticleAttr);
    DeleteObject(m_pParticleArray);
}

void ParticleEffect::Play(ParticleTemplate* t, eng::VisualContext* context, const eng::Vec3f& position,
                          const eng::Vec3f* direction) {
    m_fTime = 0.0f;
    m_fLastTwinkleTime = 0.0f;
    // Zero makes a merge light its first spark on the first update, while a twinkle waits for a
    // full interval after the start.
    m_fNextSparkTime = 0.0f;
    eng::Matrix4f placement;
    placement.MakeTranslation(position);
    m_pTransform->SetMatrix(placement);
    m_pTemplate = t;
    if (t != nullptr) t->ConfigureEffect(this, context, direction);
}

void ParticleEffect::Update(float dt) {
    // The clock advances first because the template's update compares m_fTime with its own twinkle
    // and spark times.
    m_fTime += dt;
    m_pParticleAttr->SetCurrentTime(m_fTime);
    if (m_pTemplate != nullptr) m_pTemplate->Update(this, dt);
}

// Life is judged by the particle attribute, whose time is set in Update, so an effect that is not
// updated does not age.
bool ParticleEffect::IsAlive() const { return m_pParticleAttr->IsParticleArrayAlive(); }
