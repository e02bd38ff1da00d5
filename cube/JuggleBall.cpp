/*
 * Runs the short life of a juggle ball as a chain of three states: growing, waiting and fading.
 * The constructor links the states to the ball's model, and SetPosition starts them once the ball
 * has its place. UpdateLogic advances the chain and destroys the model at its end, while Pickup
 * cuts it short. The states point to the model without owning it, so the sequence is stopped
 * before the model goes.
 */
#include "cube/JuggleBall.h"

#include "cube/CubeGame.h"
#include "render/Model.h"
#include "render/Scene.h"

const int JuggleBall::s_Points[6] = {300, 100, 200, 600, 500, 400};

void GrowingState::Initialise(Model& model, float seconds) {
    m_pModel = &model;
    m_Timer.Set(seconds);
}

void GrowingState::Update(float dt) {
    // The scale is 0.1 at the start, 0.55 halfway and 1.0 at the end. It is set before the timer
    // advances, so Leave has to supply the exact full size.
    if (m_pModel != nullptr) m_pModel->SetScale(0.1f + 0.9f * m_Timer.AsFraction());
    m_Timer.Advance(dt);
}

void GrowingState::Leave() {
    if (m_pModel != nullptr) m_pModel->SetScale(1.0f);
}

void JuggleBallStateSequence::SetUp(Model& model, float grow, float wait, float fade) {
    m_Growing.Initialise(model, grow);
    m_Waiting.Initialise(wait);
    m_Fading.Initialise(model, fade);
    LinkState(m_Growing, &m_Waiting);
    LinkState(m_Waiting, &m_Fading);
    LinkState(m_Fading, nullptr);
}

void JuggleBallStateSequence::SetToFade() {
    State* current = GetCurrentState();
    // A sequence without a current state is left alone, so a ball that is over or not yet started
    // does not begin to fade.
    if (current != nullptr && current != &m_Fading) SetState(&m_Fading);
}

JuggleBall::JuggleBall(CubeGame& game, int face, const char* name) : CubeObject(name), m_FaceIndex(face) {
    game.GetScene().AddModelToCubeFrame(*m_pModel, false);
    m_Sequence.SetUp(*m_pModel, 1.0f, 5.0f, 1.0f);
}

// The base class still holds the model here, so the state being left can safely reach it.
JuggleBall::~JuggleBall() { m_Sequence.SetState(nullptr); }

void JuggleBall::SetPosition(Model* cubeModel, const eng::Vec3f& position) {
    if (m_pModel == nullptr) return;
    if (cubeModel != nullptr) {
        if (Scene* scene = m_pModel->GetScene()) scene->AddChildModel(*cubeModel, *m_pModel);
    }
    m_pModel->SetPositionOffParent(&position);
    m_Sequence.Start();
}

void JuggleBall::UpdateLogic(float dt) {
    if (m_Sequence.IsFinished()) return;
    m_Sequence.Update(dt);
    if (m_Sequence.IsFinished() && m_pModel != nullptr) DestroyModel();
}

void JuggleBall::Pickup() {
    m_bCollected = true;
    // Must come before DestroyModel, because leaving the growing state still sets the model's
    // scale.
    m_Sequence.SetState(nullptr);
    DestroyModel();
}

int JuggleBall::GetPoints() const { return m_FaceIndex >= 0 && m_FaceIndex < 6 ? s_Points[m_FaceIndex] : 0; }
