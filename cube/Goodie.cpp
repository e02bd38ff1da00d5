/*
 * Takes a goodie through its states and hands out its reward when a falling object collects it. It
 * starts carried and is placed through SetAttachedPosition; SetTumbling loads the timings of its
 * table row, and UpdateLogic then raises it, lets it hang and calls SetToFade, after which the
 * model's state decides HasExpired. What it keeps of its place is a face index and a height, which
 * SetPosition turns into a point on the face's axis. Collected reads the same table row for the
 * points and the object to queue.
 */
#include "cube/Goodie.h"

#include "app/Maths.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/Animal.h"
#include "cube/CubeFace.h"
#include "cube/CubeGame.h"
#include "cube/RotaCube.h"
#include "match/GameData.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "render/MatchLinks.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"

namespace {
constexpr float kTumbleSeconds = 0.8f;
// Negative because 0 is itself a valid object id; Collected queues a row's next object when it is
// 0 or more.
constexpr int kNone = -1;

// The competitive attack each attack goodie (42 to 47) sends.
constexpr int kAttackCodes[6] = {99, 100, 101, 105, 102, 103};

// A match for one player is not competitive even without the collaborative flag, so its attack
// goodies give just their points.
bool IsCompetitive() {
    return MatchLinks::CurrentPlayerCount() > 1 && (MatchLinks::CurrentMatchFlags() & MATCH_COLLABORATIVE) == 0;
}
}  // namespace

// clang-format off
const Goodie::Attributes Goodie::s_Attributes[kGoodieCount] = {
    {1, 5, 360, 50, kNone},    {1, 5, 360, 100, kNone},  {1, 5, 360, 100, kNone},  {1, 5, 360, 150, kNone},
    {1, 5, 360, 200, kNone},   {1, 5, 360, 250, kNone},  {1, 5, 360, 300, kNone},  {1, 5, 360, 350, kNone},
    {1, 5, 360, 400, kNone},   {1, 5, 360, 450, kNone},  {1, 5, 360, 500, 54},     {1, 5, 720, 50, kNone},
    {1, 5, 720, 500, kNone},   {1, 5, 720, 150, 53},     {1, 5, 720, 200, 56},     {1, 5, 720, 200, kNone},
    {1, 5, 720, 200, kNone},   {1, 5, 720, 200, kNone},  {1, 5, 720, 200, kNone},  {1, 5, 360, 100, 36},
    {1, 5, 360, 150, 37},      {1, 5, 360, 200, 39},     {1, 5, 360, 250, 38},     {1, 5, 360, 300, 40},
    {1, 5, 360, 150, 41},      {1, 5, 360, 200, 42},     {1, 5, 360, 250, 44},     {1, 5, 360, 300, 43},
    {1, 5, 360, 350, 45},      {1, 5, 360, 400, 46},     {1, 5, 360, 400, 47},     {1, 5, 360, 500, 48},
    {1, 5, 360, 500, 49},      {1, 5, 360, 100, 50},     {1, 5, 360, 200, 51},     {1, 5, 360, 150, 52},
    {1, 1.7f, 360, 250, kNone}, {1, 2.8f, 360, 500, kNone}, {1, 4, 360, 750, kNone}, {1, 5.2f, 360, 1000, kNone},
    {1, 6.3f, 360, 1500, kNone}, {1, 7.5f, 360, 2000, kNone}, {1, 5, 360, 50, kNone}, {1, 5, 360, 100, kNone},
    {1, 5, 360, 150, kNone},   {1, 5, 360, 200, kNone},  {1, 5, 360, 250, kNone},  {1, 5, 360, 300, kNone},
};
// clang-format on

Goodie::Goodie(CubeGame& game, const char* name, RotaCube& cube, int face, float height, int goodie)
    : CubeObject(name), m_FaceIndex(face), m_Goodie(goodie) {
    SetCube(&cube);
    m_fHeight = height;
    // The base class gives even an unknown name an empty model, so m_pModel needs no null test
    // here.
    game.GetScene().AddModelToCubeFrame(*m_pModel, false);
    game.GetScene().AddChildModel(cube.GetOwnModel(), *m_pModel);
    RotaCube::SetOrientationZY(face, m_pModel);
    SetPosition();
}

const Goodie::Attributes& Goodie::GetAttributes(int goodie) {
    return s_Attributes[goodie >= 0 && goodie < kGoodieCount ? goodie : 0];
}

// Replaces the life a carried goodie starts with by the row's. That life also runs during the
// rise: with 5 s of life and 0.8 s of tumbling, about 4.2 s remain for hanging still.
void Goodie::SetTumbling() {
    const Attributes& row = GetAttributes(m_Goodie);
    m_pModel->SetTransparency(1.0f);
    m_State = TUMBLING;
    m_fTumbleTime = kTumbleSeconds * row.tumble;
    m_fLife = row.life;
    // SetStill changes the state alone, so this spin is not stopped when the rise ends.
    m_pModel->SetRotatingAroundAt(row.spin);
}

