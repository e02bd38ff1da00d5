// An 11-second script of every kind of stack object at 60 frames a second on the recorded
// game, cube and faces, with two knock-out stages of the generator at the end. What the
// objects do (sounds, particle bursts, explosions, flying heads, balance requests, power-ups,
// queue contents) is written as a log and compared with ObjectScript.log beside this file.
// MOXOLAR_WRITE_LOGS=1 in the environment writes the log there instead.
#include <gtest/gtest.h>

#include "tests/support/CheckedInLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CubeObjectFixture.h"
#include "cube/Animal.h"
#include "cube/ObjectGenerator.h"
#include "cube/ObjectSequence.h"
#include "cube/Pickup.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"
#include "render/ParticleSystem.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 11 * 60;

class ObjectScript : public CubeObjectTest {
protected:
    void SetUp() override {
        CubeObjectTest::SetUp();
        for (int f = 0; f < 6; ++f) m_Faces.push_back(std::make_unique<ctest::TestFace>(*m_pCube, f));
        m_pGenerator = std::make_unique<ObjectGenerator>(m_pGame->record.m_Sequence, m_pGame->scene, *m_pGame);
    }
    void TearDown() override {
        m_pGenerator.reset();
        m_Objects.clear();
        m_Faces.clear();
        CubeObjectTest::TearDown();
    }

    void Log(const char* format, ...) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_Log << "frame " << m_Frame << ": " << line << "\n";
    }
    static std::string Point(const eng::Vec3f& p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
        return text;
    }
    // An object falling along axis onto the face there (the cube is not turned).
    StackObject& Launch(int id, int axis, float height, int player = 1) {
        m_Objects.push_back(ctest::Launch(*m_pCube, id, axis, height, player));
        StackObject& o = *m_Objects.back();
        o.PlayNewObjectSoundEffect(m_pGame->GetSoundPlayer());
        Log("launch %d along %d", id, axis);
        return o;
    }
    void LogQueue(const char* what) {
        std::string ids;
        for (int i = 0; StackObject* o = m_pGenerator->Peek(i); ++i) ids += " " + std::to_string(o->GetId());
        Log("%s:%s", what, ids.c_str());
    }

    // What was played and asked for so far, before the script's events of a frame.
    void BeginFrame() {
        m_EffectsBefore = m_pGame->scene.GetParticleEffects().size();
        m_SoundsBefore = m_pGame->sounds.plays.size();
        m_HeadsBefore = m_pGame->heads.size();
        m_BalanceBefore = m_pCube->balanceRequests;
        m_ObfuscationsBefore = m_Faces[5]->obfuscations + m_Faces[3]->obfuscations;
        m_RaisesBefore = m_pCube->gravity + m_pCube->bullets + m_pCube->rotation + m_pCube->juggle;
    }

    // The rest of the frame: the objects' updates, the faces' stacking pass, expired objects
    // removed, then what the frame played and asked for.
    void Frame() {
        std::vector<bool> wasExploding;
        for (auto& o : m_Objects) wasExploding.push_back(o->IsExploding());
        for (auto& o : m_Objects) {
            SetCubeObjectSpeed(*o, *m_pGame);
            o->UpdateLogic(kStep);
        }
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i]->IsExploding() && !wasExploding[i]) Log("%d explodes", m_Objects[i]->GetId());
        for (auto& o : m_Objects) {
            ctest::TestFace& face = *m_Faces[o->GetAxis()];
            if (o->IsFalling() && o->GetHeight() <= face.stackHeight) {
                o->SetStacked(face);
                face.stackHeight += StackObject::GetSize();
                Log("%d stacked on face %d at %.2f", o->GetId(), face.index, o->GetHeight());
            }
        }
        for (auto it = m_Objects.begin(); it != m_Objects.end();) {
            StackObject& o = **it;
            if (!o.IsExpired()) {
                ++it;
                continue;
            }
            if (o.IsKindOf(Pickup::GetClassType()) && static_cast<Pickup&>(o).IsUsed()) {
                static_cast<Pickup&>(o).PowerUpCube(*m_pCube, m_pGame->record.m_Statistics);
                Log("%d absorbed", o.GetId());
            }
            Log("%d removed", o.GetId());
            m_Faces[o.GetAxis()]->stackHeight -= StackObject::GetSize();
            it = m_Objects.erase(it);
        }
        // The bursts started this frame, before the scene's update lets old ones go.
        size_t index = 0;
        for (const ParticleEffect* e : m_pGame->scene.GetParticleEffects()) {
            if (index++ < m_EffectsBefore) continue;
            Log("particles %d at %s", e->GetTemplate()->GetKind(),
                Point(e->GetTransform()->GetMatrix().GetTranslation()).c_str());
        }
        m_pGame->scene.Update(kStep);

        const auto& sounds = m_pGame->sounds.plays;
        for (size_t i = m_SoundsBefore; i < sounds.size(); ++i)
            Log("%s %d at %s", sounds[i].spot ? "spot" : "stereo", sounds[i].id, Point(sounds[i].at).c_str());
        for (size_t i = m_HeadsBefore; i < m_pGame->heads.size(); ++i)
            Log("head %d from %s", m_pGame->heads[i].animal, Point(m_pGame->heads[i].at).c_str());
        if (m_pCube->balanceRequests != m_BalanceBefore) Log("balance requested");
        if (m_Faces[5]->obfuscations + m_Faces[3]->obfuscations != m_ObfuscationsBefore) Log("face obfuscated");
        const int raises = m_pCube->gravity + m_pCube->bullets + m_pCube->rotation + m_pCube->juggle;
        if (raises != m_RaisesBefore) Log("power-up raised (juggle %d)", m_pCube->juggle);
        ++m_Frame;
    }

    void KnockOutStage(int kinds, const char* name) {
        SetMatchFlags(MATCH_KNOCKOUT);
        m_pGenerator->Clear();
        ASSERT_TRUE(m_pGame->record.m_Sequence.Generate(kinds, MATCH_KNOCKOUT));
        m_pGenerator->LoadGenerator();
        LogQueue(name);
    }

    int m_Frame = 0;
    size_t m_EffectsBefore = 0, m_SoundsBefore = 0, m_HeadsBefore = 0;
    int m_BalanceBefore = 0, m_ObfuscationsBefore = 0, m_RaisesBefore = 0;
    std::ostringstream m_Log;
    std::vector<std::unique_ptr<ctest::TestFace>> m_Faces;
    std::vector<std::unique_ptr<StackObject>> m_Objects;
    std::unique_ptr<ObjectGenerator> m_pGenerator;
};

