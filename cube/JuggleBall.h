// The ball put on a face that has just been cleared: it grows for 1 s, waits 5 s and fades
// for 1 s; a falling object passing through it meanwhile collects it for points that depend
// on the face. Collecting all six gives the game's juggle-ball bonus.
#pragma once

#include "app/FadingState.h"
#include "app/State.h"
#include "app/StateSequence.h"
#include "app/Timer.h"
#include "app/WaitingState.h"
#include "cube/GameObject.h"

class CubeGame;
class Model;

// Scales a model up from a tenth of its size to full size over a set time.
class GrowingState : public State {
public:
    void Initialise(Model& model, float seconds);
    void Enter() override { m_Timer.Reset(); }
    void Update(float dt) override;
    void Leave() override;
    bool IsFinished() const override { return m_Timer.IsFinished(); }
    const char* NextBranch() const override { return nullptr; }

private:
    Model* m_pModel = nullptr;
    Timer m_Timer;
};

class JuggleBallStateSequence : public StateSequence {
public:
    void SetUp(Model& model, float grow, float wait, float fade);
    void Start() { SetState(&m_Growing); }
    // Skips the rest of growing or waiting.
    void SetToFade();
    bool IsFading() const { return GetCurrentState() == &m_Fading; }

private:
    GrowingState m_Growing;
    WaitingState m_Waiting;
    FadingState m_Fading;
};

class JuggleBall : public CubeObject {
public:
    static const int s_Points[6];

    JuggleBall(CubeGame& game, int face, const char* name);
    ~JuggleBall() override;

    // Hangs the ball under cubeModel at position and starts its grow-wait-fade life.
    void SetPosition(Model* cubeModel, const eng::Vec3f& position);
    void UpdateLogic(float dt) override;

    bool CanBePickedUp() const { return !m_Sequence.IsFinished(); }
    bool WasCollected() const { return m_bCollected; }
    void Pickup();
    int GetPoints() const;
    void SetToFade() { m_Sequence.SetToFade(); }
    int GetFaceIndex() const { return m_FaceIndex; }
    const JuggleBallStateSequence& GetSequence() const { return m_Sequence; }

private:
    using CubeObject::SetPosition;

    int m_FaceIndex;
    bool m_bCollected = false;
    JuggleBallStateSequence m_Sequence;
};
