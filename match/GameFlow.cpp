// Game: the object flow (sending, launching, falling, landing), the player's moves, attacks
// from other players, points and the balance, zebra and juggle-ball bonuses, the flying heads
// and the previews of the next objects.
#include <cstdio>

#include "audio/SoundEffectIds.h"
#include "cube/Animal.h"
#include "cube/CubeFace.h"
#include "cube/Goodie.h"
#include "cube/ObjectGenerator.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "engine/math.h"
#include "engine/nodes.h"
#include "engine/traversal.h"
#include "input/Controller.h"
#include "match/Game.h"
#include "match/GameLevel.h"
#include "match/GameManager.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "render/AlchemyUtils.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelHead.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

bool HasFlag(int flag) { return (GameManager::Get().m_iMatchFlags & flag) != 0; }
int NumPlayers() { return GameManager::Get().GetNumPlayers(); }

// Null and objects of other classes both give nullptr, so callers need a single test before they
// use animal-only methods.
Animal* AsAnimal(StackObject* object) {
    return object != nullptr && object->IsKindOf(Animal::GetClassType()) ? Animal::Cast(object) : nullptr;
}

eng::Vec3f WorldPosition(StackObject& object) {
    eng::Vec3f w;
    if (Model* model = object.GetModel()) model->GetWorldPosition(&w);
    return w;
}

eng::Vec3f CubeModelPosition(RotaCube* cube) {
    eng::Vec3f p;
    if (cube != nullptr && cube->GetModel() != nullptr) cube->GetModel()->GetPosition(&p);
    return p;
}

// The balance-caption colours, by step.
const float k_BalanceColours[6][4] = {
    {1.0f, 0.5216f, 0.4627f, 1}, {0.9647f, 0.5255f, 0.898f, 1}, {1, 1, 0.7529f, 1},
    {0.7529f, 0.7529f, 1, 1},    {0.4353f, 0.4784f, 1, 1},      {0.7529f, 1, 0.7529f, 1},
};

}  // namespace

// True while the object has not been dropped yet; UpdateCurrentObject uses this to choose the
// object the player can still accelerate.
bool IsObjectUnlocked(StackObject* object) { return object != nullptr && !object->HasBeenDropped(); }

void ExplodeStackObject(StackObject* object) {
    if (object != nullptr) object->Explode(true, true, 42, 0.08f, 1);
}

// Runs for the whole flight list on each update, so a spin set elsewhere lasts until the next
// update, and a dropped object stops turning.
void SetFallingObjectSpin(StackObject* object) {
    if (object == nullptr) return;
    object->SetRotation(object->HasBeenDropped() ? 0.0f : GameParameters::GetFallingObjectSpinSpeed());
}

// ---------------------------------------------------------------------------------------------
// Axes and queue

int Game::GetNextAxis() {
    // Hands out the level's axis table as an endless ring. With 4 entries and the cursor at 3, the
    // call returns entry 3 and puts the cursor back to 0.
    GameLevel* level = GetLevel();
    if (level == nullptr || level->GetNumberOfAxes() <= 0) return 0;
    const int n = level->GetNumberOfAxes();
    // The cursor outlives a level, and the next level may have a shorter table, so a stale cursor
    // restarts at the first entry.
    if (m_iAxisCursor < 0 || m_iAxisCursor >= n) m_iAxisCursor = 0;
    const int axis = level->GetAxisEntry(m_iAxisCursor);
    m_iAxisCursor = (m_iAxisCursor + 1) % n;
    return axis;
}

int Game::PeekNextAxis(int n) const { return PeekNextAxis(GetLevel(), n); }

// Looks ahead without moving the cursor: n = 0 is the axis GetNextAxis hands out next. With 4
// entries, cursor 3 and n = 2, the index is 5 % 4 = 1.
int Game::PeekNextAxis(const GameLevel* level, int n) const {
    if (level == nullptr || level->GetNumberOfAxes() <= 0) return 0;
    const int count = level->GetNumberOfAxes();
    int i = (m_iAxisCursor + n) % count;
    // In C++ the remainder of a negative number is not positive, so a negative sum is shifted back
    // into the table.
    if (i < 0) i += count;
    return level->GetAxisEntry(i);
}

