/*
 * Runs one face of the cube: a list of objects from the bottom up, including those still falling
 * onto it, with its goodies, juggle ball and star. A frame merges a matching pair, then either
 * advances a juggle or updates the objects, lets bombs blast and removes what expired; after that
 * it greys the face by its object count and packs the stacked heights. The face owns what its
 * lists hold, and a popped object passes to the caller. Single objects leave through TakeOut,
 * which breaks a merge first, and the list nodes are kept for reuse.
 */
#include "cube/CubeFace.h"

#include <cmath>
#include <numbers>

#include "app/Maths.h"
#include "audio/SoundEffectPlayer.h"
#include "cube/Animal.h"
#include "cube/Blocker.h"
#include "cube/Bomb.h"
#include "cube/ContainerTemplates.h"
#include "cube/CubeGame.h"
#include "cube/Expander.h"
#include "cube/Goodie.h"
#include "cube/JuggleBall.h"
#include "cube/ObjectGenerator.h"
#include "cube/Pickup.h"
#include "cube/RotaCube.h"
#include "match/GameData.h"
#include "match/GameParameters.h"
#include "match/MatchFlags.h"
#include "render/MatchLinks.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"
#include "render/Scene.h"

// Indexed by the face number, so it needs one name for each of the six faces.
const char* const CubeFace::s_JuggleBallNames[6] = {"jugbblu", "jugbred", "jugbgre", "jugbcyn", "jugbmag", "jugbyel"};

namespace {

constexpr int kStacked = 5;

bool IsAnimal(const StackObject& o) { return o.IsKindOf(Animal::GetClassType()); }
bool IsBomb(const StackObject& o) { return o.IsKindOf(Bomb::GetClassType()); }
bool IsPickup(const StackObject& o) { return o.IsKindOf(Pickup::GetClassType()); }
bool IsExpander(const StackObject& o) { return o.IsKindOf(Expander::GetClassType()); }
bool IsStacked(const StackObject& o) { return o.GetState() == kStacked; }

bool IsCollaborative() { return (MatchLinks::CurrentMatchFlags() & MATCH_COLLABORATIVE) != 0; }

eng::Vec3f WorldPosition(const GameObject& o) {
    eng::Vec3f w;
    if (Model* m = o.GetModel()) m->GetWorldPosition(&w);
    return w;
}

eng::Vec3f ModelPosition(const GameObject& o) {
    eng::Vec3f p;
    if (Model* m = o.GetModel()) m->GetPosition(&p);
    return p;
}

// The unbroken run of stacked objects: [begin, end) of the list.
template <typename List> auto StackedRun(List& stack) {
    // Skips objects at the bottom that are not stacked, then stops at the next one that is not.
    // For stacked, stacked, falling, stacked the run is the first two. An empty or wholly falling
    // list gives an empty range.
    auto begin = stack.begin();
    while (begin != stack.end() && !IsStacked(**begin)) ++begin;
    auto end = begin;
    while (end != stack.end() && IsStacked(**end)) ++end;
    return std::pair{begin, end};
}

}  // namespace

// Animals already merging or exploding are refused, so a pair that is gliding together is not
// found again in the next frame. Whether they are stacked or falling makes no difference here.
bool AreObjectsMatchingAnimals(const StackObject* a, const StackObject* b) {
    if (a == nullptr || b == nullptr || !IsAnimal(*a) || !IsAnimal(*b)) return false;
    if (Animal::Cast(a)->IsMerging() || Animal::Cast(b)->IsMerging() || a->IsExploding() || b->IsExploding())
        return false;
    return a->GetId() == b->GetId() && a->GetPlayer() == b->GetPlayer();
}

bool FindPair(StackList& stack, StackList::iterator& first, StackList::iterator& second) {
    // The size test also guards std::next below, which may not step past the end of an empty list.
    // The search runs from the bottom, so of three alike in a row the lower two pair up.
    if (stack.size() < 2) return false;
    for (auto a = stack.begin(), b = std::next(a); b != stack.end(); ++a, ++b) {
        if (AreObjectsMatchingAnimals(*a, *b)) {
            first = a;
            second = b;
            return true;
        }
    }
    return false;
}

// Unlike GetTopOfStack, this looks past gaps in the stacked run; it returns the end when nothing
// is stacked.
StackList::iterator GetLastStackedObject(StackList& stack) {
    auto last = stack.end();
    for (auto it = stack.begin(); it != stack.end(); ++it) {
        if (IsStacked(**it)) last = it;
    }
    return last;
}

float GetSwingOut(float t) {
    // Half a sine wave: 0 at the start, 1.3 halfway through GetJuggleSpeed's time, and back to
    // about 0 at its end. The clamp holds the end values for times outside that range.
    float f = t / GameParameters::GetJuggleSpeed();
    if (f < 0.0f) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    return 1.3f * std::sin(std::numbers::pi_v<float> * f);
}

