/*
 * Moves one object along an axis toward the cube, rests it on a face and finally explodes it, with
 * m_State deciding what a frame does. Callers change the state through SetFalling, SetLocked,
 * SetStacked, SetAscending or Explode; UpdateLogic then changes m_fHeight, places the model and
 * picks its shader. GetPosition adds the height to CUBESIZE and lays the sum along the face index
 * or the flying axis, depending on the state. Landing effects are put off: SetStacked raises a
 * flag and a later UpdateLogic plays them.
 */
#include "cube/StackObject.h"

#include <iterator>

#include "app/Maths.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/Animal.h"
#include "cube/Blocker.h"
#include "cube/Bomb.h"
#include "cube/CubeGame.h"
#include "cube/Expander.h"
#include "cube/MiscellaneousObject.h"
#include "cube/Pickup.h"
#include "cube/StackCube.h"
#include "cube/StackFace.h"
#include "match/MatchFlags.h"
#include "render/MatchLinks.h"
#include "render/ModelAlchemy.h"
#include "render/ParticleSystem.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

namespace {

// In the time unit of UpdateLogic's dt; PlayNearMissSound starts the count and stays quiet until
// it has run out.
constexpr float k_NearMissCoolDown = 1.0f;
// The fuse of a time or bipolar bomb.
constexpr float k_TimeBombFuse = 1.75f;
// The chrome slots of the balance-bonus colours by caption step, and of a partner's objects.
constexpr int k_BalanceSlots[] = {2, 6, 4, 5, 1, 3};
constexpr int k_GreySlot = 0;
constexpr int k_PartnerBlueOnCube = 1;
constexpr int k_PartnerRedOnCube = 2;

}  // namespace

int StackObject::s_LiveCount = 0;

StackObject::StackObject(const char* name, int id, const ClassType& kind)
    : CubeObject(name), m_Id(id), m_pKind(&kind) {
    ++s_LiveCount;
    // The cast gives null for a model of another class, and GetShader then reports no shader.
    m_pEngineModel = dynamic_cast<ModelAlchemy*>(m_pModel);
    const eng::Vec3f origin;
    if (m_pModel != nullptr) m_pModel->SetInitialPosition(&origin);
}

StackObject::~StackObject() { --s_LiveCount; }

// The id ranges choose the class: 35 is the last Animal, 36 the first Bomb. Ids in the gaps, such
// as 57 to 103, and beyond 110 give null, so callers must test the result.
StackObject* StackObject::Create(const char* name, int id, int player) {
    StackObject* object = nullptr;
    if (id >= 0 && id <= 35) {
        object = new Animal(name, id);
    } else if (id >= 36 && id <= 49) {
        Bomb* bomb = new Bomb(name, id);
        if (bomb->IsTimeBomb()) bomb->SetTimer(k_TimeBombFuse);
        object = bomb;
    } else if (id >= 50 && id <= 54) {
        object = new Pickup(name, id);
    } else if (id == 55 || id == 56) {
        object = new MiscellaneousObject(name, id);
    } else if (id == 104) {
        object = new Blocker(name, id);
    } else if (id >= 105 && id <= 110) {
        object = new Expander(name, id);
    }
    if (object != nullptr) object->SetPlayer(player);
    return object;
}

// ---- Where the object is

void StackObject::GetPosition(eng::Vec3f* out) const {
    // A range test on the enum's numbers, so the order of State matters: a new state put between
    // ASCENDING and ABSORBING would be placed by face index too.
    const bool onFace = m_State >= ASCENDING && m_State <= ABSORBING;
    *out = StackCube::UnitVector(onFace ? m_FaceIndex : m_Axis) * (StackCube::CUBESIZE + m_fHeight);
}

void StackObject::UpdatePosition() {
    if (m_pModel == nullptr) return;
    eng::Vec3f p;
    GetPosition(&p);
    // Starts one state later than the range in GetPosition: an ASCENDING object takes its point
    // from the face index but is set through SetPosition.
    if (m_State >= LOCKED && m_State <= ABSORBING) {
        m_pModel->SetPositionOffParent(&p);
    } else {
        m_pModel->SetPosition(&p);
    }
}

