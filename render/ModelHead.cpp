/*
 * Plays a model's short flight as a chain of states driven by one clock: it grows while flying,
 * waits, fades and dies. InitialisePosition must run before the first Update, which reads the
 * start point and the velocity stored there. The clock runs on from growing into flying, then
 * restarts at each later change of state.
 */
#include "render/ModelHead.h"

#include "engine/nodes.h"
#include "render/MatchLinks.h"
#include "render/Scene.h"

namespace {
constexpr float kGrowSeconds = 0.5f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kCueSeconds = 0.5f;
constexpr float kWaitSeconds = 1.0f;
}  // namespace

static const char s_FloatyHead[] = "FloatyHead";
const char* const ModelHead::s_pType = s_FloatyHead;

ModelHead::ModelHead(ModelDefinition* definition) : ModelAlchemy(definition) { ResetAnimation(definition); }

void ModelHead::InitialisePosition(int slot, eng::Vec3f& start, eng::Vec3f& end) {
    m_iSlot = slot;
    m_Start = start;
    m_End = end;
    const eng::Vec3f offset = end - start;
    SetVelocity(&offset);
    eng::Matrix4f placement;
    placement.MakeRotationRadians(-1.5707964f, eng::Vec3f::XVector);
    placement.SetTranslation(start);
    SetMatrix(placement);
    SetScale(0.01f);
    SetTransparency(0.0f);
}

void ModelHead::Update(float dt) {
    m_fTime += dt;
    switch (m_iState) {
        case GROWING: {
            float t = m_fTime / kGrowSeconds;
            // Testing the time rather than t lets a long step finish the growth at exactly 1. At
            // 0.25 s scale and opacity are both 0.5.
            if (m_fTime >= kGrowSeconds) {
                m_iState = FLYING;
                t = 1.0f;
            }
            SetScale(t);
            SetTransparency(t);
        }
            [[fallthrough]];
        case FLYING: {
            // The flight ends exactly at the exit point, however large the last step.
            const float t = m_fTime < kFlightSeconds ? m_fTime : kFlightSeconds;
            const eng::Vec3f& offset = *GetVelocity();
            // The velocity is the whole offset, covered in one second. At t = 0.5 the head is
            // halfway in x and z but only 0.125 of the way in y, so the climb comes late.
            const eng::Vec3f position{m_Start.x + t * offset.x, m_Start.y + t * t * t * offset.y,
                                      m_Start.z + t * offset.z};
            GetRootNode()->MutableMatrix().SetTranslation(position);
            if (m_fTime >= kFlightSeconds) {
                m_iState = WAITING;
                m_fTime = 0.0f;
            }
            break;
        }
        case WAITING:
            // Cue and change of state exclude each other within one update, so even a step past
            // both times sends the cue first and starts fading an update later.
            if (!m_bCueSent && m_fTime >= kCueSeconds) {
                Scene* scene = GetScene();
                MatchLinks::CueHeadBeamUp(scene != nullptr ? scene->GetOwner() : nullptr, m_iSlot);
                m_bCueSent = true;
            } else if (m_fTime >= kWaitSeconds) {
                m_iState = FADING;
                m_fTime = 0.0f;
            }
            break;
        case FADING: {
            const float a = 1.0f - m_fTime;
            if (a <= 0.0f) {
                m_bCueSent = false;
                m_iState = DEAD;
                m_fTime = 0.0f;
            } else {
                SetTransparency(a);
            }
            break;
        }
        default: break;
    }
}