// A second call returns early, so that a goodie already fading does not have its fade time set
// again.
void Goodie::SetToFade() {
    if (m_State == FADING) return;
    m_State = FADING;
    m_pModel->SetFadeAndRemoveTime(GameParameters::GetGoodieFadeTime());
}

bool Goodie::HasExpired() const { return m_pModel == nullptr || !m_pModel->IsAlive(); }

// Height 0 lies on the face surface, CUBESIZE from the cube's centre; a height of 2 puts the
// goodie at CUBESIZE + 2 along the face's unit vector.
void Goodie::SetPosition() {
    eng::Vec3f p = RotaCube::UnitVector(m_FaceIndex) * (RotaCube::CUBESIZE + m_fHeight);
    m_pModel->SetPositionOffParent(&p);
}

void Goodie::SetPosition(const eng::Vec3f& p) { m_pModel->SetPositionOffParent(&p); }

void Goodie::SetAttachedPosition(float h) {
    m_fHeight = h + 1.0f;
    SetPosition();
}

void Goodie::UpdateLogic(float dt) {
    if (m_State == TUMBLING) {
        // The rise lasts the tumble time exactly: 2.4 object sizes in 0.8 s, whatever the steps.
        m_fHeight += kRiseSpeed * Minimum(dt, m_fTumbleTime);
        // The full dt is taken off even when the rise above used less, so the time may end below
        // zero; hence the test for zero or less.
        m_fTumbleTime -= dt;
        if (m_fTumbleTime <= 0.0f) SetStill();
    }
    SetPosition();
    // Once fading, the life no longer counts; before that it runs down in whichever state this
    // update is called.
    if (m_State != FADING) {
        m_fLife -= dt;
        if (m_fLife <= 0.0f) SetToFade();
    }
}

eng::Vec3f Goodie::WorldPosition() const {
    eng::Vec3f w;
    m_pModel->GetWorldPosition(&w);
    return w;
}

// Order matters little to the score but much to the place: the world position comes from the
// model, so the goodie's model must still exist when this is called.
void Goodie::Collected(CubeFace& face, StackObject& o, SoundEffectPlayer* player) {
    CubeGame& game = face.GetCubeGame();
    const Attributes& row = GetAttributes(m_Goodie);
    // Goodies 42 to 47 index the six codes directly: goodie 45 reads entry 3 and sends 105. The
    // range test keeps the index inside the array.
    if (IsCompetitive() && m_Goodie >= 42 && m_Goodie <= 47) {
        game.SendObject(kAttackCodes[m_Goodie - 42], game.GetPlayer());
        if (player != nullptr) player->PlayStereo(eStereoSendObjectInCollaborative);
    }
    switch (m_Goodie) {
        case 15:
            o.Explode(true, true, StackObject::k_ExplodePieces, StackObject::k_ExplodeSpread,
                      StackObject::k_ExplodeMode);
            // An exploded animal can no longer be matched, so the game is asked to skip its twin.
            if (o.IsKindOf(Animal::GetClassType())) game.Skip(&o);
            game.GetRecord().m_Score.IncObjectsExploded(1);
            game.GetRecord().m_Score.AddPoints(100);
            break;
        // The factors multiply what the object already has, so they add up over several goodies:
        // 1.5 and then 0.5 leave 0.75 of the starting multiplier.
        case 16: o.SetDropMultiplier(o.GetDropMultiplier() * 1.5f); break;
        case 17: o.SetDropMultiplier(o.GetDropMultiplier() * 0.5f); break;
        case 18: o.SetDropMultiplier(o.GetDropMultiplier() * 0.25f); break;
        default: break;
    }
    if (row.next >= 0) game.AddObjectToQueue(row.next, game.GetPlayer());
    eng::Vec3f w = WorldPosition();
    if (player != nullptr) player->PlaySpot(eSpotGoodieCollected, w);
    ParticleSystem::Play(ParticleTemplate::SPARKLY_DUST, &game.GetScene(), w, nullptr);
    game.AddFadingPoints(w, row.points, 0.0f, 0.5f);
    game.GetRecord().m_Statistics.GoodieCollected();
}

void Goodie::PlayAppearSoundEffect(SoundEffectPlayer* player) const {
    if (player == nullptr) return;
    if (m_Goodie >= 15 && m_Goodie <= 18) {
        player->PlaySpot(eSpotMutatorAppears, eng::Vec3f{0, 0, 0});
    } else {
        eng::Vec3f p;
        m_pModel->GetPosition(&p);
        player->PlaySpot(eSpotGoodieAppears, p);
    }
}

void Goodie::PlayExpireSoundEffect(SoundEffectPlayer* player) const {
    // Tested before WorldPosition, which reads the model without a check of its own.
    if (m_pModel == nullptr) return;
    eng::Vec3f w = WorldPosition();
    if (player != nullptr) player->PlaySpot(eSpotGoodieDisappears, w);
    ParticleSystem::Play(ParticleTemplate::POP, m_pModel->GetScene(), w, nullptr);
}