void StackObject::SetPosition(const eng::Vec3f& p) {
    if (m_pModel != nullptr) m_pModel->SetPositionOffParent(&p);
}

// The offset counts from m_fHeight, which stays put without commit, so repeated calls do not add
// up. A swing of 0 skips the turn as well, whatever turns holds.
void StackObject::Shuffle(float offset, bool commit, float swing, float turns) {
    eng::Vec3f p = StackCube::UnitVector(m_FaceIndex) * (StackCube::CUBESIZE + m_fHeight + offset);
    if (swing != 0.0f && StackCube::IsFaceNumber(m_FaceIndex)) {
        // The component after the axis's own one (x -> y -> z -> x) swings out.
        const int* axis = StackCube::m_AxisMultipliers[m_FaceIndex];
        // On a y face along is 1, so p[2] takes the swing; on a z face it wraps round to p[0].
        const int along = axis[0] != 0 ? 0 : (axis[1] != 0 ? 1 : 2);
        p[(along + 1) % 3] = swing;
        if (m_pModel != nullptr) m_pModel->RotateAroundRight(360.0f * turns);
    }
    // Added after p is computed, or the offset would count twice: height 2 and offset 1 place the
    // object at 3, and the height then becomes 3.
    if (commit) m_fHeight += offset;
    SetPosition(p);
}

// Leaves m_fHeight alone, so the next UpdatePosition of a stacked object puts it back in its
// place.
void StackObject::Shake(float dx, float dy, float dz) {
    SetPosition(StackCube::UnitVector(m_FaceIndex) * (StackCube::CUBESIZE + m_fHeight) + eng::Vec3f(dx, dy, dz));
}

// ---- Life cycle

void StackObject::SetFalling() {
    // Set before GetPosition is called, which reads the state and now goes by m_Axis.
    m_State = FALLING;
    if (m_pModel == nullptr) return;
    eng::Vec3f p;
    GetPosition(&p);
    m_pModel->SetInitialPosition(&p);
}

void StackObject::LockAndFall() {
    if (m_State == ABSORBING) return;
    m_State = LOCKED;
    m_fDropMultiplier = 1.0f;
}

// Height and drop multiplier are kept, so the fall goes on from where it was at the same speed.
void StackObject::SetLocked(StackFace& face) {
    m_State = LOCKED;
    m_pFace = &face;
    // The own index: the face keeps it through every turn of the cube, its position does not.
    m_FaceIndex = face.GetIndex();
    face.PositionModel(m_pModel);
    if (m_pModel != nullptr) m_pModel->StopRotating();
}

void StackObject::SetAscending(float multiplier) {
    m_State = ASCENDING;
    m_fDropMultiplier = multiplier;
}

// The state does not change: the object keeps falling, and UpdateLogic applies the new multiplier
// to its speed.
void StackObject::Drop(float multiplier) {
    m_bDropped = true;
    m_fDropMultiplier = multiplier;
    if (m_pModel != nullptr) m_pModel->MakeSemiTransparent();
    SetRotation(0.0f);
}

void StackObject::SetRotation(float degreesPerSecond) {
    if (m_pModel == nullptr) return;
    m_pModel->SetRotatingAroundAt(degreesPerSecond);
    m_bSpinSet = degreesPerSecond != 0.0f;
}

void StackObject::SetStacked(StackFace& face) {
    // A merge does not survive a move to another place on the cube.
    BreakMerge();
    // Read once, at this moment. UpdateLogic does not move a stacked object, so later changes in
    // the stack must reach its height by other calls.
    m_fHeight = face.GetStackHeight();
    m_pFace = &face;
    if (m_pModel != nullptr) m_pModel->MakeOpaque();
    if (face.GetCubeGame().IsBlind()) m_bFrozen = true;
    if (m_pModel != nullptr) m_pModel->StopRotating();
    // A LOCKED object was already hung on its face by SetLocked. This test and m_bLandedLocked
    // need the old state, so both come before m_State becomes STACKED.
    if (m_State != LOCKED) face.PositionModel(m_pModel);
    m_bLandingPending = true;
    m_bLandedLocked = m_State == LOCKED;
    m_bDropped = false;
    m_State = STACKED;
    m_fDropMultiplier = face.GetSpeedFactor();
    // With both indices equal, GetPosition gives the same point whichever one the state selects.
    m_Axis = m_FaceIndex = face.GetIndex();
    UpdatePosition();
}