TEST_F(ObjectScript, EveryKindOnTheCubeThenTwoKnockOutStagesLogAsCheckedIn) {
    std::srand(1);
    Animal* lower = nullptr;
    Animal* upper = nullptr;
    for (m_Frame = 0; m_Frame < kFrames;) {
        BeginFrame();
        switch (m_Frame) {
            case 0:
                Launch(43, 1, 2.0f);   // time bomb
                Launch(51, 2, 1.0f);   // a power-up left on the stack: lost
                Launch(53, 0, 1.0f);   // a power-up absorbed
                Launch(104, 4, 0.2f);  // blocker
                break;
            case 10: {
                // As a face lines itself with an expander: at the bottom, placed once.
                m_Objects.emplace_back(StackObject::Create(ObjectGenerator::GetObjectName(107), 107, 1));
                StackObject& expander = *m_Objects.back();
                m_pGame->scene.AddModelToCubeFrame(*expander.GetModel(), false);
                expander.SetFaceIndex(5);
                expander.SetAxis(5);
                expander.SetStacked(*m_Faces[5]);
                expander.SetCube(m_pCube.get());
                m_Faces[5]->stackHeight += StackObject::GetSize();
                Log("expander 107 under face 5");
                break;
            }
            case 70:
                for (auto& o : m_Objects)
                    if (o->GetId() == 53) {
                        Log("53 starts absorbing");
                        static_cast<Pickup&>(*o).SetAbsorbing(*m_pCube->own, m_pGame->GetSoundPlayer());
                    }
                break;
            case 150:
                Launch(55, 3, 0.5f);  // balance
                Launch(56, 5, 0.5f);  // obfuscate
                break;
            case 200:
                lower = static_cast<Animal*>(&Launch(7, 2, 0.5f));
                upper = static_cast<Animal*>(&Launch(7, 2, 1.5f));
                break;
            case 300:
                Log("tigers merge");
                Animal::Merge(*m_pCube, *lower, *upper, m_pGame->GetSoundPlayer());
                break;
            case 420:
                KnockOutStage(3, "knock-out stage 1 queue");
                // An animal of the queue destroyed on the cube: its twin is dropped.
                {
                    std::unique_ptr<StackObject> destroyed(StackObject::Create(nullptr, 1, 1));
                    Log("skip 1: %s", m_pGenerator->Skip(*destroyed) ? "twin removed" : "no twin");
                }
                LogQueue("after the skip");
                while (StackObject* o = m_pGenerator->Pop()) {
                    Log("sent %d", o->GetId());
                    delete o;
                }
                break;
            case 480: {
                // A destroyed animal whose twin was already sent: marked for the sequence.
                std::unique_ptr<StackObject> destroyed(StackObject::Create(nullptr, 2, 1));
                const bool removed = m_pGenerator->Skip(*destroyed);
                if (!removed) m_pGenerator->ToggleSkip(*destroyed);
                Log("skip 2: %s", removed ? "twin removed" : "no twin, marked");
                break;
            }
            case 540:
                // A knock-out stage starts afresh: the queue and the marks are cleared.
                KnockOutStage(4, "knock-out stage 2 queue");
                Log("2 marked: %s", m_pGenerator->IsSkipped(2) ? "yes" : "no");
                break;
            default: break;
        }
        Frame();
    }
    Log("end after %d frames, %zu objects left", kFrames, m_Objects.size());

    moxtest::ExpectCheckedInLog(m_Log.str(), "tests/cube/ObjectScript.log");
}

}  // namespace