// A position outside the table falls back to slot 0. With more than one player the stack limit
// plays no part in the choice of table.
const eng::Vec3f& Game::GetIncomingPosition(int position) const {
    if (position < 0 || position >= k_Positions) position = 0;
    if (NumPlayers() > 1) return s_MultiIncomingPositions5[position];
    if (m_iStackLimit <= 5) return s_IncomingPositions5[position];
    if (m_iStackLimit == 6) return s_IncomingPositions6[position];
    return s_IncomingPositions7[position];
}

float Game::GetIncomingSize(int stackLimit) const {
    if (stackLimit <= 5) return 0.5f;
    if (stackLimit == 6) return 0.6f;
    return 0.7f;
}

bool Game::IsGeneratorEmpty() const { return m_pGenerator->IsEmpty(); }

// An empty queue is not enough: objects may still be on their way down, and the cube may still
// have a reduction to finish. A game without a cube never counts as finished.
bool Game::IsFinishedStacking() const {
    return m_pGenerator->IsEmpty() && m_ObjectsInFlight.empty() && m_pCube != nullptr && m_pCube->IsReduced();
}

float Game::GetObjectSpeed() const { return m_fStartSpeed * m_Speed.GetSpeedFactor(); }

void Game::AddObjectToQueue(int id, int player) { m_pGenerator->Push(id, player); }

void Game::Skip(StackObject* animal) { GameManager::Get().Skip(this, animal); }

void Game::SendObject(int kind, int owner) { GameManager::Get().SendObject(*this, kind, owner); }

// ---------------------------------------------------------------------------------------------
// Sending and launching

void Game::SendNextObject() {
    // While sending is suspended the stage cannot be marked complete either, because that test
    // sits further down in this method.
    if (m_bSendingSuspended) return;
    if (StackObject* object = m_pGenerator->Pop()) {
        // A fresh object withdraws an earlier completion, which matters when AddObjectToQueue
        // refills a queue that had already run dry.
        m_bStageComplete = false;
        m_pRecord->m_Statistics.ObjectCreated();
        AddNewFallingObject(*object, GetNextAxis());
        object->SetFalling();
        object->SetCube(m_pCube);
        return;
    }
    // Reached only with an empty queue. UpdateObjects keeps calling this method when there is
    // nothing left to send, and that repeated call is what notices the end of the stage. In a
    // collaborative match both games must have finished, unless there is no partner.
    if (HasFlag(MATCH_COLLABORATIVE)) {
        Game* partner = GameManager::Get().GetCollaborator(this);
        if (IsFinishedStacking() &&
            (partner == nullptr || (partner->IsFinishedStacking() && partner->IsGeneratorEmpty()))) {
            m_bStageComplete = true;
        }
    } else if (IsFinishedStacking()) {
        m_bStageComplete = true;
    }
}

// Common entry to flight for queued objects and for attacks. It restarts the spawn timer, so an
// object dropped in by another player also delays the next one from the queue.
void Game::AddNewFallingObject(StackObject& object, int axis) {
    object.PlayNewObjectSoundEffect(GetSoundPlayer());
    SetSpawnTimer();
    object.SetAxis(axis);
    object.SetFaceIndex(axis);
    // The launch distance is counted in object sizes, so a distance of 10 starts the object ten
    // sizes up.
    object.SetHeight(StackObject::GetSize() * static_cast<float>(m_iLaunchDistance));
    object.SetFalling();
    object.SetCube(m_pCube);
    if (Model* model = object.GetModel()) {
        RotaCube::SetOrientationZY(axis, model);
        m_pScene->AddModelToCubeFrame(*model, false);
    }
    // New objects go to the back, which keeps the list ordered by age. GetMinHeight and
    // UpdateCurrentObject both rely on that order.
    m_ObjectsInFlight.push_back(&object);
    m_pRecord->m_Score.IncObjectsDropped();
    m_pRecord->m_Statistics.ObjectDropped();
}