// A second call does nothing, so sound and particles cannot repeat. The merge is broken while the
// old state still stands, and the world position is taken before the model breaks up.
void StackObject::Explode(bool sound, bool particles, int pieces, float f, int m) {
    if (m_State == EXPLODING) return;
    BreakMerge();
    eng::Vec3f w;
    GetWorldPosition(w);
    if (particles) PlayParticles(ParticleTemplate::EXPLODE, w, nullptr);
    if (sound) {
        if (SoundEffectPlayer* player = GetSoundPlayer()) player->PlaySpot(eSpotFObjExplodes, w);
    }
    if (m_pModel != nullptr) m_pModel->Explode(pieces, f, m);
    m_bExpired = true;
    m_State = EXPLODING;
}

// May be called every frame: the cool-down keeps the sound from repeating each time.
void StackObject::PushToHoldingHeight(float h) {
    m_fHeight = h;
    PlayNearMissSound(GetSoundPlayer());
}

void StackObject::PlayNearMissSound(SoundEffectPlayer* player) {
    // The exact comparison works because UpdateLogic clamps the count to 0.0f. The cool-down
    // starts even when there is no player or model to sound.
    if (m_fNearMissCoolDown != 0.0f) return;
    if (player != nullptr && m_pModel != nullptr) player->PlaySpot(eSpotNearMiss, *m_pModel->GetPosition());
    m_fNearMissCoolDown = k_NearMissCoolDown;
}

void StackObject::PlayNewObjectSoundEffect(SoundEffectPlayer* /*player*/) {}

// ---- Per frame

void StackObject::UpdateLogic(float dt) {
    m_fNearMissCoolDown = Maximum(m_fNearMissCoolDown - dt, 0.0f);
    switch (m_State) {
        case FALLING:
        case LOCKED: {
            // With speed 2, multiplier 1.5 and dt 0.1 the height shrinks by 0.3.
            m_fHeight -= dt * m_fSpeed * m_fDropMultiplier;
            if (CubeGame* game = GetCubeGame()) {
                const float lowest = game->GetMinHeight(this);
                // Keeps a long frame from carrying the object below the height the game allows.
                // Without a cube there is no game to ask and no limit.
                if (m_fHeight < lowest) m_fHeight = lowest;
            }
            break;
        }
        case ASCENDING: m_fHeight += dt * m_fSpeed * m_fDropMultiplier; break;
        case STACKED:
            if (m_bLandingPending) RunLandingEffect();
            break;
        default: break;
    }
    // These three states are neither placed nor shaded here; an EXPLODING object still is.
    if (m_State == QUEUED || m_State == MERGING || m_State == ABSORBING) return;
    UpdatePosition();
    UpdateShader();
}

// Runs once per landing, since it clears the flag that led here. The shake is the big one if the
// object was LOCKED when it was stacked.
void StackObject::RunLandingEffect() {
    if (m_pFace != nullptr) m_pFace->SetShake(m_bLandedLocked);
    if (m_pCube != nullptr) m_pCube->SetLanded(true);
    m_bLandingPending = false;

    eng::Vec3f w;
    GetWorldPosition(w);
    if (SoundEffectPlayer* player = GetSoundPlayer()) {
        player->PlaySpot(eSpotFObjStacked, w);
        // The objects that start a countdown on the stack.
        if ((m_Id >= 41 && m_Id <= 45) || (m_Id >= 48 && m_Id <= 54)) player->PlaySpot(eSpotBombReverse, w);
    }
    if (m_pFace != nullptr) {
        eng::Vec3f n;
        m_pFace->GetNormal(n);
        // Half an object size back along the normal, which puts the dust on the side facing the
        // cube.
        PlayParticles(ParticleTemplate::DUST, w - n * 0.5f, &n);
    }
}

