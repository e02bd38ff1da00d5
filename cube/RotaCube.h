// One player's cube: the six faces and which position each sits at, the quarter turns about
// the three axes, the recoil of a landing, the power-up levels, and the operations over the
// whole cube (smart bombs, expansion, balancing, the game-over explosion, the bonus queries).
//
// Faces are indexed by position (where they are in the world now); each also has its own index,
// fixed in the cube's frame. A completed quarter turn permutes the faces among the positions.
#pragma once

#include <vector>

#include "cube/GameObject.h"
#include "cube/StackCube.h"

class CubeFace;
class CubeGame;
class CubeModel;
class StackObject;

class RotaCube : public GameObject, public StackCube {
public:
    enum State {
        ROTATE_UP = 0,
        ROTATE_DOWN = 1,
        ROTATE_LEFT = 2,
        ROTATE_RIGHT = 3,
        ROTATE_UP_Z = 4,
        ROTATE_DOWN_Z = 5,
        STILL = 6,
    };

    // [old position][turn]: the position a completed quarter turn moves the face at the old
    // position to.
    static const int m_RotationFaceArray[kFaceCount][6];
    // [face]: the recoil direction of a landing, minus the face's unit vector.
    static const eng::Vec3f m_AxisShakeMultipliers[kFaceCount];
    // [shaken face][other face]: 0 the same face, 2 the opposite one, 1 the four neighbours.
    static const int m_OtherAxisShake[kFaceCount][kFaceCount];
    // The recoil amplitude per shake step, small (column 0) and big (column 1); entry 17 is 0.
    static constexpr int kShakeSteps = 18;
    static float m_AxisShake[kShakeSteps][2];

    static constexpr float kMaxJuggleSpeed = 1.3f;
    static constexpr int kMaxPowerLevel = 10;

    explicit RotaCube(CubeGame& game);
    ~RotaCube() override;

    // The turn, every face's update, pending all-sided blasts, a requested balance, the shake.
    void UpdateLogic(float dt) override;
    void UpdateAllModels(float dt);

    // StackCube.
    Model& GetOwnModel() override { return *GetModel(); }
    Scene* GetScene() override;
    CubeGame& GetCubeGame() override { return m_Game; }
    void SetLanded(bool landed) override { m_bLanded = landed; }
    bool HasLanded() const override { return m_bLanded; }
    void RequestBalance() override { m_bBalanceRequested = true; }
    void IncGravitySpeed() override;
    void FireBullets() override;
    void IncRotationSpeed() override;
    void IncJuggleSpeed() override;

    // Turning. Each is taken when the cube is still or turning the opposite way about the same
    // axis (the angle then runs back); ignored otherwise.
    void RotateUp();
    void RotateDown();
    void RotateLeft();
    void RotateRight();
    void RotateUpZ();
    void RotateDownZ();
    State GetState() const { return m_State; }
    float GetAngle() const { return m_fAngle; }
    // Objects may land at the position: the cube is still, the position lies on the running
    // turn's axis (its face only spins in place), or the angle is exactly 0.
    bool IsAligned(int position) const;
    // The face at the position; past 45 degrees of a turn, the face the turn is bringing there.
    CubeFace* GetCubeFace(int position) const;
    // The old position the running turn moves to position (0 when none); while a reversed
    // turn runs back, the one the turn it reverses moves there.
    int GetNextFace(int position) const;
    // The face whose own index is index, wherever it sits; null when none.
    CubeFace* GetLockedCubeFace(int index) const;
    // Permutes the faces as a completed turn s does; false (nothing done) for STILL.
    bool RotateFaces(State s);
    // The outward direction of face index, from the cube's turning model (in the cube frame).
    void GetFaceNormal(int index, eng::Vec3f& out) const;

    // Shake and juggle.
    void SetShake(int face, bool big);
    void EndShake() { m_iShakeStep = kShakeSteps - 1; }
    bool IsShaking() const { return !m_bShakeDone; }
    int GetShakeStep() const { return m_iShakeStep; }
    void JuggleUp();
    void JuggleDown();

    int GetGravitySpeed() const { return m_iGravityLevel; }
    int GetRotationLevel() const { return m_iRotationLevel; }
    float GetJuggleSpeed() const { return m_fJuggleSpeed; }

    // Cube-wide operations.
    void SmartBomb();
    void ReverseSmartBomb();
    // One all-sided blast: the top of every face, once this frame's face updates are over.
    void AllBomb() { m_fPendingAllBombs += 1.0f; }
    void Expand();
    void HighLight(bool on);
    void ClearGoodies();
    void ClearJuggleBalls();
    void FadeOutGoodies();
    void Explode();
    // Evens the stacks out: the surplus of the fuller faces goes, bottom first, to the
    // emptier ones; the first positions take the remainder.
    void BalanceCube();
    float GetMinHeight(const StackObject* o) const;
    void CheckForClearBonuses(CubeGame& game);

    // Queries over the faces, in position order.
    int CountStacks() const;
    int GetBalanceState() const;
    bool IsClear() const;
    bool IsReduced() const;
    bool IsExpanded() const;
    int CheckForZebraBonus() const;
    bool CheckForJuggleBallBonus() const;

    CubeModel* GetCubeModel() const { return m_pCubeModel; }
    const std::vector<CubeFace*>& GetFaces() const { return m_Faces; }

private:
    bool Rotate(State s, State opposite);
    // Turns the own model by delta degrees about axis, stopping at a quarter or back at 0;
    // false once the turn is over.
    bool DoRotation(const eng::Vec3f& axis, float delta);
    void UpdateShake();
    void PlayStereo(int id) const;

    CubeGame& m_Game;
    std::vector<CubeFace*> m_Faces;
    std::vector<CubeFace*> m_Scratch;
    CubeModel* m_pCubeModel = nullptr;
    State m_State = STILL;
    float m_fJuggleSpeed = 1.0f;
    float m_fAngle = 0.0f;
    int m_iShakeStep = 0;
    int m_iShakeFace = 2;
    bool m_bShakeDone = true;
    bool m_bBigShake = false;
    int m_iGravityLevel = 0;
    int m_iRotationLevel = 0;
    bool m_bLanded = false;
    float m_fPendingAllBombs = 0.0f;
    bool m_bBalanceRequested = false;
    // The balance's pool of surplus objects, kept so that a balance allocates only when the
    // cube holds more than it ever did.
    static constexpr int kBalancePoolRoom = 112;
    std::vector<StackObject*> m_BalancePool;
};