// Bypasses the queue but still takes an axis from the shared cursor, so the queued objects after
// it move on by one axis. ObjectCreated is not counted here, only the drop.
void Game::DropIncoming(int kind, int owner) {
    StackObject* object = StackObject::Create(ObjectGenerator::GetObjectName(kind), kind, owner);
    if (object == nullptr) return;
    AddNewFallingObject(*object, GetNextAxis());
}

// ---------------------------------------------------------------------------------------------
// Objects in flight

float Game::GetMinHeight(const StackObject* object) {
    // Gives the lowest height the object may fall to, so that objects on one axis queue up instead
    // of overlapping. Zero is the answer for null, for an object that is not falling and for one
    // outside the flight list.
    if (object == nullptr || !object->IsFalling()) return 0.0f;
    StackObject* nearest = nullptr;
    bool listed = false;
    for (StackObject* other : m_ObjectsInFlight) {
        if (other == object) {
            listed = true;
            break;
        }
        // Later matches overwrite earlier ones, leaving the last object launched before this one
        // on the same axis. For axes 2, 0, 2 the third object rests one size above the first, and
        // the second is ignored.
        if (other->GetAxis() == object->GetAxis()) nearest = other;
    }
    if (!listed) return 0.0f;
    if (nearest != nullptr) return nearest->GetHeight() + StackObject::GetSize();
    // With nobody ahead on the axis, the cube sets the limit.
    return m_pCube != nullptr ? m_pCube->GetMinHeight(object) : 0.0f;
}

