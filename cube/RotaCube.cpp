/*
 * Keeps six faces in an array ordered by position and turns, shakes and balances them as one cube.
 * A turn request only sets the state; UpdateLogic then moves the angle each frame, and a completed
 * quarter permutes the array while the model keeps its rotation. The faces are updated after the
 * turn, and blasts or a balance they ask for wait until that loop is over. Lookups therefore
 * differ by key: a position changes its face with each turn, while a face's own index does not.
 */
#include "cube/RotaCube.h"

#include <cmath>

#include "app/Maths.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/ContainerTemplates.h"
#include "cube/CubeFace.h"
#include "cube/CubeGame.h"
#include "cube/StackObject.h"
#include "match/GameData.h"
#include "match/GameParameters.h"
#include "render/CubeModel.h"
#include "render/Model.h"

// The columns form inverse pairs (0 and 1, 2 and 3, 4 and 5), which GetNextFace relies on. Column
// 0 sends 0 to 3, 3 to 5, 5 to 1 and 1 to 0, leaving 2 and 4 in place; column 1 undoes it.
const int RotaCube::m_RotationFaceArray[kFaceCount][6] = {
    {3, 1, 0, 0, 4, 2}, {0, 5, 4, 2, 1, 1}, {2, 2, 1, 3, 0, 5},
    {5, 0, 2, 4, 3, 3}, {4, 4, 3, 1, 5, 0}, {1, 3, 5, 5, 2, 4},
};

const eng::Vec3f RotaCube::m_AxisShakeMultipliers[kFaceCount] = {
    {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0},
};

const int RotaCube::m_OtherAxisShake[kFaceCount][kFaceCount] = {
    {0, 1, 1, 1, 1, 2}, {1, 0, 1, 2, 1, 1}, {1, 1, 0, 1, 2, 1},
    {1, 2, 1, 0, 1, 1}, {1, 1, 2, 1, 0, 1}, {2, 1, 1, 1, 1, 0},
};

float RotaCube::m_AxisShake[kShakeSteps][2];

namespace {

// The axis of each turn and the sign of its angle steps.
struct TurnAxis {
    eng::Vec3f axis;
    float sign;
};
// Indexed by State, with no row for STILL, so test for that first. Opposite turns share an axis
// and differ in sign, so an angle whose sign disagrees with the state's means the turn is running
// back.
constexpr TurnAxis kTurnAxes[6] = {
    {{1, 0, 0}, -1.0f}, {{1, 0, 0}, 1.0f}, {{0, 1, 0}, -1.0f}, {{0, 1, 0}, 1.0f}, {{0, 0, 1}, 1.0f}, {{0, 0, 1}, -1.0f},
};

// The two positions on each turn's axis: their faces only spin in place.
constexpr int kAxisPositions[6][2] = {{2, 4}, {2, 4}, {0, 5}, {0, 5}, {1, 3}, {1, 3}};

constexpr float kQuarter = 90.0f;
constexpr float kDegreesToRadians = 0.017453292f;

// Half a sine wave: steps 0 to 8 climb from 10 to 90 degrees, steps 9 to 16 fall from 90 to 20,
// and step 17 stays at 0 so that the last step takes the offset away. The peaks are 0.11 and 0.22.
// Each new cube refills the shared table with the same values.
void FillShakeTable() {
    for (int k = 0; k < RotaCube::kShakeSteps; ++k) {
        int degrees = 0;
        if (k <= 8) {
            degrees = 10 * (k + 1);
        } else if (k <= 16) {
            degrees = 90 - 10 * (k - 9);
        }
        float s = std::sin(static_cast<float>(degrees) * kDegreesToRadians);
        RotaCube::m_AxisShake[k][0] = 0.11f * s;
        RotaCube::m_AxisShake[k][1] = 0.22f * s;
    }
}

void UpdateFace(CubeFace& face, float dt) { face.UpdateModels(dt); }

}  // namespace

// At the start each face's position equals its own index. The cube owns the faces through m_Faces;
// m_Scratch only holds copies of the pointers, so the destructor must not delete through it.
RotaCube::RotaCube(CubeGame& game) : GameObject(nullptr), m_Game(game), m_Faces(kFaceCount), m_Scratch(kFaceCount) {
    for (int i = 0; i < kFaceCount; ++i) m_Faces[i] = new CubeFace(game, *this, i);
    FillShakeTable();
    m_pCubeModel = new CubeModel(GetOwnModel());
    // A balance moves at most this many objects; its room is made with the cube.
    m_BalancePool.reserve(kBalancePoolRoom);
}

