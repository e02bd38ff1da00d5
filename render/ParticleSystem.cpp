#include "render/ParticleSystem.h"

#include "engine/attrs.h"
#include "engine/nodes.h"
#include "engine/particles.h"
#include "render/AlchemyUtils.h"
#include "render/ReleaseTemplates.h"

ParticleSystem* ParticleSystem::s_pSingleton = nullptr;
static ParticleSystem s_ParticleSystem;

ParticleSystem::ParticleSystem() { s_pSingleton = this; }

// The particle textures, templates and recipes come with the particle set-up; until then no
// kind plays anything.
void ParticleSystem::Open() {}
void ParticleSystem::Close() {}
void ParticleSystem::Play(int /*kind*/, Scene* /*scene*/, const eng::Vec3f& /*position*/,
                          const eng::Vec3f* /*direction*/) {}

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
    depthWrite->SetState(false);
    m_pAttrSet->GetAttributes().Append(lighting);
    m_pAttrSet->GetAttributes().Append(blend);
    m_pAttrSet->GetAttributes().Append(depthWrite);
    ReleaseObject(lighting);
    ReleaseObject(blend);
    ReleaseObject(depthWrite);

    eng::Geometry* geometry = eng::Geometry::Create();
    geometry->GetAttributes().Append(m_pParticleAttr);
    m_pTransform->AppendChild(m_pAttrSet);
    m_pAttrSet->AppendChild(geometry);
    ReleaseObject(geometry);
}

ParticleEffect::~ParticleEffect() {
    RemoveParents(*m_pTransform);
    DeleteObject(m_pTransform);
    DeleteObject(m_pAttrSet);
    DeleteObject(m_pParticleAttr);
    DeleteObject(m_pParticleArray);
}

void ParticleEffect::Update(float dt) {
    m_fTime += dt;
    m_pParticleAttr->SetCurrentTime(m_fTime);
}

bool ParticleEffect::IsAlive() const { return m_pParticleAttr->IsParticleArrayAlive(); }