void Game::UpdateObjects(float dt) {
    if (m_pCube == nullptr) return;
    // 1. Speeds, the cube's logic, every object's logic and spin.
    const float speed = GetObjectSpeed();
    for (StackObject* object : m_ObjectsInFlight) object->SetSpeed(speed);
    m_pCube->UpdateLogic(dt);
    for (StackObject* object : m_ObjectsInFlight) object->UpdateLogic(dt);
    // Must follow the logic update and precede the landing pass, which may replace this spin with
    // the matching spin before the models are updated.
    for (StackObject* object : m_ObjectsInFlight) SetFallingObjectSpin(object);

    // 2. Each object in list order; one that leaves the list leaves the next in its place.
    for (size_t i = 0; i < m_ObjectsInFlight.size();) {
        StackObject* object = m_ObjectsInFlight[i];
        // The size before this step is kept so that the end of the loop can tell whether the
        // object was removed.
        const size_t count = m_ObjectsInFlight.size();
        if (object->IsFalling()) {
            // A locked object is looked up by its own face index, since it belongs to that face;
            // an unlocked one is looked up by the axis it falls along.
            const bool locked = object->GetState() == StackObject::LOCKED;
            CubeFace* face =
                locked ? m_pCube->GetLockedCubeFace(object->GetFaceIndex()) : m_pCube->GetCubeFace(object->GetAxis());
            if (face == nullptr) {
                ++i;
                continue;
            }
            bool nowLocked = locked;
            if (!locked) {
                // The request is raised in UpdatePlayerMoves and used up here. If no object is
                // being steered, it stays pending until there is one.
                if (object == m_pCurrentObject && m_bAccelerateRequested) {
                    const eng::Vec3f w = WorldPosition(*object);
                    PlaySpot(eSpotFObjAccelerates, w);
                    ParticleSystem::Play(3, m_pScene, w, nullptr);
                    // The acceleration multiplies the drop multiplier the object already has
                    // instead of replacing it.
                    object->Drop(object->GetDropMultiplier() * GameParameters::GetAccelerationMultiplier());
                    m_bAccelerateRequested = false;
                    // The object is no longer the player's to steer; UpdateCurrentObject picks the
                    // next one after this pass.
                    m_pCurrentObject = nullptr;
                }
                // A drop made while the cube is between two positions does not lock yet. The test
                // is repeated on each update until the axis lines up.
                if (object->HasBeenDropped() && m_pCube->IsAligned(object->GetAxis())) {
                    object->SetLocked(*face);
                    nowLocked = true;
                    Animal* animal = AsAnimal(object);
                    if (animal != nullptr && m_iState != STATE_PRESTACKING) {
                        // CreateGoodieFromAnimal reads the animal's face index and height, so it
                        // has to run after SetLocked. During prestacking no goodies are made.
                        animal->AttachGoodie(CreateGoodieFromAnimal(*animal));
                    }
                }
            }
            const float stackHeight = face->GetStackHeight();
            // The stack may have grown past the object since the last update, so the object is
            // lifted first and the landing test below then sees its new height.
            if (stackHeight > object->GetHeight()) object->PushToHoldingHeight(stackHeight);
            const bool aligned = nowLocked || m_pCube->IsAligned(object->GetAxis());
            // Touching the stack is not enough to land: the face must accept objects and the axis
            // must be aligned. Until then the object stays in flight and is tested again on the
            // next update.
            if (stackHeight >= object->GetHeight() && face->IsOkayToStack() && aligned) {
                // The object leaves the flight list before the face receives it, so it is not in
                // both places. It is not deleted here, unlike the ascending and exploding objects
                // below.
                RemoveFromFlight(object);
                face->StackFallingObject(object);
            } else {
                if (aligned) {
                    face->CheckForGoodieCollision(*this, *object);
                    face->CheckForJuggleBallCollision(*this, *object);
                }
                Animal* animal = AsAnimal(object);
                // Only animals that are not locked yet look for matches, and only when the face
                // reports at least one. A frozen face gets a different sound, but the spin is the
                // same.
                if (animal != nullptr && !nowLocked && face->SetMatchingObjects(*animal) > 0) {
                    if (face->IsFrozen()) {
                        animal->PlayUngreyChanceSound(GetSoundPlayer());
                    } else {
                        animal->PlayMatchingAnimalSound(GetSoundPlayer());
                    }
                    animal->SetRotation(GameParameters::GetFallingMatchSpinSpeed());
                }
            }
        } else if (object->IsAscending()) {
            // An ascending object is deleted once it has risen above height 9, since it has no
            // face to land on.
            if (object->GetHeight() > 9.0f) {
                RemoveFromFlight(object);
                delete object;
            }
        } else if (object->IsExploding() && object->IsExpired()) {
            RemoveFromFlight(object);
            delete object;
        }
        // With 5 objects and i = 2, a removal leaves 4 and the old fourth object now sits at index
        // 2, so i must not move or that object would miss its turn.
        if (m_ObjectsInFlight.size() >= count) ++i;
    }

    // 3. A dead face ends the game.
    for (int p = 0; p < k_Positions; ++p) {
        CubeFace* face = m_pCube->GetCubeFace(p);
        if (face != nullptr && face->IsDead()) {
            // Returns at once, so after a game over nothing more is sent and no models are updated
            // in this call.
            GameOver();
            return;
        }
    }

    // 4. The steered object and the sending rule.
    if (m_iState != STATE_PRESTACKING) {
        // Comes after the landing pass, which may have deleted objects, so the current and marked
        // pointers are chosen afresh from those still in the list.
        UpdateCurrentObject();
        // A single player never waits in front of an empty sky: the next object comes without
        // regard to the timer. With several players the timer below still applies.
        if (m_ObjectsInFlight.empty() && NumPlayers() == 1) {
            SendNextObject();
        } else if (static_cast<int>(m_ObjectsInFlight.size()) < m_iConcurrentLimit) {
            // The timer runs only while there is room. With a limit of 2 and two objects in flight
            // it stands still, and it continues when one of them leaves.
            m_SpawnTimer.Advance(dt);
            if (m_SpawnTimer.IsFinished()) SendNextObject();
        }
    }

    // 5. Models.
    if (m_pCube == nullptr) return;
    m_pCube->UpdateAllModels(dt);
    if (m_pMarker != nullptr) m_pMarker->Update(dt);
    for (StackObject* object : m_ObjectsInFlight) object->UpdateModel(dt);
}

// The steered object is the oldest one not yet dropped. The marker follows its position on each
// update but is turned only when another object takes over.
void Game::UpdateCurrentObject() {
    StackObject* current = nullptr;
    for (StackObject* object : m_ObjectsInFlight) {
        if (IsObjectUnlocked(object)) {
            current = object;
            break;
        }
    }
    m_pCurrentObject = current;
    if (current != nullptr && current != m_pMarkedObject && m_pMarker != nullptr) {
        RotaCube::SetOrientationZY(current->GetAxis(), m_pMarker);
    }
    m_pMarkedObject = current;
    if (m_pMarker == nullptr) return;
    if (current != nullptr && current->GetModel() != nullptr) {
        eng::Vec3f p;
        current->GetModel()->GetPosition(&p);
        m_pMarker->SetPosition(&p);
    } else {
        m_pMarker->SetPosition(&s_vOffScreen);
    }
}