RotaCube::~RotaCube() {
    delete m_pCubeModel;
    m_pCubeModel = nullptr;
    for (CubeFace*& face : m_Faces) {
        delete face;
        face = nullptr;
    }
}

Scene* RotaCube::GetScene() { return GetModel()->GetScene(); }

void RotaCube::PlayStereo(int id) const {
    if (SoundEffectPlayer* player = m_Game.GetSoundPlayer()) player->PlayStereo(static_cast<eStereoSoundEffectID>(id));
}

// ---------------------------------------------------------------------------------------------
// Frame

void RotaCube::UpdateLogic(float dt) {
    float step = dt * (GameParameters::GetCubeRotationSpeed() +
                       static_cast<float>(m_iRotationLevel) * GameParameters::GetCubeRotationIncrement());
    if (m_State != STILL) {
        const TurnAxis& turn = kTurnAxes[m_State];
        DoRotation(turn.axis, turn.sign * step);
    }
    // The count starts from zero each frame, so the blasts carried out below are those asked for
    // from here on. AllBomb adds whole ones, which a float holds exactly, so the countdown ends at
    // exactly 0.
    m_fPendingAllBombs = 0.0f;
    for (CubeFace* face : m_Faces) face->UpdateLogic(dt);
    while (m_fPendingAllBombs != 0.0f) {
        ReverseSmartBomb();
        m_fPendingAllBombs -= 1.0f;
    }
    // The balance affector asks while its face walks its stack; the stacks change here, once
    // every face is done and the expiry passes have removed what went.
    if (m_bBalanceRequested) {
        m_bBalanceRequested = false;
        BalanceCube();
    }
    if (!m_bShakeDone) UpdateShake();
}

void RotaCube::UpdateAllModels(float dt) {
    GetModel()->Update(dt);
    ForEach(m_Faces, Updater<CubeFace>(dt, UpdateFace));
}

// ---------------------------------------------------------------------------------------------
// Turning

bool RotaCube::Rotate(State s, State opposite) {
    // A second request for the running turn is refused, so it neither queues nor repeats the
    // sound. The angle is left alone, which lets a reversal start from where the cube stands.
    if (m_State != STILL && m_State != opposite) return false;
    m_State = s;
    PlayStereo(eStereoCubeTurns);
    return true;
}

void RotaCube::RotateUp() { Rotate(ROTATE_UP, ROTATE_DOWN); }
void RotaCube::RotateDown() { Rotate(ROTATE_DOWN, ROTATE_UP); }
void RotaCube::RotateLeft() { Rotate(ROTATE_LEFT, ROTATE_RIGHT); }
void RotaCube::RotateRight() { Rotate(ROTATE_RIGHT, ROTATE_LEFT); }
void RotaCube::RotateUpZ() { Rotate(ROTATE_UP_Z, ROTATE_DOWN_Z); }
void RotaCube::RotateDownZ() { Rotate(ROTATE_DOWN_Z, ROTATE_UP_Z); }

// Cuts the step so that the angle stops exactly on a quarter or on 0. At 85 with a step of 10,
// delta becomes 5 and the turn completes; at 5 with a step of -10, delta becomes -5 and the cube
// is back where it began.
bool RotaCube::DoRotation(const eng::Vec3f& axis, float delta) {
    float a = m_fAngle;
    if (a > 0.0f) {
        if (a + delta > kQuarter) {
            delta = kQuarter - a;
        } else if (a + delta < 0.0f) {
            delta = -a;
        }
    } else if (a < 0.0f) {
        if (a + delta < -kQuarter) {
            delta = -kQuarter - a;
        } else if (a + delta > 0.0f) {
            delta = -a;
        }
    }
    GetModel()->AddRotation(&axis, delta);
    m_fAngle += delta;
    if (std::fabs(m_fAngle) >= kQuarter) {
        // The permutation needs the turn's state, so it must come before the reset to STILL.
        RotateFaces(m_State);
        m_fAngle = 0.0f;
        m_State = STILL;
        return false;
    }
    if (m_fAngle == 0.0f) {
        // A reversed turn has come back (or a turn met a frame of no time): no permutation.
        m_State = STILL;
        return false;
    }
    return true;
}