// The spare lists start out filled with empty nodes, so the first objects and goodies put in need
// no allocation.
CubeFace::CubeFace(CubeGame& game, RotaCube& cube, int index)
    : m_Game(game),
      m_Cube(cube),
      m_iIndex(index),
      m_SpareNodes(kSpareStackNodes),
      m_SpareGoodieNodes(kSpareGoodieNodes) {}

CubeFace::~CubeFace() {
    // An animal's destructor clears its partner's link, so merging pairs can be deleted in list
    // order.
    DeleteAndClear(m_Stack);
    delete m_pJuggleBall;
    m_pJuggleBall = nullptr;
    if (m_pStar != nullptr) ModelFactory::_pSingleton->Destroy(m_pStar);
    m_pStar = nullptr;
    DeleteAndClear(m_Goodies);
}

void CubeFace::PlaySpot(int id, const eng::Vec3f& where) const {
    if (SoundEffectPlayer* player = m_Game.GetSoundPlayer())
        player->PlaySpot(static_cast<eSpotSoundEffectID>(id), where);
}

void CubeFace::PlayStereo(int id) const {
    if (SoundEffectPlayer* player = m_Game.GetSoundPlayer()) player->PlayStereo(static_cast<eStereoSoundEffectID>(id));
}

// ---------------------------------------------------------------------------------------------
// Measures

float CubeFace::GetStackHeight() const { return static_cast<float>(CountStack(AllObjects)) * StackObject::GetSize(); }

// The top of the unbroken stacked run, or null when there is none; objects falling above it are
// not considered.
StackObject* CubeFace::GetTopOfStack() const {
    auto [begin, end] = StackedRun(m_Stack);
    if (begin == end) return nullptr;
    return *std::prev(end);
}

// With objects falling, the result lies one place above the highest of them: a highest height of 4
// gives 5 times the object size. With none falling it is the height of the stack. The argument
// plays no part.
float CubeFace::GetMinHeight(const StackObject*) const {
    bool anyFalling = false;
    float highest = 0.0f;
    for (const StackObject* o : m_Stack) {
        if (!o->IsFalling()) continue;
        anyFalling = true;
        highest = Maximum(highest, o->GetHeight());
    }
    if (!anyFalling) return GetStackHeight();
    return (highest + 1.0f) * StackObject::GetSize();
}

// True for an empty face; one bomb or one object not yet stacked makes it false.
bool CubeFace::IsReduced() const {
    return IsEvery(m_Stack, [](const StackObject* o) { return IsStacked(*o) && !IsBomb(*o); });
}

// Strictly more than the limit, while UpdateLogic greys the face on reaching it. With a limit of
// 8, the eighth animal greys the face and the ninth makes it dead.
bool CubeFace::IsDead() const { return CountStack(AnimalObjects) > m_Game.GetStackLimit(); }

// AddExpander puts its object at the front of the list, so looking there is enough.
bool CubeFace::IsExpanded() const { return !m_Stack.empty() && IsExpander(*m_Stack.front()); }

float CubeFace::GetSpeedFactor() const {
    return 1.0f + static_cast<float>(m_Cube.GetGravitySpeed()) * GameParameters::GetGravityIncrement();
}

// A cube juggle speed of 2 halves the time a juggle takes.
float CubeFace::GetJuggleDuration() const { return GameParameters::GetJuggleSpeed() / m_Cube.GetJuggleSpeed(); }

// ---------------------------------------------------------------------------------------------
// Placement

void CubeFace::PositionModel(Model* model) const {
    if (model == nullptr) return;
    // A model still hanging from another parent is taken out first, so that it ends up under this
    // cube alone.
    if (model->GetParent() != nullptr) model->RemoveFromScene();
    if (Scene* scene = m_Cube.GetScene()) scene->AddChildModel(m_Cube.GetOwnModel(), *model);
    RotaCube::SetOrientationZY(m_iIndex, model);
}

void CubeFace::SetShake(bool big) const { m_Cube.SetShake(m_iIndex, big); }

void CubeFace::GetNormal(eng::Vec3f& out) const { m_Cube.GetFaceNormal(m_iIndex, out); }