// ---------------------------------------------------------------------------------------------
// The player's moves and attacks

void Game::UpdatePlayerMoves() {
    if (m_pController == nullptr || m_pCube == nullptr) return;
    Controller& c = *m_pController;
    if (c.IsFunctionActive(Controller::CF_SELECT)) {
        c.DeActivateFunction(Controller::CF_SELECT);
        // Only a note for UpdateObjects, which does the drop when it reaches the current object.
        m_bAccelerateRequested = true;
    }
    if (c.IsFunctionActive(Controller::CF_SMART_BOMB)) {
        c.DeActivateFunction(Controller::CF_SMART_BOMB);
        if (HasSmartBomb()) UseSmartBomb();
    }
    // One turn at most per call, and the order of the tests decides between keys held together:
    // left wins over up, up over right. Juggling is tested separately and can accompany a turn.
    if (c.IsFunctionActive(Controller::CF_LEFT)) {
        m_pCube->RotateLeft();
    } else if (c.IsFunctionActive(Controller::CF_UP)) {
        m_pCube->RotateUp();
    } else if (c.IsFunctionActive(Controller::CF_TURN_UP)) {
        m_pCube->RotateUpZ();
    } else if (c.IsFunctionActive(Controller::CF_RIGHT)) {
        m_pCube->RotateRight();
    } else if (c.IsFunctionActive(Controller::CF_DOWN)) {
        m_pCube->RotateDown();
    } else if (c.IsFunctionActive(Controller::CF_TURN_DOWN)) {
        m_pCube->RotateDownZ();
    }
    if (c.IsFunctionActive(Controller::CF_JUGGLE_UP)) {
        m_pCube->JuggleUp();
    } else if (c.IsFunctionActive(Controller::CF_BACK)) {
        m_pCube->JuggleDown();
    }
}

void Game::UseSmartBomb() {
    if (m_pCube == nullptr) return;
    // The count is lowered without a test, so callers must check HasSmartBomb first, as
    // UpdatePlayerMoves does.
    --m_iSmartBombs;
    m_pCube->SmartBomb();
    PlayStereo(eStereoSmartBombExplosion);
}

void Game::ReceiveObject(int kind, int owner) {
    // A game that is ending has no cube any more: attacks find nothing to hit.
    if (IsFinishingState() || m_pCube == nullptr) return;
    // Kinds below 36 are objects that simply fall. Higher numbers are effects and come with a
    // flash, even when the switch has no case for them.
    if (kind < 36) {
        DropIncoming(kind, owner);
        return;
    }
    PlayFlash();
    switch (kind) {
        // The one effect that also drops something: kind 99 arrives as an object of kind 104.
        case 99: DropIncoming(104, owner); break;
        case 100: DecreaseSpeed(); break;
        case 101: IncreaseAxes(); break;
        case 102: IncreaseSpeed(); break;
        case 103: IncreaseConcurrentObjects(); break;
        case 105: ExpandCube(); break;
        default: break;
    }
}

void Game::IncreaseConcurrentObjects() {
    // The limit rises only if no boost is running; a second attack just restarts the time. From a
    // limit of 2, two quick attacks give 3, not 4.
    if (m_BoostTimer.IsFinished()) ++m_iConcurrentLimit;
    m_BoostTimer.Set(k_BoostSeconds);
}

void Game::ExpandCube() {
    if (m_pCube != nullptr) m_pCube->Expand();
}

// ---------------------------------------------------------------------------------------------
// Points and bonuses