bool RotaCube::IsAligned(int position) const {
    if (m_State == STILL) return true;
    if (position == kAxisPositions[m_State][0] || position == kAxisPositions[m_State][1]) return true;
    // A turn just asked for still has angle 0 until the next UpdateLogic moves it.
    return m_fAngle == 0.0f;
}

CubeFace* RotaCube::GetCubeFace(int position) const {
    if (!IsFaceNumber(position)) return nullptr;
    if (m_State == STILL || std::fabs(m_fAngle) <= 45.0f) return m_Faces[position];
    return m_Faces[GetNextFace(position)];
}

// Searches the turn's column for the row that leads to position. For ROTATE_UP and position 3, row
// 0 holds 3, so the answer is 0.
int RotaCube::GetNextFace(int position) const {
    if (m_State == STILL) return 0;
    // A reversed turn runs its angle back: the faces stand where the turn it reverses put
    // them, so that turn's table says which face is nearest the position.
    int turn = m_State;
    // With state ROTATE_DOWN (sign 1) and angle -60 the product is negative, so turn 1 becomes 0
    // and the ROTATE_UP column is searched. This needs opposite turns to differ only in the lowest
    // bit.
    if (m_fAngle * kTurnAxes[m_State].sign < 0.0f) turn ^= 1;
    for (int j = 0; j < kFaceCount; ++j) {
        if (m_RotationFaceArray[j][turn] == position) return j;
    }
    return 0;
}

CubeFace* RotaCube::GetLockedCubeFace(int index) const {
    for (CubeFace* face : m_Faces) {
        if (face->GetIndex() == index) return face;
    }
    return nullptr;
}

bool RotaCube::RotateFaces(State s) {
    if (s == STILL) return false;
    // The copy is needed because a write in place would overwrite faces not yet moved.
    m_Scratch = m_Faces;
    for (int j = 0; j < kFaceCount; ++j) m_Faces[m_RotationFaceArray[j][s]] = m_Scratch[j];
    return true;
}

// Takes a face's own index, not a position, since the matrix rows turn with the cube. Opposite
// faces (0 and 5, 1 and 3, 2 and 4) use the same row negated; any other index gives a zero vector.
void RotaCube::GetFaceNormal(int index, eng::Vec3f& out) const {
    const eng::Matrix4f& m = *GetModel()->GetMatrix();
    switch (index) {
        case 0: out = m.Row(1); break;
        case 1: out = m.Row(2); break;
        case 2: out = m.Row(0); break;
        case 3: out = -m.Row(2); break;
        case 4: out = -m.Row(0); break;
        case 5: out = -m.Row(1); break;
        default: out = eng::Vec3f{}; break;
    }
}

// ---------------------------------------------------------------------------------------------
// Shake and juggle

void RotaCube::SetShake(int face, bool big) {
    // A running shake is not restarted, and one moving face is enough to refuse a new one. The
    // number is the face's own index, as UpdateShake compares it with GetIndex and turns its
    // direction by the cube's matrix.
    if (!m_bShakeDone || !IsFaceNumber(face)) return;
    for (const CubeFace* f : m_Faces) {
        if (!f->IsStill()) return;
    }
    m_iShakeFace = face;
    m_iShakeStep = 0;
    m_bShakeDone = false;
    m_bBigShake = big;
}

// Plays one table entry per call, whatever the frame time, so a full shake lasts 18 updates. For a
// small shake of face 0 at its peak, the cube's offset is 0.11 along its own negative y; faces 1
// to 4 are passed (0, 0.11, 0), against it, and face 5 is passed (0, -0.11, 0), along with it.
// Face 0 itself gets no call.
void RotaCube::UpdateShake() {
    const eng::Vec3f& v = m_AxisShakeMultipliers[m_iShakeFace];
    // The recoil is a direction: turned with the cube, without the offset of the last step.
    eng::Vec3f w = v.TransformVector(*GetModel()->GetMatrix());
    float a = m_AxisShake[m_iShakeStep][m_bBigShake ? 1 : 0];
    eng::Vec3f offset = w * a;
    GetModel()->SetPositionOffParent(&offset);
    for (CubeFace* face : m_Faces) {
        int d = m_OtherAxisShake[m_iShakeFace][face->GetIndex()];
        if (d == 1) {
            eng::Vec3f s = -v * a;
            face->Shake(s.x, s.y, s.z);
        } else if (d == 2) {
            eng::Vec3f s = v * a;
            face->Shake(s.x, s.y, s.z);
        }
    }
    ++m_iShakeStep;
    // The step has already been advanced, so the sound comes just after entry 8, the first at full
    // amplitude.
    if (m_iShakeStep == 9) {
        if (SoundEffectPlayer* player = m_Game.GetSoundPlayer()) {
            eng::Vec3f where;
            GetModel()->GetWorldPosition(&where);
            player->PlaySpot(eSpotFeather, where);
        }
    }
    if (m_iShakeStep >= kShakeSteps) m_bShakeDone = true;
}

