// One face of a cube: the stack of objects that landed on it and the rules that act on it.
// An arriving object is stacked at the top; two animals of one kind and owner that meet at the
// top, or stand next to each other, merge and score; a face whose non-bomb stack reaches the
// game's stack limit turns grey; one holding more animals, blockers and expanders than the
// limit is dead (the game ends). Bombs blast their neighbours, power-ups are absorbed from the
// bottom of a still face, expired objects leave and what stood on them falls, juggles move the
// top object to the bottom or the bottom one to the top, and goodies and a juggle ball float
// over the face for falling objects to collect.
//
// The stack is a list whose front is the bottom; the face owns its objects, its goodies, its
// juggle ball and the x2 star.
#pragma once

#include <list>

#include "cube/Animal.h"
#include "cube/Blocker.h"
#include "cube/Bomb.h"
#include "cube/Expander.h"
#include "cube/StackFace.h"

class CubeGame;
class Goodie;
class JuggleBall;
class Model;
class RotaCube;
class StackObject;
class Animal;

// Object tests for CountStack; inline, as the faces count their stacks several times a frame.
inline bool AllObjects(const StackObject&) { return true; }
inline bool NotBombObjects(const StackObject& o) { return !o.IsKindOf(Bomb::GetClassType()); }
// The objects that can kill a face: animals, blockers and expanders.
inline bool AnimalObjects(const StackObject& o) {
    return o.IsKindOf(Animal::GetClassType()) || o.IsKindOf(Blocker::GetClassType()) ||
           o.IsKindOf(Expander::GetClassType());
}
inline bool NotExpanderObjects(const StackObject& o) { return !o.IsKindOf(Expander::GetClassType()); }

using StackList = std::list<StackObject*>;

// Both are animals, neither merging nor exploding, of the same id and player.
bool AreObjectsMatchingAnimals(const StackObject* a, const StackObject* b);
// The lowest pair of matching neighbours; first below second.
bool FindPair(StackList& stack, StackList::iterator& first, StackList::iterator& second);
// The node of the last stacked object, scanning the whole list from the bottom; end when none.
StackList::iterator GetLastStackedObject(StackList& stack);
// The sideways swing of a juggled object t seconds into the juggle (over the 0.3 s curve).
float GetSwingOut(float t);

class CubeFace : public StackFace {
public:
    static const char* const s_JuggleBallNames[6];
    static constexpr float kStarLife = 2.0f;
    static constexpr float kObfuscationTime = 10.0f;

    CubeFace(CubeGame& game, RotaCube& cube, int index);
    ~CubeFace() override;
    CubeFace(const CubeFace&) = delete;
    CubeFace& operator=(const CubeFace&) = delete;

    // StackFace.
    int GetIndex() const override { return m_iIndex; }
    CubeGame& GetCubeGame() const override { return m_Game; }
    float GetStackHeight() const override;
    float GetSpeedFactor() const override;
    bool IsStill() const override { return m_iJuggleDirection == 0; }
    void PositionModel(Model* model) const override;
    void SetShake(bool big) const override;
    void GetNormal(eng::Vec3f& out) const override;
    void Obfuscate() override { m_fObfuscationTime = kObfuscationTime; }

    RotaCube& GetCube() const { return m_Cube; }

    // Stack measures.
    // From the bottom: objects not yet stacked are skipped up to the first stacked one; from
    // there the unbroken run of stacked objects that pass test is counted.
    template <typename Test> int CountStack(Test test) const {
        auto it = m_Stack.begin();
        while (it != m_Stack.end() && (*it)->GetState() != StackObject::STACKED) ++it;
        int n = 0;
        for (; it != m_Stack.end() && (*it)->GetState() == StackObject::STACKED; ++it) {
            if (test(**it)) ++n;
        }
        return n;
    }
    // The last object of that stacked run; null when there is none.
    StackObject* GetTopOfStack() const;
    // Where a falling object is held: above the highest of the face's own falling objects,
    // else on the stack.
    float GetMinHeight(const StackObject* o) const;
    bool IsClear() const { return m_Stack.empty(); }
    bool IsFrozen() const { return m_bFrozen; }
    bool IsReduced() const;
    bool IsDead() const;
    bool IsOkayToStack() const { return m_iJuggleDirection == 0 || m_fJuggleTime == 0.0f; }
    bool IsExpanded() const;
    bool WasClearBeforeUpdate() const { return m_bClearBeforeUpdate; }
    const StackList& GetStack() const { return m_Stack; }