void Game::AddFadingPoints(const eng::Vec3f& point, int points, float multiplier, float scale) {
    if (points > 0) m_pRecord->m_Score.AddPoints(points);
    // Comes after the scoring, so points earned while the game is ending still count, though no
    // text is made.
    if (IsFinishingState()) return;
    // Cube frame -> world -> view -> projection, then to the 640x480 frame of this player's
    // view (with the perspective division, so the text sits where the point is seen).
    eng::Vec3f p = point;
    if (const eng::Transform* frame = m_pScene->GetCubeFrame()) p = p.TransformPoint(frame->GetMatrix());
    if (const eng::Matrix4f* view = m_pCamera->GetMatrix()) p = p.TransformPoint(*view);
    if (auto* camera = dynamic_cast<AlchemyCamera*>(m_pCamera); camera != nullptr && camera->GetFrustum() != nullptr) {
        const eng::Vec4f clip = eng::Vec4f(p, 1.0f).Transform(camera->GetFrustum()->GetProjectionMatrix());
        // A point at or behind the eye has no usable w; dividing by it would mirror the position
        // or throw it far away.
        if (clip.w > 0.0001f) p = clip.Xyz() / clip.w;
    }
    // Projection space runs from -1 to 1 with y upwards, the screen from 0 with y downwards. On a
    // 640 by 480 screen the point (0, 0.5) lands at x = 320, y = 120.
    const float x = (1.0f + p.x) * GameParameters::GetScreenWidth() / 2.0f;
    const float y = (1.0f - p.y) * GameParameters::GetScreenHeight() / 2.0f;
    char buffer[32];
    float left = x;
    if (points > 0) {
        std::snprintf(buffer, sizeof buffer, "%i", points);
        if (Text* t = m_Texts.Create(buffer, scale, nullptr)) {
            // The left edge is kept so that the multiplier text can line up under the points.
            // Without points it starts at the projected x itself.
            left = x - t->width / 2.0f;
            t->SetPosition(eng::Vec3f{left, y, 0});
            t->age = 0.0f;
            t->lifetime = 2.0f;
            t->velocity = eng::Vec3f{0, -20, 0};
        }
        PlaySpot(eSpotPerformanceMultiplier, point);
    }
    if (multiplier > 0.00001f) {
        // The number is rounded to a whole and padded on the right to four places, so 4 becomes X4
        // followed by three spaces.
        std::snprintf(buffer, sizeof buffer, "X%-4.0f", static_cast<double>(multiplier));
        if (Text* t = m_Texts.Create(buffer, scale, nullptr)) {
            t->SetPosition(eng::Vec3f{left, y + 20.0f, 0});
            t->age = 0.0f;
            t->lifetime = 2.0f;
            t->velocity = eng::Vec3f{0, 20, 0};
            t->SetColour(1.0f, 0.5f, 0.0f, 1.0f);
        }
    }
}

Goodie* Game::AddGoodie(int goodie, int face, float height) {
    if (m_pCube == nullptr) return nullptr;
    // Goodie names start at entry 57 of the object names, so goodie 3 uses name 60.
    return new Goodie(*this, ObjectGenerator::GetObjectName(goodie + 57), *m_pCube, face, height, goodie);
}

Goodie* Game::CreateGoodieFromAnimal(Animal& animal) {
    return AddGoodie(ObjectGenerator::GetGoodieID(animal), animal.GetFaceIndex(), animal.GetHeight());
}

// Pays level * 1000, or 10000 when this balance completes the set of levels from 1 to the stack
// limit. Order does not matter and repeats add nothing to the set, though they still pay. With a
// limit of 5 and levels 1 to 4 seen, level 5 pays 10000 instead of 5000.
void Game::CalculateBalanceBonuses(int level) {
    PlayBalanceBonus();
    const eng::Vec3f point = CubeModelPosition(m_pCube);
    // Level 1 is stored in bit 0. Levels above 9 are left out because the count below reads nine
    // bits.
    if (level >= 1 && level <= m_iStackLimit && level <= 9) m_uBalanceLevelsSeen |= 1u << (level - 1);
    int seen = 0;
    for (int i = 0; i < 9; ++i) seen += (m_uBalanceLevelsSeen >> i) & 1u;
    if (seen == m_iStackLimit) {
        AddFadingPoints(point, 10000, 4.0f, 1.0f);
        // Emptying the set lets the player collect the whole sequence again.
        m_uBalanceLevelsSeen = 0;
        PlayStereo(eStereoBalanceBonusSequence);
    } else {
        AddFadingPoints(point, level * 1000, 4.0f, 1.0f);
        PlayStereo(eStereoBalanceBonus);
    }
}