static void Juggle(RotaCube& cube, const std::vector<CubeFace*>& faces, int direction, bool& started) {
    for (CubeFace* face : faces) {
        if (!cube.IsShaking()) {
            if (face->Shuffle(direction)) started = true;
        } else {
            // EndShake only jumps to the last entry, and IsShaking stays true until UpdateShake
            // plays it. A juggle asked for during a shake therefore cuts the shake short and
            // shuffles no face.
            cube.EndShake();
        }
    }
}

void RotaCube::JuggleUp() {
    bool started = false;
    Juggle(*this, m_Faces, 1, started);
    if (started) PlayStereo(eStereoJuggle);
}

void RotaCube::JuggleDown() {
    bool started = false;
    Juggle(*this, m_Faces, 2, started);
    if (started) PlayStereo(eStereoJuggle);
}

// ---------------------------------------------------------------------------------------------
// Power-up levels

void RotaCube::IncGravitySpeed() { m_iGravityLevel = Minimum(m_iGravityLevel + 1, kMaxPowerLevel); }

void RotaCube::IncRotationSpeed() { m_iRotationLevel = Minimum(m_iRotationLevel + 1, kMaxPowerLevel); }

// The speed starts at 1.0, so about twelve power-ups reach the cap of 1.3.
void RotaCube::IncJuggleSpeed() { m_fJuggleSpeed = Minimum(m_fJuggleSpeed + 0.025f, kMaxJuggleSpeed); }

void RotaCube::FireBullets() {
    for (CubeFace* face : m_Faces) face->AddGoodie(15, face->GetStackHeight());
}

// ---------------------------------------------------------------------------------------------
// Cube-wide operations

void RotaCube::SmartBomb() { ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::ExplodeStackBottom)); }

// Also carries out the blasts queued by AllBomb, one call for each.
void RotaCube::ReverseSmartBomb() { ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::ExplodeStackTop)); }

void RotaCube::Expand() {
    // One face still expanded blocks the whole call, so no face is given a second expander.
    if (IsExpanded()) return;
    ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::AddExpander));
    PlayStereo(eStereoExpanderAppears);
}

void RotaCube::HighLight(bool on) {
    for (CubeFace* face : m_Faces) face->HighLight(on);
}

void RotaCube::ClearGoodies() { ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::ClearGoodies)); }

void RotaCube::ClearJuggleBalls() { ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::ClearJuggleBall)); }

void RotaCube::FadeOutGoodies() { ForEach(m_Faces, MemberFunctionTemplate<CubeFace>(&CubeFace::FadeOut)); }

void RotaCube::Explode() {
    if (Model* body = m_pCubeModel->GetBody()) body->Explode(128, 0.08f, 1);
    for (CubeFace* face : m_Faces) face->ExplodeStack(128);
}

// Pools what each face holds above the average, then fills the faces below it and gives the
// remainder out one by one. Stacks of 5, 3, 0, 0, 0 and 0 make 8: average 1, remainder 2. Four and
// two objects are pooled, and the result is 2, 2, 1, 1, 1, 1. The pool is emptied from its back,
// so the last object taken is the first placed.
void RotaCube::BalanceCube() {
    int count[kFaceCount];
    int total = 0;
    for (int i = 0; i < kFaceCount; ++i) {
        count[i] = m_Faces[i]->CountStack(AllObjects);
        total += count[i];
    }
    int avg = total / kFaceCount;
    int rem = total - kFaceCount * avg;
    m_BalancePool.clear();
    for (int i = 0; i < kFaceCount; ++i) {
        while (count[i] > avg) {
            StackObject* o = m_Faces[i]->PopFirst();
            // A face may give up fewer objects than its count promised; the pool is then short,
            // and pushLast copes by returning false.
            if (o == nullptr) break;
            m_BalancePool.push_back(o);
            --count[i];
        }
    }
    // Each push takes its object off the pool: one object lands on one face only.
    auto pushLast = [this](CubeFace& face) {
        if (m_BalancePool.empty()) return false;
        face.Push(m_BalancePool.back());
        m_BalancePool.pop_back();
        return true;
    };
    for (int i = 0; i < kFaceCount; ++i) {
        while (count[i] < avg && pushLast(*m_Faces[i])) ++count[i];
        if (rem > 0 && pushLast(*m_Faces[i])) --rem;
    }
    // Nothing stays behind (only a pop that came back short could leave some): back where
    // the pool has room, the last face.
    while (!m_BalancePool.empty()) pushLast(*m_Faces[kFaceCount - 1]);
}