    void Shake(float dx, float dy, float dz);

    // Stack changes.
    // Takes an object the game hands over as it reaches the stack.
    void StackFallingObject(StackObject* o);
    void AddToStack(StackObject* o);
    void Push(StackObject* o);
    // The top object, or the bottom one with every other object set falling; removed, not
    // deleted; null when the stack is empty.
    StackObject* PopObject();
    StackObject* PopFirst();
    // A blue expander under the stack; everything stacked rises by one.
    void AddExpander();

    // Matching.
    int SetMatchingObjects(const Animal& a);
    void MatchPairInStack(StackList::iterator& first, StackList::iterator& second);
    void CheckStackForMatch();
    void MergeAnimals(Animal& a, Animal& b, bool dropped);

    // Looks.
    void HighLight(bool on);
    void Freeze(bool on);
    float GetObfuscationTime() const { return m_fObfuscationTime; }

    // Frame.
    void UpdateLogic(float dt);
    void UpdateModels(float dt);

    // Bombs, power-ups, expiry.
    bool CanAbsorbPickup() const;
    void StartAbsorbingPickup();
    void RecheckStackForMatch();
    void ExplodeStackTop();
    void ExplodeStackBottom();
    void ExplodeStack(int pieces);

    // Juggling.
    // Starts a juggle (1 up, 2 down) when none runs and more than one non-expander object is
    // stacked.
    bool Shuffle(int direction);
    void UpdateShuffleState(float dt);
    int GetJuggleDirection() const { return m_iJuggleDirection; }
    float GetJuggleTime() const { return m_fJuggleTime; }
    float GetSwingProgress() const { return m_fSwingProgress; }
    // The length of a juggle at the cube's juggle speed.
    float GetJuggleDuration() const;

    // Goodies and the juggle ball.
    void AddGoodie(int goodie, float height);
    void CheckForGoodieCollision(CubeGame& game, StackObject& o);
    void CheckForJuggleBallCollision(CubeGame& game, StackObject& o);
    bool WasJuggleBallCollected() const;
    void ProduceJuggleBallBonus();
    void ProduceStarX2Bonus();
    void UpdateStar(float dt);
    void ClearJuggleBall();
    void ClearGoodies();
    void FadeOut();
    const std::list<Goodie*>& GetGoodies() const { return m_Goodies; }
    JuggleBall* GetJuggleBall() const { return m_pJuggleBall; }
    Model* GetStar() const { return m_pStar; }

private:
    // Each object's update, then (on a still face) the bomb and expiry passes; false when no
    // object of the stack is falling, so the stacking pass has nothing to do.
    bool UpdateObjectsInStack(float dt);
    void BombPass();
    void ExpiryPass();
    // Every falling object that has come down to the stack is stacked.
    void StackingPass();
    void ResetPositions();
    void UpdateGoodies(float dt);
    void CheckSendObject();
    void SetStackRangeToFreeFall(StackList::iterator from);
    // The object leaves the stack: a merge it was in is broken first.
    void TakeOut(StackList::iterator it);
    // Puts o into the stack before at, in a list node the stack has used before when there is one.
    void PutIn(StackList::iterator at, StackObject* o);
    void LifeSaved(const eng::Vec3f& where);
    void PlaySpot(int id, const eng::Vec3f& where) const;
    void PlayStereo(int id) const;

    // Nodes made with the face: room for a stack past the tallest limit, and a few goodies.
    static constexpr int kSpareStackNodes = 16;
    static constexpr int kSpareGoodieNodes = 4;

    bool m_bClearBeforeUpdate = true;
    CubeGame& m_Game;
    RotaCube& m_Cube;
    int m_iIndex;
    float m_fJuggleTime = 0.0f;
    float m_fSwingProgress = 0.0f;
    StackList m_Stack;
    StackList m_SpareNodes;  // nodes of objects taken out, for the next ones put in
    JuggleBall* m_pJuggleBall = nullptr;
    Model* m_pStar = nullptr;
    float m_fStarBase = 0.0f;
    float m_fStarTime = 0.0f;
    std::list<Goodie*> m_Goodies;
    std::list<Goodie*> m_SpareGoodieNodes;  // the same for goodies
    int m_iJuggleDirection = 0;
    bool m_bFrozen = false;
    int m_iGreySoundsLeft = -1;
    float m_fGreySoundTimer = 0.0f;
    float m_fObfuscationTime = 0.0f;
};
