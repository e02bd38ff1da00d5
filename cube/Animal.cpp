/*
 * Moves one animal through falling, stacking and merging. The base class moves it until a merge
 * links it to a partner; from then on each animal's own update glides it toward the other, and the
 * one that finds the gap closed explodes both and sends off the head. The link is a pair of raw
 * pointers that must be set and cleared on both sides, so the destructor, SetFalling and
 * LockAndFall go through BreakMerge first.
 */
#include "cube/Animal.h"

#include "app/Maths.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/CubeGame.h"
#include "cube/Goodie.h"
#include "cube/StackCube.h"
#include "match/GameParameters.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"

namespace {

constexpr float k_UngreyCoolDown = 1.0f;

}  // namespace

Animal::~Animal() {
    BreakMerge();
    delete m_pGoodie;
    m_pGoodie = nullptr;
}

void Animal::AttachGoodie(Goodie* goodie) {
    // Attaching the goodie already carried would otherwise delete it and keep a dangling pointer.
    if (goodie == m_pGoodie) return;
    delete m_pGoodie;
    m_pGoodie = goodie;
}

Goodie* Animal::TakeAttachedGoodie() {
    Goodie* goodie = m_pGoodie;
    m_pGoodie = nullptr;
    return goodie;
}

void Animal::BreakMerge() {
    Animal* partner = m_pPartner;
    if (partner == nullptr) return;
    // Both links are null before the partner is told to fall, because its LockAndFall calls
    // BreakMerge again and must find nothing to do. This animal's own state is left to the caller.
    m_pPartner = nullptr;
    if (partner->m_pPartner != this) return;
    partner->m_pPartner = nullptr;
    if (partner->m_State == MERGING) partner->LockAndFall();
}

void Animal::SetFalling() {
    BreakMerge();
    StackObject::SetFalling();
}

void Animal::LockAndFall() {
    BreakMerge();
    StackObject::LockAndFall();
}

void Animal::Merge(StackCube& cube, Animal& a, Animal& b, SoundEffectPlayer* player) {
    a.SetMerge(cube, b);
    b.SetMerge(cube, a);
    if (player != nullptr && a.m_pModel != nullptr) player->PlaySpot(eSpotFObjMerging, *a.m_pModel->GetPosition());
}

void Animal::SetMerge(StackCube& cube, Animal& partner) {
    if (m_pPartner != &partner) BreakMerge();
    m_State = MERGING;
    m_bLandingPending = false;
    m_pPartner = &partner;
    if (m_pModel != nullptr) {
        m_pModel->MakeSemiTransparent();
        Model& cubeModel = cube.GetOwnModel();
        if (Scene* scene = cubeModel.GetScene()) scene->AddChildModel(cubeModel, *m_pModel);
        StackCube::SetOrientationZY(m_FaceIndex, m_pModel);
        m_pModel->StopRotating();
    }
    cube.SetLanded(false);
}

void Animal::SetMatching() {
    SetRotation(GameParameters::GetMatchingObjectSpinSpeed());
    m_bMatching = true;
}

void Animal::ClearMatching() {
    // Every stacked animal is cleared every frame; most were given no spin to stop.
    if (m_bSpinSet) SetRotation(0.0f);
    m_bMatching = false;
}

void Animal::PlayMatchingAnimalSound(SoundEffectPlayer* player) {
    if (m_bMatchSoundPlayed) return;
    m_bMatchSoundPlayed = true;
    if (player != nullptr && m_pModel != nullptr)
        player->PlaySpot(eSpotFObjMatchesStackObject, *m_pModel->GetPosition());
}

void Animal::PlayUngreyChanceSound(SoundEffectPlayer* player) {
    // The exact comparison works because UpdateOwnLogic clamps the countdown to 0.0f.
    if (m_fUngreyCoolDown != 0.0f) return;
    if (player != nullptr && m_pModel != nullptr)
        player->PlaySpot(eSpotFObjMatchesInGreyStack, *m_pModel->GetPosition());
    m_fUngreyCoolDown = k_UngreyCoolDown;
}

void Animal::UpdateLogic(float dt) {
    UpdateOwnLogic(dt);
    if (m_pGoodie != nullptr) m_pGoodie->SetAttachedPosition(m_fHeight);
}

void Animal::UpdateOwnLogic(float dt) {
    m_fUngreyCoolDown = Maximum(m_fUngreyCoolDown - dt, 0.0f);
    if (m_pModel != nullptr) {
        if (m_bMatching) {
            m_pModel->SetMorphing(dt);
            m_bMorphed = true;
        } else if (m_bMorphed) {
            // Only a pulse this animal started has anything to clear.
            m_pModel->ClearMorph();
            m_bMorphed = false;
        }
    }
    if (m_State != MERGING || m_pPartner == nullptr) {
        StackObject::UpdateLogic(dt);
        return;
    }
    // Each animal measures the gap afresh. With heights 0 and 1 and a step of 0.3, they go to 0.3
    // and 0.7, then the first to 0.6; the second now sees a gap of 0.1 and ends the merge.
    const float d = m_pPartner->m_fHeight - m_fHeight;
    const float step = dt * m_fSpeed * m_fDropMultiplier;
    if (Absolute(d) > step) {
        m_fHeight += d < 0.0f ? -step : step;
        UpdatePosition();
        return;
    }
    // The two meet: both go, and the head flies from the partner's place.
    Animal* partner = m_pPartner;
    // Unlinked before exploding, so that taking either one off the face later does not make the
    // other fall.
    m_pPartner = nullptr;
    partner->m_pPartner = nullptr;
    Explode(false, false, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    partner->Explode(false, false, k_ExplodePieces, k_ExplodeSpread, k_ExplodeMode);
    eng::Vec3f w;
    partner->GetWorldPosition(w);
    PlayParticles(ParticleTemplate::MERGE, w, nullptr);
    if (SoundEffectPlayer* player = GetSoundPlayer())
        player->PlaySpot(static_cast<eSpotSoundEffectID>(m_Id), eng::Vec3f{});
    if (CubeGame* game = GetCubeGame()) game->CreateFloatyHead(m_Id, w);
}
