// Everything that flies in along an axis, lands on a face and stacks: the object id, an
// eight-state life cycle, its place along the face's axis and the chrome shader that tints
// it. The kinds (Animal, Bomb, Pickup, MiscellaneousObject, Blocker, Expander) derive from it.
//
// A game owns the objects in flight, a face the objects of its stack; an object moves from
// one owner to the other without copying.
#pragma once

#include "cube/GameObject.h"

class ModelAlchemy;
class Shader;
class SoundEffectPlayer;
class StackFace;

// A kind's identity: each kind has one instance, and IsKindOf compares by identity.
struct ClassType {
    const char* name;
};

class StackObject : public CubeObject {
public:
    enum State : int {
        QUEUED = 0,     // made, not yet launched
        FALLING = 1,    // along its axis
        ASCENDING = 2,  // off its face (de-stacking)
        LOCKED = 3,     // falling locked to its face
        MERGING = 4,    // gliding into another animal
        STACKED = 5,
        ABSORBING = 6,  // a power-up sinking into the cube
        EXPLODING = 7,
    };

    // Pieces, spread and mode every ordinary explosion passes to the model.
    static constexpr int k_ExplodePieces = 42;
    static constexpr float k_ExplodeSpread = 0.08f;
    static constexpr int k_ExplodeMode = 1;

    // kind: the ClassType of the deriving class, which IsKindOf compares with.
    StackObject(const char* name, int id, const ClassType& kind);
    ~StackObject() override;

    void UpdateLogic(float dt) override;
    void SetPosition(const eng::Vec3f& p) override;
    virtual int GetId() const { return m_Id; }
    // Not virtual: the faces ask it of every object of their stacks several times a frame.
    bool IsKindOf(const ClassType& type) const { return &type == m_pKind; }
    virtual void SetFalling();
    // Falls again onto what remains of the stack (the object below it was removed); an
    // object being absorbed goes on being absorbed.
    virtual void LockAndFall();
    virtual bool IsMerging() const { return m_State == MERGING; }
    // The sound of the object's launch; nothing for most kinds.
    virtual void PlayNewObjectSoundEffect(SoundEffectPlayer* player);
    // Ends a merge the object takes part in (only animals merge).
    virtual void BreakMerge() {}

    // The object of that id (null for an id that names no stack object), owned by player.
    static StackObject* Create(const char* name, int id, int player);
    // Stack objects alive now: the match harness checks that each is in a queue, in flight or
    // on a face.
    static int LiveCount() { return s_LiveCount; }

    static constexpr float GetSize() { return 1.0f; }
    void IncreaseHeight() { m_fHeight += GetSize(); }

    int GetState() const { return m_State; }
    bool IsFalling() const { return m_State == FALLING || m_State == LOCKED; }
    bool IsAscending() const { return m_State == ASCENDING; }
    bool IsExploding() const { return m_State == EXPLODING; }
    bool IsExpired() const { return m_bExpired; }
    bool HasBeenDropped() const { return m_bDropped; }
    void ClearDropped() { m_bDropped = false; }
    bool IsFrozen() const { return m_bFrozen; }
    bool IsHighlighted() const { return m_bHighlighted; }
    bool IsLandingPending() const { return m_bLandingPending; }
    float GetDropMultiplier() const { return m_fDropMultiplier; }
    void SetDropMultiplier(float multiplier) { m_fDropMultiplier = multiplier; }
    float GetNearMissCoolDown() const { return m_fNearMissCoolDown; }

    // The own index of the face the object is locked to or stacked on, and the position it
    // flies along (both 0 to 5).
    int GetFaceIndex() const { return m_FaceIndex; }
    void SetFaceIndex(int index) { m_FaceIndex = index; }
    int GetAxis() const { return m_Axis; }
    void SetAxis(int axis) { m_Axis = axis; }
    StackFace* GetFace() const { return m_pFace; }

    // Locks the object to the face under it (the player dropped it there): it now falls by
    // that face's own index, hung under the cube.
    void SetLocked(StackFace& face);
    void SetAscending(float multiplier);
    void Drop(float multiplier);
    void SetRotation(float degreesPerSecond);
    // The face takes the object onto its stack.
    void SetStacked(StackFace& face);

    // (CUBESIZE + height) along the face index in states 2 to 6, along the axis otherwise.
    void GetPosition(eng::Vec3f* out) const;
    void UpdatePosition();
    // Juggling: placed offset higher, swung sideways and turned (turns of a whole turn).
    void Shuffle(float offset, bool commit, float swing, float turns);
    void Shake(float dx, float dy, float dz);
    void Explode(bool sound, bool particles, int pieces, float f, int m);
    // The game holds the object on top of a stack that grew under it.
    void PushToHoldingHeight(float h);
    void PlayNearMissSound(SoundEffectPlayer* player);

    void Freeze() { m_bFrozen = true; }
    void UnFreeze() { m_bFrozen = false; }
    void HighLight() { m_bHighlighted = true; }
    void UnHighLight() { m_bHighlighted = false; }

    // Hangs the model directly under the cube's own model.
    void AttachToCube();
    // Picks the game's chrome shader for the object's look this frame.
    void UpdateShader();
    // The slot UpdateShader picks, -1 for none (no shader).
    int ChooseShaderSlot() const;
    // The shader the model hangs under now (null: none).
    Shader* GetShader() const;

protected:
    // The game of the object's cube, null without a cube.
    CubeGame* GetCubeGame() const;
    // The sound player of the object's game, null without one.
    SoundEffectPlayer* GetSoundPlayer() const;
    void PlaySpot(int id) const;
    void GetWorldPosition(eng::Vec3f& out) const;
    void PlayParticles(int kind, const eng::Vec3f& at, const eng::Vec3f* direction) const;
    void RunLandingEffect();

    float m_fNearMissCoolDown = 0.0f;
    bool m_bExpired = false;
    int m_State = QUEUED;
    bool m_bDropped = false;
    float m_fDropMultiplier = 1.0f;
    int m_FaceIndex = 0;
    int m_Axis = 0;
    int m_Id;
    StackFace* m_pFace = nullptr;
    bool m_bLandingPending = false;
    bool m_bLandedLocked = false;
    bool m_bFrozen = false;
    bool m_bHighlighted = false;
    // Set whenever the model is given a spin about its Z axis: until then (and after a spin of
    // 0) there is no spin to stop.
    bool m_bSpinSet = false;
    ModelAlchemy* m_pEngineModel = nullptr;  // the model as the engine model, for its shader

private:
    const ClassType* m_pKind;
    static int s_LiveCount;
};