// ---- Looks

void StackObject::AttachToCube() {
    if (m_pCube == nullptr || m_pModel == nullptr) return;
    m_pCube->GetOwnModel().AddChild(m_pModel);
}

// The first match wins: a matching animal, then the highlight, then grey, then the partner's
// colour. A highlighted object never falls through to grey: caption step 2 gives slot 4, and a
// step outside the table gives no shader.
int StackObject::ChooseShaderSlot() const {
    if (IsKindOf(Animal::GetClassType()) && static_cast<const Animal*>(this)->IsMatching()) return -1;
    if (m_bHighlighted) {
        const CubeGame* game = GetCubeGame();
        const int step = game != nullptr ? game->GetBalanceCaptionStep() : -1;
        return step >= 0 && step < int(std::size(k_BalanceSlots)) ? k_BalanceSlots[step] : -1;
    }
    if (m_bFrozen) return k_GreySlot;
    if ((MatchLinks::CurrentMatchFlags() & MATCH_COLLABORATIVE) == 0) return -1;
    const CubeGame* game = GetCubeGame();
    if (game != nullptr && m_Player != game->GetPlayer()) {
        // A partner's object hangs under the cube from stacking until it explodes (also while
        // it rises off its face, placed by face index); while it flies in it hangs in the cube
        // frame.
        const bool underCube = m_State >= ASCENDING && m_State <= ABSORBING;
        if (underCube) return m_Player == 1 ? k_PartnerBlueOnCube : k_PartnerRedOnCube;
        return m_Player == 1 ? ShaderManager::kPartnerBlueSlot : ShaderManager::kPartnerRedSlot;
    }
    return -1;
}

Shader* StackObject::GetShader() const {
    return m_pEngineModel != nullptr ? m_pEngineModel->GetAttachedShader() : nullptr;
}

void StackObject::UpdateShader() {
    if (m_pCube == nullptr || m_pModel == nullptr) return;
    const int slot = ChooseShaderSlot();
    // Compared with what the model really hangs under: re-hanging it on a face takes it out of
    // its shader.
    Shader* current = GetShader();
    // Most objects want no shader and hang under none.
    if (slot < 0 && current == nullptr) return;
    Shader* choice = slot >= 0 ? m_pCube->GetCubeGame().GetShaderManager().GetShader(slot) : nullptr;
    if (choice == current) return;
    // The model leaves its old shader before it joins another; with no new one it goes back
    // directly under the cube's own model.
    if (current != nullptr) current->Detach(m_pModel);
    if (choice != nullptr) {
        choice->Attach(m_pModel);
    } else {
        AttachToCube();
    }
}

// ---- Helpers

CubeGame* StackObject::GetCubeGame() const { return m_pCube != nullptr ? &m_pCube->GetCubeGame() : nullptr; }

SoundEffectPlayer* StackObject::GetSoundPlayer() const {
    CubeGame* game = GetCubeGame();
    return game != nullptr ? game->GetSoundPlayer() : nullptr;
}

void StackObject::PlaySpot(int id) const {
    SoundEffectPlayer* player = GetSoundPlayer();
    if (player != nullptr && m_pModel != nullptr)
        player->PlaySpot(static_cast<eSpotSoundEffectID>(id), *m_pModel->GetPosition());
}

// Without a model the result is a default vector, so callers never read a stale one.
void StackObject::GetWorldPosition(eng::Vec3f& out) const {
    out = eng::Vec3f{};
    if (m_pModel != nullptr) m_pModel->GetWorldPosition(&out);
}

void StackObject::PlayParticles(int kind, const eng::Vec3f& at, const eng::Vec3f* direction) const {
    if (m_pCube != nullptr) ParticleSystem::Play(kind, m_pCube->GetScene(), at, direction);
}