float RotaCube::GetMinHeight(const StackObject* o) const {
    if (o == nullptr) return 0.0f;
    // In state 3 the face is found by its own index, which turns do not change. Otherwise it is
    // found by position, so past 45 degrees of a turn the answer comes from the face being brought
    // there.
    CubeFace* face = o->GetState() == 3 ? GetLockedCubeFace(o->GetFaceIndex()) : GetCubeFace(o->GetAxis());
    return face != nullptr ? face->GetMinHeight(o) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Queries

int RotaCube::CountStacks() const {
    int n = 0;
    for (const CubeFace* face : m_Faces) n += face->CountStack(AllObjects);
    return n;
}

namespace {
struct FaceBalanceTest {
    // Negative means no face has been seen yet; the first face sets the count the others must
    // match.
    int count = -1;
    bool balanced = true;
    void operator()(const CubeFace* face) {
        int n = face->CountStack(AllObjects);
        if (count < 0) {
            count = n;
        } else if (n != count) {
            balanced = false;
        }
    }
};
}  // namespace

// Gives the common stack height, or -1 when the heights differ. Six empty stacks are balanced and
// give 0, so do not read 0 as failure.
int RotaCube::GetBalanceState() const {
    FaceBalanceTest test = ForEachConst(m_Faces, FaceBalanceTest{});
    return test.balanced ? test.count : -1;
}

bool RotaCube::IsClear() const {
    return IsEvery(m_Faces, [](const CubeFace* f) { return f->IsClear(); });
}

bool RotaCube::IsReduced() const {
    return IsEvery(m_Faces, [](const CubeFace* f) { return f->IsReduced(); });
}

bool RotaCube::IsExpanded() const {
    return IsAny(m_Faces, [](const CubeFace* f) { return f->IsExpanded(); });
}

// Returns the animal's id when each face holds exactly one object and they share the same id.
// Animal 0 is a valid result, so callers must compare with -1; six equal objects that are not
// animals also give -1.
int RotaCube::CheckForZebraBonus() const {
    int id = -1;
    for (const CubeFace* face : m_Faces) {
        if (face->CountStack(AllObjects) != 1) return -1;
        const StackObject* top = face->GetTopOfStack();
        if (top == nullptr) return -1;
        if (id < 0) {
            id = top->GetId();
        } else if (top->GetId() != id) {
            return -1;
        }
    }
    return id >= 0 && id <= 35 ? id : -1;
}

bool RotaCube::CheckForJuggleBallBonus() const {
    return IsEvery(m_Faces, [](const CubeFace* f) { return f->WasJuggleBallCollected(); });
}

void RotaCube::CheckForClearBonuses(CubeGame& game) {
    bool anyCleared = false;
    eng::Vec3f point;
    Statistics& statistics = game.GetRecord().m_Statistics;
    for (CubeFace* face : m_Faces) {
        // Only a face that became clear in this update counts, so a cube that stays empty earns
        // nothing again.
        if (face->WasClearBeforeUpdate() || !face->IsClear()) continue;
        anyCleared = true;
        statistics.CubeFaceCleared();
        face->GetNormal(point);
        face->ProduceJuggleBallBonus();
    }
    if (!anyCleared) return;
    if (IsClear()) {
        PlayStereo(eStereoCubeClears);
        game.AddFadingPoints(eng::Vec3f{0, 0, 0}, 200, 5.0f, 1.0f);
        statistics.CubeCleared();
        // Each position gets a different id, from 36 at position 0 to 41 at position 5.
        for (int i = 0; i < kFaceCount; ++i) m_Faces[i]->AddGoodie(36 + i, -1.0f);
    } else {
        // When several faces clear together without emptying the cube, the 200 points are added
        // once, at the normal of the last one found.
        game.AddFadingPoints(point, 200, 2.0f, 1.0f);
    }
}