void Game::PlayBalanceBonus() {
    // A second balance during the caption still scores but does not restart the colours.
    if (m_bBalanceCaptionShowing) return;
    m_iBalanceCaptionStep = 0;
    m_fBalanceCaptionTimer = 0.0f;
    DestroyCaption(m_pBalanceCaption);
    m_pBalanceCaption = m_Texts.Create(Strings::Get(STR_MOXOLAR_BALANCED), 1.0f, nullptr);
    if (m_pBalanceCaption != nullptr) {
        // The caption must not run out by itself; UpdateBalanceBonus decides when it ends.
        m_pBalanceCaption->expiring = false;
        m_pBalanceCaption->velocity = eng::Vec3f{0, 0, 0};
        const float* c = k_BalanceColours[0];
        m_pBalanceCaption->SetColour(c[0], c[1], c[2], c[3]);
        m_pBalanceCaption->SetPosition(
            eng::Vec3f{(GameParameters::GetScreenWidth() - m_pBalanceCaption->width) / 2.0f, 150.0f, 0});
    }
    m_bBalanceCaptionShowing = true;
    if (m_pCube != nullptr) m_pCube->HighLight(true);
}

void Game::UpdateBalanceBonus(float dt) {
    if (!m_bBalanceCaptionShowing) return;
    m_fBalanceCaptionTimer += dt;
    if (m_fBalanceCaptionTimer > 0.15f) {
        // Starting again from zero limits a long frame to one colour step. Six steps of just over
        // 0.15 make the caption last about 0.9 seconds.
        m_fBalanceCaptionTimer = 0.0f;
        ++m_iBalanceCaptionStep;
    }
    // Tested before the table is read, because the colours end at index 5.
    if (m_iBalanceCaptionStep >= 6) {
        StopBalanceBonus();
        return;
    }
    if (m_pBalanceCaption != nullptr) {
        const float* c = k_BalanceColours[m_iBalanceCaptionStep];
        m_pBalanceCaption->SetColour(c[0], c[1], c[2], c[3]);
    }
}

void Game::StopBalanceBonus() {
    // Either sign of a running caption is enough to clean up, so a repeated call does nothing.
    if (!m_bBalanceCaptionShowing && m_pBalanceCaption == nullptr) return;
    m_bBalanceCaptionShowing = false;
    if (m_pCube != nullptr) m_pCube->HighLight(false);
    DestroyCaption(m_pBalanceCaption);
}

// Pays once when the cube's answer changes to a valid kind. The same kind on later updates is
// ignored, and it can pay again only after a different answer in between.
void Game::CheckForZebraBonus(float dt) {
    if (m_fZebraCoolDown > 0.0f) m_fZebraCoolDown -= dt;
    if (m_pCube == nullptr) return;
    const int kind = m_pCube->CheckForZebraBonus();
    if (kind == m_iLastZebraKind) return;
    // Stored before the range test, so an answer that means no bonus is remembered too and makes
    // the next real one count as a change.
    m_iLastZebraKind = kind;
    if (kind < 0 || kind > 35) return;
    const char* name = Strings::Get(static_cast<StringEnums>(kind));
    if (name == nullptr || name[0] == '\0') return;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %s", name, Strings::Get(STR_BONUS));
    if (Text* t = m_Texts.Create(buffer, 1.0f, nullptr)) {
        t->SetPosition(eng::Vec3f{(GameParameters::GetScreenWidth() - t->width) / 2.0f, 200.0f, 0});
        t->age = 0.0f;
        t->lifetime = 2.0f;
        t->velocity = eng::Vec3f{0, -20, 0};
    }
    const eng::Vec3f point = CubeModelPosition(m_pCube);
    AddFadingPoints(point, 5000, 8.0f, 1.0f);
    m_pScene->KillHeads();
    CreateFloatyHead(kind, point);
    CreateFloatyHead(kind, point);
    // Set after both heads are made, because CreateFloatyHead refuses to work while the cool-down
    // is running. It holds back heads, not points.
    m_fZebraCoolDown = 1.0f;
}