void CubeFace::Shake(float dx, float dy, float dz) {
    // The bottom object gets a fifth of the shake and each one above a fifth more, up to the full
    // amount from the fifth object on, so the stack sways from its foot.
    float w = 0.2f;
    for (StackObject* o : m_Stack) {
        o->Shake(dx * w, dy * w, dz * w);
        w = Minimum(w + 0.2f, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Stack changes

void CubeFace::TakeOut(StackList::iterator it) {
    (*it)->BreakMerge();
    // The merge is broken before this, so the partner falls back instead of gliding toward an
    // object that has left. The object is not deleted. The node moves to the spare list, so a
    // caller walking the stack must fetch the next iterator beforehand.
    TakeOutToSpare(m_Stack, it, m_SpareNodes);
}

void CubeFace::PutIn(StackList::iterator at, StackObject* o) { PutInSpareNode(m_Stack, at, m_SpareNodes, o); }

void CubeFace::SetStackRangeToFreeFall(StackList::iterator from) {
    for (auto it = from; it != m_Stack.end(); ++it) (*it)->LockAndFall();
}

void CubeFace::AddToStack(StackObject* o) {
    // Stacked while not yet in the list, so what SetStacked reads from the face does not include
    // the object itself.
    o->SetStacked(*this);
    PutIn(m_Stack.end(), o);
}

void CubeFace::Push(StackObject* o) {
    if (o == nullptr) return;
    // An object that was falling onto another face (the rest of a stack a balance took from)
    // hangs pointing out of that one, and stacking leaves a locked object's model alone.
    if (o->GetState() == StackObject::LOCKED) PositionModel(o->GetModel());
    o->SetFaceIndex(m_iIndex);
    AddToStack(o);
}

// Takes the last object of the list, which may still be falling. Nothing lies above it, so nothing
// else has to move.
StackObject* CubeFace::PopObject() {
    if (m_Stack.empty()) return nullptr;
    StackObject* o = m_Stack.back();
    TakeOut(std::prev(m_Stack.end()));
    return o;
}

StackObject* CubeFace::PopFirst() {
    if (m_Stack.empty()) return nullptr;
    StackObject* o = m_Stack.front();
    TakeOut(m_Stack.begin());
    // Everything left has lost its support and must fall by one place.
    SetStackRangeToFreeFall(m_Stack.begin());
    return o;
}

void CubeFace::AddExpander() {
    StackObject* o = StackObject::Create(ObjectGenerator::GetObjectName(105), 105, m_Game.GetPlayer());
    if (o == nullptr) return;
    if (Model* model = o->GetModel()) m_Game.GetScene().AddModelToCubeFrame(*model, false);
    // Stacked objects make room for the expander at the bottom; falling ones keep their height and
    // come to rest later.
    for (StackObject* s : m_Stack) {
        if (IsStacked(*s)) s->IncreaseHeight();
    }
    PutIn(m_Stack.begin(), o);
    o->SetFaceIndex(m_iIndex);
    o->SetAxis(m_iIndex);
    o->SetStacked(*this);
    o->SetCube(&m_Cube);
    // Stacking measured the others above it; the expander itself stands at the bottom, and
    // its update never moves it, so it is placed there now.
    o->SetHeight(0.0f);
    o->UpdatePosition();
}

void CubeFace::StackFallingObject(StackObject* o) {
    if (o == nullptr) return;
    bool stacked = false;
    // Read up front because the flag decides both the statistics and the bonus, and is cleared
    // once the object has been handled.
    bool dropped = o->HasBeenDropped();
    if (IsAnimal(*o)) {
        Animal* animal = Animal::Cast(o);
        Goodie* goodie = animal->TakeAttachedGoodie();
        // Fetched before the object is added, or the object could be found as its own top.
        StackObject* top = GetTopOfStack();
        Statistics& statistics = m_Game.GetRecord().m_Statistics;
        if (top != nullptr && AreObjectsMatchingAnimals(o, top)) {
            if (dropped) {
                statistics.AnimalMatchedWithAcceleration();
            } else {
                statistics.AnimalMatched();
            }
            if (m_bFrozen) LifeSaved(WorldPosition(*o));
            AddToStack(o);
            MergeAnimals(*animal, *Animal::Cast(top), dropped);
            // A match uses up the carried goodie. Without a match it is handed to the face below,
            // and tumbles there on its own.
            delete goodie;
            stacked = true;
        } else if (goodie != nullptr) {
            goodie->SetTumbling();
            PutInSpareNode(m_Goodies, m_Goodies.end(), m_SpareGoodieNodes, goodie);
            goodie->PlayAppearSoundEffect(m_Game.GetSoundPlayer());
        }
    }
    if (!stacked) AddToStack(o);
    // The test looks at the bottom of the stack, so a pickup that lands on other objects waits,
    // for example until a juggle brings it down.
    if (IsPickup(*o) && CanAbsorbPickup()) StartAbsorbingPickup();
    o->ClearDropped();
}

// ---------------------------------------------------------------------------------------------
// Matching

int CubeFace::SetMatchingObjects(const Animal& a) {
    // The flags last for one update, since UpdateObjectsInStack clears each after use; the caller
    // has to set them again for every frame the match holds. Returns how many animals were marked.
    int n = 0;
    for (StackObject* o : m_Stack) {
        if (!IsAnimal(*o)) continue;
        Animal* other = Animal::Cast(o);
        if (Animal::IsSameType(a, *other)) {
            other->SetMatching();
            ++n;
        }
    }
    return n;
}

// The two must be neighbours, as FindPair gives them: whatever stands above the second starts
// falling at once, while the pair is still gliding. Both iterators are reset to the end so the
// caller cannot go on using them.
void CubeFace::MatchPairInStack(StackList::iterator& first, StackList::iterator& second) {
    MergeAnimals(*Animal::Cast(*first), *Animal::Cast(*second), false);
    SetStackRangeToFreeFall(std::next(second));
    first = m_Stack.end();
    second = m_Stack.end();
}

void CubeFace::LifeSaved(const eng::Vec3f& where) {
    m_Game.GetRecord().m_Statistics.LifeSaved();
    m_Game.AddFadingPoints(where, 0, 10.0f, 0.5f);
    PlaySpot(eSpotGreyStackSaved, where);
}

void CubeFace::CheckStackForMatch() {
    // At most one pair starts per call; further pairs wait for later frames.
    StackList::iterator first, second;
    if (!FindPair(m_Stack, first, second)) return;
    eng::Vec3f w = WorldPosition(**first);
    if (m_bFrozen) {
        LifeSaved(w);
    } else {
        m_Game.AddFadingPoints(w, 0, 3.0f, 0.5f);
    }
    MatchPairInStack(first, second);
}

void CubeFace::MergeAnimals(Animal& a, Animal& b, bool dropped) {
    // A second merge would tear either animal away from the partner it already has.
    if (a.IsMerging() || b.IsMerging() || a.IsExploding() || b.IsExploding()) return;
    Animal::Merge(m_Cube, a, b, m_Game.GetSoundPlayer());
    // Lower merges earn more. With a limit of 8 and b at height 3 the sum is 5 * (8 - 3) = 25, or
    // 50 when dropped. The added 0.2 keeps a height such as 2.99 from being cut down to 2.
    int points = 5 * (m_Game.GetStackLimit() - static_cast<int>(0.2f + b.GetHeight()));
    eng::Vec3f w = WorldPosition(a);
    if (dropped) {
        points *= 2;
        ProduceStarX2Bonus();
        PlaySpot(eSpotYellowStarAppears, ModelPosition(a));
    }
    m_Game.AddFadingPoints(w, points, 0.0f, 0.5f);
    GameData& record = m_Game.GetRecord();
    // Counted twice, once for each animal of the pair.
    record.m_Statistics.ObjectCleared();
    record.m_Statistics.ObjectCleared();
    // Testing a is enough because matching animals share their owner. In a collaborative match
    // another player's pair scores a flat 10000.
    bool partners = IsCollaborative() && a.GetPlayer() != m_Game.GetPlayer();
    record.m_Score.AddPoints(partners ? 10000 : points);
}

void CubeFace::CheckSendObject() {
    // Sends off at most one object per call, and just from the bottom. Id and owner are read
    // before the object is deleted, and the rest then falls.
    if (m_Stack.empty() || !IsCollaborative()) return;
    StackObject* bottom = m_Stack.front();
    if (bottom->GetPlayer() == m_Game.GetPlayer()) return;
    m_Game.SendObject(bottom->GetId(), bottom->GetPlayer());
    PlayStereo(eStereoSendObjectInCollaborative);
    TakeOut(m_Stack.begin());
    delete bottom;
    SetStackRangeToFreeFall(m_Stack.begin());
}

// ---------------------------------------------------------------------------------------------
// Looks

void CubeFace::HighLight(bool on) {
    for (StackObject* o : m_Stack) {
        if (on) {
            o->HighLight();
        } else {
            o->UnHighLight();
        }
    }
}

void CubeFace::Freeze(bool on) {
    // Called every frame but acts only on a change. Each new greying arms one sound with its timer
    // at 0, so it plays on the first frame with a positive dt. In a blind game the objects keep
    // their grey look when the face is released.
    if (on && !m_bFrozen) {
        m_bFrozen = true;
        for (StackObject* o : m_Stack) o->Freeze();
        m_iGreySoundsLeft = 1;
        m_fGreySoundTimer = 0.0f;
    } else if (!on && m_bFrozen) {
        m_bFrozen = false;
        if (!m_Game.IsBlind()) {
            for (StackObject* o : m_Stack) o->UnFreeze();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void CubeFace::UpdateLogic(float dt) {
    CheckStackForMatch();
    // Recorded before anything moves, so it tells how the face stood at the start of this update.
    m_bClearBeforeUpdate = IsClear();
    if (m_pJuggleBall != nullptr) m_pJuggleBall->UpdateLogic(dt);
    if (m_pStar != nullptr) UpdateStar(dt);
    float speed = m_Game.GetObjectSpeed();
    for (StackObject* o : m_Stack) o->SetSpeed(speed);
    // During a juggle the objects' own updates are held back, since the juggle moves them itself;
    // UpdateShuffleState makes up for them at the end.
    if (m_iJuggleDirection != 0) {
        UpdateShuffleState(dt);
    } else {
        if (UpdateObjectsInStack(dt)) StackingPass();
    }
    int n = CountStack(NotBombObjects);
    if (m_fObfuscationTime > 0.0f) {
        m_fObfuscationTime -= dt;
        if (m_fObfuscationTime > 0.0f) {
            // Repeated every frame, so objects that join while the time runs turn grey as well.
            for (StackObject* o : m_Stack) o->Freeze();
        } else if (!m_Game.IsBlind()) {
            // In a blind game every stacked object keeps the grey look for life.
            for (StackObject* o : m_Stack) o->UnFreeze();
        }
    }
    // Bombs do not count toward greying. The count was taken after the update, so objects removed
    // in this frame no longer weigh in.
    Freeze(n >= m_Game.GetStackLimit());
    if (m_bFrozen && m_iGreySoundsLeft > 0) {
        m_fGreySoundTimer -= dt;
        if (m_fGreySoundTimer < 0.0f) {
            PlayStereo(eStereoGreyStack);
            m_fGreySoundTimer = 2.0f;
            --m_iGreySoundsLeft;
        }
    }
    if (!m_Goodies.empty()) UpdateGoodies(dt);
    CheckSendObject();
    // Comes last, so that gaps left by removed objects are closed before the next frame.
    ResetPositions();
}

void CubeFace::UpdateModels(float dt) {
    for (StackObject* o : m_Stack) o->UpdateModel(dt);
    for (Goodie* g : m_Goodies) g->UpdateModel(dt);
}

void CubeFace::StackingPass() {
    // Goes from the bottom up and measures the stack anew for each object, so the next test sees
    // what an earlier landing changed.
    for (StackObject* o : m_Stack) {
        if (o->IsFalling() && o->GetHeight() <= GetStackHeight()) o->SetStacked(*this);
    }
}

void CubeFace::ResetPositions() {
    // The juggle sets the heights itself while it runs, and packing them here would undo its
    // movement. Otherwise stacked objects get 0, one size, two sizes and so on; falling ones are
    // passed over and leave no gap.
    if (m_iJuggleDirection != 0) return;
    float h = 0.0f;
    for (StackObject* o : m_Stack) {
        if (!IsStacked(*o)) continue;
        o->SetHeight(h);
        h += StackObject::GetSize();
    }
}

// The result tells UpdateLogic whether StackingPass is worth running: something is falling, or the
// passes may have made something fall.
bool CubeFace::UpdateObjectsInStack(float dt) {
    // An object's update reads only its own matching flag: each is cleared after its update.
    // The only object an update expires besides its own is a merge partner, and the merge
    // expires both: what expired shows in the object's own flag after its update.
    bool bombs = false;
    bool expired = false;
    bool falling = false;
    for (StackObject* o : m_Stack) {
        o->UpdateLogic(dt);
        if (IsAnimal(*o)) {
            Animal::Cast(o)->ClearMatching();
        } else {
            bombs = bombs || IsBomb(*o);
        }
        expired = expired || o->IsExpired();
        falling = falling || o->IsFalling();
    }
    if (m_iJuggleDirection != 0) return true;
    // Most frames a face holds no bomb and loses no object: both passes would find nothing.
    if (bombs) BombPass();
    // The expired flag was gathered before the bombs blasted, so with a bomb on the face the
    // expiry pass runs whatever the flag says.
    if (!bombs && !expired) return falling;
    ExpiryPass();
    return true;
}

void CubeFace::BombPass() {
    const float warningSpin = GameParameters::GetBombTargetSpinSpeed();
    Statistics& statistics = m_Game.GetRecord().m_Statistics;
    // A bomb still waiting makes its targets spin as a warning; one that is exploding blasts the
    // same targets. Nothing is taken out of the list by the blasts below; ExpiryPass does that
    // afterwards.
    for (auto it = m_Stack.begin(); it != m_Stack.end(); ++it) {
        if (!IsBomb(**it)) continue;
        Bomb* bomb = static_cast<Bomb*>(*it);
        int power = bomb->GetBombPower();
        bool wentOff = bomb->IsExploding();
        bool hit = false;
        // All-sided and bipolar bombs have no colour counter and no multiplier to show.
        if (wentOff && !bomb->IsAllBomb() && !bomb->IsBiPolarBomb()) {
            if (bomb->IsTimeBomb()) {
                statistics.ReverseBombExecuted(bomb->GetReverseBombColour());
            } else {
                statistics.BombExecuted(bomb->GetBombColour());
            }
            m_Game.AddFadingPoints(WorldPosition(*bomb), 0, bomb->GetMultiplier(), 0.5f);
        }
        // Both cursors start at the bomb and move one object further per round. A plain bomb of
        // power 3 in place 5 reaches 4, 3 and 2; in place 1 it reaches 0 and then stops at the
        // bottom. A bipolar bomb moves both cursors in each round.
        auto up = it;
        auto down = it;
        auto warn = std::prev(m_Stack.end());
        auto blast = [&](StackObject* target) {
            if (!wentOff) {
                target->SetRotation(warningSpin);
                return;
            }
            // A target already going off (a bomb blasted earlier in this pass, whose own
            // blast is met later) is not counted, exploded or skipped a second time.
            if (target->IsExploding()) return;
            statistics.ObjectCleared();
            target->Explode(false, true, 42, 0.08f, 1);
            hit = true;
            if (IsAnimal(*target)) m_Game.Skip(target);
        };
        for (int i = 0; i < power; ++i) {
            if (bomb->IsAllBomb()) {
                if (wentOff) {
                    m_Cube.AllBomb();
                    hit = true;
                } else {
                    // The first round walks the cursor down to the front, so later rounds find
                    // nothing left to do.
                    while (warn != m_Stack.begin()) {
                        (*warn)->SetRotation(warningSpin);
                        --warn;
                    }
                }
                continue;
            }
            if (bomb->ExplodesUp() && std::next(up) != m_Stack.end()) {
                ++up;
                blast(*up);
            }
            if (bomb->ExplodesDown() && down != m_Stack.begin()) {
                --down;
                blast(*down);
            }
        }
        if (hit && m_bFrozen) LifeSaved(WorldPosition(*bomb));
    }
}

void CubeFace::ExpiryPass() {
    // Set by a removal and kept for the rest of the walk: when B of A, B, C, D has expired, A
    // stays while C and D fall.
    bool fall = false;
    for (auto it = m_Stack.begin(); it != m_Stack.end();) {
        StackObject* o = *it;
        if (!o->IsExpired()) {
            if (fall) o->LockAndFall();
            ++it;
            continue;
        }
        fall = true;
        if (IsPickup(*o) && static_cast<Pickup*>(o)->IsUsed()) {
            static_cast<Pickup*>(o)->PowerUpCube(m_Cube, m_Game.GetRecord().m_Statistics);
            m_Game.AddFadingPoints(WorldPosition(*o), 0, 8.0f, 0.5f);
            // What stood on it started falling when the absorption began.
            fall = false;
        }
        // Fetched first because TakeOut moves the node into the spare list, where its successor is
        // no longer a neighbour on the stack.
        auto next = std::next(it);
        TakeOut(it);
        delete o;
        it = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Power-ups and explosions

bool CubeFace::CanAbsorbPickup() const {
    // The face must be still, so a pickup is not absorbed while the stack above it is moving.
    if (m_Stack.empty() || !IsStill()) return false;
    const StackObject* bottom = m_Stack.front();
    return IsPickup(*bottom) && IsStacked(*bottom);
}

void CubeFace::StartAbsorbingPickup() {
    if (m_Stack.empty() || !IsPickup(*m_Stack.front())) return;
    static_cast<Pickup*>(m_Stack.front())->SetAbsorbing(m_Cube.GetOwnModel(), m_Game.GetSoundPlayer());
}

void CubeFace::RecheckStackForMatch() {
    // A pickup at the bottom goes before any match. The objects above it are released here at
    // once, which is why ExpiryPass does not drop them again when the used pickup goes.
    if (CanAbsorbPickup()) {
        StartAbsorbingPickup();
        SetStackRangeToFreeFall(std::next(m_Stack.begin()));
        return;
    }
    StackList::iterator first, second;
    if (!FindPair(m_Stack, first, second)) return;
    // A pair found here counts as a combo, unlike one found by CheckStackForMatch.
    m_Game.GetRecord().m_Statistics.ComboExecuted();
    eng::Vec3f w = WorldPosition(**first);
    PlayStereo(eStereoExecuteCombo);
    if (m_bFrozen) {
        LifeSaved(w);
    } else {
        m_Game.AddFadingPoints(w, 0, 3.0f, 0.5f);
    }
    MatchPairInStack(first, second);
}

void CubeFace::ExplodeStackTop() {
    // A merging object is spared. Otherwise the last object of the list goes at once, without
    // waiting for ExpiryPass; Skip gets the pointer before the object is deleted.
    if (m_Stack.empty() || m_Stack.back()->IsMerging()) return;
    StackObject* o = m_Stack.back();
    o->Explode(false, true, 42, 0.08f, 1);
    m_Game.Skip(o);
    TakeOut(std::prev(m_Stack.end()));
    delete o;
}

void CubeFace::ExplodeStackBottom() {
    if (m_Stack.empty() || m_Stack.front()->IsMerging()) return;
    StackObject* o = m_Stack.front();
    o->Explode(false, true, 42, 0.08f, 1);
    m_Game.Skip(o);
    TakeOut(m_Stack.begin());
    delete o;
    // Unlike at the top, the objects above have lost their support.
    SetStackRangeToFreeFall(m_Stack.begin());
}

void CubeFace::ExplodeStack(int pieces) {
    Score& score = m_Game.GetRecord().m_Score;
    for (StackObject* o : m_Stack) {
        score.IncObjectsExploded(1);
        o->Explode(false, true, pieces, 0.08f, 1);
    }
    // The objects are gone at once, but their nodes stay for the next ones.
    DeleteAndKeepNodes(m_Stack, m_SpareNodes);
}

// ---------------------------------------------------------------------------------------------
// Juggling

bool CubeFace::Shuffle(int direction) {
    // Only starts the juggle; UpdateShuffleState carries it out. Refused while another runs or
    // when fewer than two objects besides an expander could change places.
    if (m_iJuggleDirection != 0 || CountStack(NotExpanderObjects) <= 1) return false;
    m_iJuggleDirection = direction;
    m_fJuggleTime = 0.0f;
    return true;
}

void CubeFace::UpdateShuffleState(float dt) {
    if (m_iJuggleDirection == 0) return;
    if (CountStack(NotExpanderObjects) < 2) {
        // Aborted: the travelling object may be part way through its turn. The next juggle
        // starts its turn from nothing, on an object pointing out of the face again.
        m_iJuggleDirection = 0;
        m_fSwingProgress = 0.0f;
        for (StackObject* o : m_Stack) RotaCube::SetOrientationZY(m_iIndex, o->GetModel());
        return;
    }
    const float duration = GetJuggleDuration();
    // Clamped so that the last step lands exactly on the full duration, whatever dt is.
    m_fJuggleTime = Minimum(m_fJuggleTime + dt, duration);
    const bool commit = m_fJuggleTime >= duration;
    auto first = m_Stack.begin();
    auto last = GetLastStackedObject(m_Stack);
    if (last == m_Stack.end()) return;
    // An expander keeps its place at the bottom and takes no part.
    if (first != last && IsExpander(**first)) ++first;
    const float f = m_fJuggleTime / duration;
    const bool up = m_iJuggleDirection == 1;
    // Direction 1 lifts the others by one place while the top object travels down to the bottom;
    // any other direction lowers them while the bottom object travels to the top.
    if (up) {
        for (auto it = first; it != last; ++it) (*it)->Shuffle(f, commit, 0.0f, 0.0f);
    } else {
        for (auto it = last; it != first; --it) (*it)->Shuffle(-f, commit, 0.0f, 0.0f);
    }
    StackObject* travelling = up ? *last : *first;
    float n = static_cast<float>(CountStack(NotExpanderObjects) - 1);
    // The traveller passes all the others in the same time. With four objects n is 3, so halfway
    // through it has moved 1.5 places and at the end 3.
    float offset = m_fJuggleTime * n / duration;
    if (up) offset = -offset;
    float turn = dt / duration;
    // The parts of the turn add up to no more than 1, so a long last frame cannot turn the object
    // too far.
    if (m_fSwingProgress + turn > 1.0f) turn = 1.0f - m_fSwingProgress;
    m_fSwingProgress += turn;
    travelling->Shuffle(offset, commit, GetSwingOut(m_fJuggleTime), turn);
    if (!commit) return;
    if (CountStack(NotExpanderObjects) > 1) {
        // The list now follows what was shown: A B C D becomes D A B C going up and B C D A going
        // down. Splicing moves the node itself, so nothing is allocated.
        if (up) {
            m_Stack.splice(first, m_Stack, last);
        } else {
            m_Stack.splice(std::next(last), m_Stack, first);
        }
    }
    m_fSwingProgress = 0.0f;
    // Cleared before the calls below, because UpdateObjectsInStack leaves early, without its bomb
    // and expiry passes, while a direction is set.
    m_iJuggleDirection = 0;
    RecheckStackForMatch();
    // The objects' updates were held during the juggle: one update of its length.
    UpdateObjectsInStack(duration);
    StackingPass();
}

// ---------------------------------------------------------------------------------------------
// Goodies, juggle ball, star

void CubeFace::AddGoodie(int goodie, float height) {
    Goodie* g = new Goodie(m_Game, ObjectGenerator::GetObjectName(goodie + 57), m_Cube, m_iIndex, height, goodie);
    g->SetTumbling();
    PutInSpareNode(m_Goodies, m_Goodies.end(), m_SpareGoodieNodes, g);
}

void CubeFace::UpdateGoodies(float dt) {
    // All goodies are updated before any is removed.
    for (Goodie* g : m_Goodies) g->UpdateLogic(dt);
    for (auto it = m_Goodies.begin(); it != m_Goodies.end();) {
        Goodie* g = *it;
        if (!g->HasExpired()) {
            ++it;
            continue;
        }
        g->PlayExpireSoundEffect(m_Game.GetSoundPlayer());
        it = TakeOutToSpare(m_Goodies, it, m_SpareGoodieNodes);
        delete g;
    }
}

void CubeFace::CheckForGoodieCollision(CubeGame&, StackObject& o) {
    for (auto it = m_Goodies.begin(); it != m_Goodies.end();) {
        Goodie* g = *it;
        // Heights 3.0 and 3.4 touch, 3.0 and 3.6 do not. The walk goes on after a hit, so one
        // object can collect several goodies.
        if (std::fabs(g->GetHeight() - o.GetHeight()) > 0.5f) {
            ++it;
            continue;
        }
        g->Collected(*this, o, m_Game.GetSoundPlayer());
        it = TakeOutToSpare(m_Goodies, it, m_SpareGoodieNodes);
        delete g;
    }
}

void CubeFace::CheckForJuggleBallCollision(CubeGame& game, StackObject& o) {
    if (m_pJuggleBall == nullptr || !m_pJuggleBall->CanBePickedUp()) return;
    float h = o.GetHeight();
    // The ball lies on the face's surface, so just an object in the last unit above it can pick it
    // up; one at height 0 exactly does not.
    if (!(h > 0.0f && h < 1.0f)) return;
    eng::Vec3f w = WorldPosition(*m_pJuggleBall);
    PlaySpot(eSpotJugglingBallCollected, w);
    game.AddFadingPoints(w, m_pJuggleBall->GetPoints(), 0.0f, 0.5f);
    // The ball is kept after being picked up, so WasJuggleBallCollected can go on reporting it
    // until ClearJuggleBall.
    m_pJuggleBall->Pickup();
    game.JuggleBallCollected(m_iIndex);
}

bool CubeFace::WasJuggleBallCollected() const { return m_pJuggleBall != nullptr && m_pJuggleBall->WasCollected(); }

void CubeFace::ProduceJuggleBallBonus() {
    // A ball nobody took is replaced by a new one; a collected one stays and blocks a new ball.
    if (m_pJuggleBall != nullptr && !m_pJuggleBall->WasCollected()) ClearJuggleBall();
    if (m_pJuggleBall != nullptr) return;
    m_pJuggleBall = new JuggleBall(m_Game, m_iIndex, s_JuggleBallNames[m_iIndex]);
    eng::Vec3f place = RotaCube::UnitVector(m_iIndex) * RotaCube::CUBESIZE;
    m_pJuggleBall->SetPosition(&m_Cube.GetOwnModel(), place);
    PlaySpot(eSpotJugglingBallAppears, place);
}

void CubeFace::ProduceStarX2Bonus() {
    // A second bonus while a star is showing neither adds a star nor restarts its time.
    if (m_pStar != nullptr) return;
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(ObjectGenerator::GetObjectName(147), definition);
    m_pStar = ModelFactory::_pSingleton->Create(definition);
    m_Game.GetScene().AddModelToCubeFrame(*m_pStar, false);
    m_fStarTime = 0.0f;
    // Measured once, so the star's path does not jump when the stack changes beneath it.
    m_fStarBase = GetStackHeight() + 1.0f;
}

void CubeFace::UpdateStar(float dt) {
    m_fStarTime += dt;
    if (m_fStarTime > kStarLife) {
        ModelFactory::_pSingleton->Destroy(m_pStar);
        m_pStar = nullptr;
        return;
    }
    // Opaque for the first second, then fading: 0.5 at 1.5 s.
    float opacity = m_fStarTime > 1.0f ? 2.0f - m_fStarTime : 1.0f;
    // A bounce around base + 2 that dies down: base at 0 s, about base + 3.3 at 0.5 s, base + 1 at
    // 1 s and base + 2.8 at 1.5 s.
    float d =
        m_fStarBase + 2.0f - (2.0f / (1.0f + m_fStarTime)) * std::cos(2.0f * std::numbers::pi_v<float> * m_fStarTime);
    eng::Vec3f normal;
    GetNormal(normal);
    eng::Vec3f p = normal * d;
    m_pStar->SetTransparency(opacity);
    m_pStar->SetPositionOffParent(&p);
    m_pStar->RotateAroundAt(360.0f * dt);
}

void CubeFace::ClearJuggleBall() {
    delete m_pJuggleBall;
    m_pJuggleBall = nullptr;
}

void CubeFace::ClearGoodies() {
    // Takes the star away too, and keeps the list nodes for later goodies.
    DeleteAndKeepNodes(m_Goodies, m_SpareGoodieNodes);
    if (m_pStar != nullptr) ModelFactory::_pSingleton->Destroy(m_pStar);
    m_pStar = nullptr;
}

void CubeFace::FadeOut() {
    // Marks the ball and goodies for fading; nothing is deleted here.
    if (m_pJuggleBall != nullptr) m_pJuggleBall->SetToFade();
    for (Goodie* g : m_Goodies) g->SetToFade();
}