// Heads appear in single-player games only. Each flies from the cube's place, converted to world
// space, to an exit point chosen by the scene; a missing name or model just means no head.
void Game::CreateFloatyHead(int animal, const eng::Vec3f& cubePoint) {
    if (NumPlayers() > 1 || m_fZebraCoolDown > 0.0f) return;
    const char* name = ObjectGenerator::GetFloatyHeadName(animal);
    if (name == nullptr) return;
    ModelDefinition* definition = nullptr;
    if (!ModelDefinitionManager::Get().Find(name, definition) || definition == nullptr) return;
    auto* head = new ModelHead(definition);
    eng::Vec3f start;
    m_pScene->CubeSpaceToWorldSpace(start, cubePoint);
    eng::Vec3f end;
    int slot = 0;
    m_pScene->GetExitPoint(end, slot);
    m_pScene->AddModelToRoot(*head, true);
    head->InitialisePosition(slot, start, end);
}

void Game::JuggleBallBonus() {
    PlayStereo(eStereoCubeFaceSequence);
    if (m_pCube != nullptr) m_pCube->ClearJuggleBalls();
    // The display is cleared together with the cube's balls, so the two stay in step.
    m_Hud.ClearBalls();
    if (Text* t = m_Texts.Create(Strings::Get(STR_JUGGLE_BALL_BONUS), 1.0f, nullptr)) {
        t->SetPosition(eng::Vec3f{(GameParameters::GetScreenWidth() - t->width) / 2.0f, 190.0f, 0});
        t->age = 0.0f;
        t->lifetime = 2.0f;
        t->velocity = eng::Vec3f{0, -20, 0};
    }
    // The zero multiplier suppresses the second text.
    AddFadingPoints(eng::Vec3f{0, 2, 0}, 5000, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Previews of the next three objects

void Game::UpdateHud(float dt) {
    m_pGenerator->Update(dt);
    // Rebuilt on each call: every position first shows nothing, then the next three axes claim
    // theirs. If an axis comes up twice, the later object takes the position.
    for (int& index : m_aiPreviewIndexes) index = -1;
    const GameLevel* level = GetLevel();
    for (int n = 0; n < 3; ++n) {
        const int p = PeekNextAxis(level, n);
        if (p >= 0 && p < k_Positions) m_aiPreviewIndexes[p] = n;
    }
    static const float k_Transparency[3] = {1.0f, 0.5f, 0.2f};
    const eng::Vec3f axis{0, 0, 1};
    for (int p = 0; p < k_Positions; ++p) {
        Model* preview = m_apPreviews[p];
        if (preview == nullptr) continue;
        const int n = m_aiPreviewIndexes[p];
        StackObject* queued = n >= 0 ? m_pGenerator->Peek(n) : nullptr;
        // What the preview shows (id, queue index, stack limit): only a change re-places it.
        const int shown = queued == nullptr ? -1 : (queued->GetId() * 4 + n) * 64 + m_iStackLimit;
        // The three values are packed without overlap as long as n is below 4 and the limit below
        // 64. Id 10 at queue index 2 with limit 5 gives (40 + 2) * 64 + 5 = 2693; an empty
        // position is -1.
        if (shown != m_aiPreviewShown[p]) {
            if (queued == nullptr) {
                preview->SetPosition(&s_vOffScreen);
            } else {
                // The geometry is the id's model: cloned only when another id comes up here.
                if (queued->GetId() != m_aiPreviewIds[p]) {
                    preview->CloneGeometry(queued->GetModel());
                    // The id is kept while the preview is off screen, so the same object can
                    // return without another clone.
                    m_aiPreviewIds[p] = queued->GetId();
                }
                preview->SetPosition(&GetIncomingPosition(p));
                preview->SetTransparency(k_Transparency[n]);
                preview->SetScale(GetIncomingSize(m_iStackLimit));
            }
            m_aiPreviewShown[p] = shown;
        }
        // Outside the change test, because the preview has to keep turning while its contents stay
        // the same.
        if (queued != nullptr) preview->RotateAroundVector(axis, 180.0f * dt);
    }
}
